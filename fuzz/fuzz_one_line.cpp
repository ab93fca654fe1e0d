// The -f all lines as a GBK terminal shows them: whatever the bytes, the line has no control
// byte and reads back, escapes undone, as exactly those bytes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/line_output.hpp"
#include "codec/gbk_table.hpp"

namespace {

int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// Reads the line as a GBK terminal would and undoes the escapes: \t \n \r \\ and \xHH;
// every other character stands for itself.
std::string ReadBack(std::string_view line) {
  std::string bytes;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const auto byte = static_cast<unsigned char>(line[at]);
    // A lead byte left unescaped begins a character: its second byte is no escape.
    if (strcrypt::IsGbkLead(byte)) {
      if (at + 1 >= line.size()) std::abort();
      bytes.append(line.substr(at, 2));
      ++at;
      continue;
    }
    if (byte != '\\') {
      bytes.push_back(line[at]);
      continue;
    }
    if (++at >= line.size()) std::abort();  // a lone backslash at the end
    switch (line[at]) {
      case 't':
        bytes.push_back('\t');
        break;
      case 'n':
        bytes.push_back('\n');
        break;
      case 'r':
        bytes.push_back('\r');
        break;
      case '\\':
        bytes.push_back('\\');
        break;
      case 'x':
        if (at + 2 >= line.size()) std::abort();
        bytes.push_back(static_cast<char>(HexDigit(line[at + 1]) * 16 + HexDigit(line[at + 2])));
        at += 2;
        break;
      default:
        std::abort();
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view gbk(reinterpret_cast<const char*>(data), size);
  const std::string line =
      strcrypt::cli::OnOneLine(gbk, [](std::string_view piece) { return std::string(piece); });
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  if (ReadBack(line) != gbk) std::abort();
  return 0;
}
