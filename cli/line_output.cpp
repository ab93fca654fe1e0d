#include "cli/line_output.hpp"

#include "core/gbk_bytes.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string EscapeOf(unsigned char byte) {
  switch (byte) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default: {
      static constexpr char kDigits[] = "0123456789abcdef";
      return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    }
  }
}

}  // namespace

std::string OnOneLine(std::string_view gbk, Backslashes backslashes, const Shown& shown) {
  std::string line;
  std::size_t piece_start = 0;
  std::size_t place = 0;
  while (place < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[place]);
    if (IsLeadByte(byte) && place + 1 < gbk.size() &&
        IsTrailByte(static_cast<unsigned char>(gbk[place + 1]))) {
      place += 2;
      continue;
    }
    if (IsControlByte(byte) || (byte == '\\' && backslashes == Backslashes::kEscaped)) {
      line += shown(gbk.substr(piece_start, place - piece_start));
      line += EscapeOf(byte);
      piece_start = place + 1;
    }
    place += 1;
  }
  line += shown(gbk.substr(piece_start));
  return line;
}

void WriteByteList(std::string_view bytes, const std::function<void(std::string_view)>& write) {
  if (bytes.empty()) {
    write(FormatByteList(bytes).View());
    return;
  }
  write("{");
  for (std::size_t start = 0; start < bytes.size(); start += kListPieceBytes) {
    if (start > 0) write(",");
    const Text piece = FormatByteList(bytes.substr(start, kListPieceBytes));
    const std::string_view list = piece.View();
    write(list.substr(1, list.size() - 2));  // the entries, without the braces
  }
  write("}");
}

}  // namespace strcrypt::cli
