/*
 * Joins fixed GBK byte strings with CRLF line breaks into the text a fatal error displays.
 */
#include "core/fatal_error.hpp"

namespace strcrypt {
namespace {

// "运行时出错!"
constexpr std::string_view kFatalHeading = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!";
// "错误信息："
constexpr std::string_view kFatalMessageLabel = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";

}  // namespace

std::string FatalErrorText(std::string_view message) {
  std::string text(kFatalHeading);
  text += "\r\n\r\n";
  // An empty message yields just the heading and two CRLF breaks, with no label line.
  if (!message.empty()) {
    text += kFatalMessageLabel;
    text += message;
    text += "\r\n";
  }
  return text;
}

}  // namespace strcrypt
