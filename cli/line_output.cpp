#include "cli/line_output.hpp"

#include <algorithm>
#include <bitset>
#include <memory>

#include "codec/gbk_codec.hpp"
#include "core/gbk_bytes.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Which bytes 0x80-0xFF are characters alone, and which lead and trail bytes make one together,
// as the codec reads them: a byte pair in the lead and trail ranges need not be a character.
class GbkCharacters {
 public:
  GbkCharacters() {
    // One call for all: each candidate followed by a line feed, which no candidate swallows, so
    // that the decoded text splits into one piece per candidate.
    std::string probe;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) probe += {static_cast<char>(byte), '\n'};
    for (unsigned lead = kFirstLeadByte; lead <= kLastLeadByte; ++lead) {
      for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        if (IsTrailByte(static_cast<unsigned char>(trail))) {
          probe += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
        }
      }
    }
    const std::string decoded = DecodeFromGbk(probe, "UTF-8").value_or(std::string());
    std::size_t start = 0;
    const auto next_is_character = [&] {
      const std::size_t end = decoded.find('\n', start);
      const std::string_view piece = std::string_view(decoded).substr(start, end - start);
      start = end == std::string::npos ? decoded.size() : end + 1;
      // One character, not the replacement: its first byte and only continuation bytes after.
      const auto continuation = [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
      };
      return !piece.empty() && piece != kReplacementCharacter &&
             std::all_of(piece.begin() + 1, piece.end(), continuation);
    };
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) singles_[byte - 0x80] = next_is_character();
    for (unsigned lead = kFirstLeadByte; lead <= kLastLeadByte; ++lead) {
      for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        if (IsTrailByte(static_cast<unsigned char>(trail)))
          pairs_[lead << 8 | trail] = next_is_character();
      }
    }
  }

  bool IsSingle(unsigned char byte) const { return byte < 0x80 || singles_[byte - 0x80u]; }
  bool IsPair(unsigned char lead, unsigned char trail) const {
    return pairs_[static_cast<std::size_t>(lead) << 8 | trail];
  }

 private:
  std::bitset<128> singles_;
  std::bitset<65536> pairs_;
};

const GbkCharacters& Characters() {
  static const GbkCharacters characters;
  return characters;
}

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

std::string OnOneLine(std::string_view gbk, const Shown& shown) {
  const GbkCharacters& characters = Characters();
  std::string line;
  std::size_t piece_start = 0;
  std::size_t place = 0;
  while (place < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[place]);
    if (place + 1 < gbk.size() &&
        characters.IsPair(byte, static_cast<unsigned char>(gbk[place + 1]))) {
      place += 2;
      continue;
    }
    if (!characters.IsSingle(byte) || IsControlByte(byte) || byte == '\\') {
      line += shown(gbk.substr(piece_start, place - piece_start));
      line += EscapeOf(byte);
      piece_start = place + 1;
    }
    place += 1;
  }
  line += shown(gbk.substr(piece_start));
  return line;
}

std::string OneLineMessage(std::string_view message) {
  std::string line;
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte)) {
      line += EscapeOf(byte);
    } else {
      line.push_back(c);
    }
  }
  return line;
}

void ByteListWriter::Add(std::string_view bytes) {
  for (std::size_t start = 0; start < bytes.size(); start += kListPieceBytes) {
    write_(opened_ ? "," : "{");
    opened_ = true;
    const Text piece = FormatByteList(bytes.substr(start, kListPieceBytes));
    const std::string_view list = piece.View();
    write_(list.substr(1, list.size() - 2));  // the entries, without the braces
  }
}

void ByteListWriter::Finish() { write_(opened_ ? "}" : FormatByteList({}).View()); }

void WriteByteList(std::string_view bytes, const std::function<void(std::string_view)>& write) {
  ByteListWriter list(write);
  list.Add(bytes);
  list.Finish();
}

}  // namespace strcrypt::cli
