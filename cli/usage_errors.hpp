#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace strcrypt::cli {

// What the option parser says badly about a command line: which word it did not know, and
// which name was meant. The parser's own words name the wrong thing ("a subcommand is
// required" for a mistyped command) or list every word after an unknown option.

// Whether `arguments` (the program name first) ask for help: -h or --help as a word of its
// own before "--". Help then wins over whatever else is wrong with the line.
bool AsksForHelp(const std::vector<std::string>& arguments);

// The command line that prints that help: the program, the command if one is named, --help.
std::vector<std::string> HelpArguments(const CLI::App& app,
                                       const std::vector<std::string>& arguments);

// The message for the first word of `arguments` that names no command of `app`, or no option
// of the command it follows, with the nearest name when one is close ("did you mean
// 'encrypt'?"); none when every word is known. The word is quoted as every message quotes the
// user's words, which are in `encoding`.
std::optional<std::string> UnknownWordMessage(const CLI::App& app,
                                              const std::vector<std::string>& arguments,
                                              std::string_view encoding);

}  // namespace strcrypt::cli
