#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/data_cipher.hpp"
#include "core/result_reader.hpp"

namespace CLI {
class App;
}

namespace strcrypt::cli {

// What the command line asked for, as the option parser leaves it.
struct Options {
  std::string command;  // "encrypt", "decrypt" or "scan"
  std::string operand;
  std::vector<std::string> paths;  // scan's
  std::string algorithm;
  std::string password;
  std::string password_file;
  std::string format = "all";
  std::string encoding;
  std::string input_form = "auto";
  bool keep_spaces = false;
  bool crlf = false;
  bool each_line = false;
  bool json = false;   // scan's
  bool lists = false;  // scan's
  bool force = false;
  bool module = false;  // decryptor javascript --module: the ES module
  bool password_given = false;
  bool password_file_given = false;
  bool operand_given = false;
  bool encoding_given = false;
};

// The algorithm -a names: RC4 for "rc4", DES otherwise.
CipherKind ChosenKind(const Options& options);
// The algorithm -a names when it is given: for a list or code line it goes before the code
// line's own.
std::optional<CipherKind> KindChosenOutright(const Options& options);

// The form --input names, for a reader of lists and code lines.
ResultForm InputForm(const Options& options);

// The options both commands take: algorithm, password sources, output format and encoding.
void AddCommonOptions(CLI::App& command, Options& options);

// Notes the command's name and which of the options were given on the command line of
// `command`, once it is parsed;
// `operand` names its positional argument.
void NoteGivenOptions(const CLI::App& command, const std::string& operand, Options& options);

}  // namespace strcrypt::cli
