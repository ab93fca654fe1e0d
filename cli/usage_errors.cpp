#include "cli/usage_errors.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <numeric>
#include <string_view>

#include "cli/line_output.hpp"

namespace strcrypt::cli {
namespace {

constexpr std::string_view kEndOfOptions = "--";

bool IsOptionWord(std::string_view word) {
  return word.size() > 1 && word.front() == '-' && word != kEndOfOptions;
}

// The commands `app` has.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App*) { return true; });
}

const CLI::App* FindCommand(const CLI::App& app, std::string_view word) {
  for (const CLI::App* command : Commands(app)) {
    if (command->get_name() == word) return command;
  }
  return nullptr;
}

// How many single-character edits (insert, delete, replace, swap two neighbours) turn `a`
// into `b`: the restricted Damerau-Levenshtein distance.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  std::iota(d[0].begin(), d[0].end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// ": did you mean 'x'?" for the nearest of `names` within two edits (one for short words,
// where two edits make another word); empty when none is that near, and for a one-letter
// option, which is one edit from every other.
std::string Suggestion(std::string_view word, const std::vector<std::string>& names) {
  if (word.size() <= 2) return "";
  const std::size_t most = word.size() <= 4 ? 1 : 2;
  const std::string* nearest = nullptr;
  std::size_t nearest_distance = most + 1;
  for (const std::string& name : names) {
    const std::size_t distance = EditDistance(word, name);
    if (distance < nearest_distance) {
      nearest = &name;
      nearest_distance = distance;
    }
  }
  return nearest ? ": did you mean '" + *nearest + "'?" : "";
}

// Every name an option of `command` answers to, with its dashes.
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// The option an option word names: "--name", "--name=value", "-x" or "-xvalue".
std::string OptionName(std::string_view word) {
  if (word.starts_with("--")) return std::string(word.substr(0, word.find('=')));
  return std::string(word.substr(0, 2));
}

// Whether the option word leaves its value to the next word.
bool ValueFollows(const CLI::Option& option, std::string_view word) {
  if (option.get_expected_min() == 0) return false;
  return word.starts_with("--") ? word.find('=') == std::string_view::npos : word.size() == 2;
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size() && arguments[i] != kEndOfOptions; ++i) {
    if (arguments[i] == "-h" || arguments[i] == "--help") return true;
  }
  return false;
}

std::vector<std::string> HelpArguments(const CLI::App& app,
                                       const std::vector<std::string>& arguments) {
  std::vector<std::string> help = {arguments.front()};
  for (std::size_t i = 1; i < arguments.size() && arguments[i] != kEndOfOptions; ++i) {
    if (FindCommand(app, arguments[i]) != nullptr) {
      help.push_back(arguments[i]);
      break;
    }
  }
  help.emplace_back("--help");
  return help;
}

std::optional<std::string> UnknownWordMessage(const CLI::App& app,
                                              const std::vector<std::string>& arguments,
                                              std::string_view encoding) {
  const CLI::App* command = nullptr;
  for (std::size_t i = 1; i < arguments.size() && arguments[i] != kEndOfOptions; ++i) {
    const std::string& word = arguments[i];
    const CLI::App& scope = command != nullptr ? *command : app;
    if (IsOptionWord(word)) {
      const std::string name = OptionName(word);
      const CLI::Option* option = scope.get_option_no_throw(name);
      if (option == nullptr) {
        return "unknown option '" + QuotedForMessage(name, encoding) + "'" +
               Suggestion(name, OptionNames(scope));
      }
      if (ValueFollows(*option, word)) ++i;
    } else if (command == nullptr) {
      command = FindCommand(app, word);
      if (command == nullptr) {
        std::vector<std::string> names;
        for (const CLI::App* known : Commands(app)) names.push_back(known->get_name());
        return "unknown command '" + QuotedForMessage(word, encoding) + "'" +
               Suggestion(word, names);
      }
    }
  }
  return std::nullopt;
}

}  // namespace strcrypt::cli
