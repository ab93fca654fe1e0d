/*
 * Builds one-line forms of GBK text and of the user's words for messages, and writes byte lists
 * piece by piece. OnOneLine walks GBK bytes, keeps pair characters and printable single bytes, and
 * escapes the rest, passing each unescaped run to the caller's shown function. QuotedForMessage
 * does the same per character of any encoding and caps the count of characters. ByteListWriter
 * joins FormatByteList output for fixed-size slices into one list.
 */
#include "cli/line_output.hpp"

#include "codec/encoded_characters.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/gbk_table.hpp"
#include "core/quoted_input.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether a GBK terminal shows `byte` as a character by itself: ASCII and the euro sign.
constexpr bool IsSingleCharacter(unsigned char byte) { return byte <= kGbkEuroByte; }

// Whether `lead` and `trail` make one character, as the codec reads them: a pair in the lead
// and trail ranges need not be one.
bool IsPairCharacter(unsigned char lead, unsigned char trail) {
  return GbkPairCharacter(lead, trail) != 0;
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
      // Other bytes become two lowercase hex digits: 0x1B gives "\x1b".
      return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    }
  }
}

}  // namespace

std::string OnOneLine(std::string_view gbk, const Shown& shown) {
  std::string line;
  std::size_t piece_start = 0;
  std::size_t place = 0;
  while (place < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[place]);
    // Pairs are checked first, so a trail byte such as 0x5C inside a pair character is kept rather
    // than escaped as a backslash.
    if (place + 1 < gbk.size() &&
        IsPairCharacter(byte, static_cast<unsigned char>(gbk[place + 1]))) {
      place += 2;
      continue;
    }
    // A lead byte that forms no pair is escaped, so a lone 0x81 at the end becomes "\x81".
    if (!IsSingleCharacter(byte) || IsControlByte(byte) || byte == '\\') {
      // Only the unescaped run goes through `shown`; the escape itself is plain ASCII.
      line += shown(gbk.substr(piece_start, place - piece_start));
      line += EscapeOf(byte);
      piece_start = place + 1;
    }
    place += 1;
  }
  // The last run may be empty.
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

std::string QuotedForMessage(std::string_view words, std::string_view encoding) {
  std::string quoted;
  // Characters are counted, not bytes; once kQuotedCharacters have been copied, an ellipsis ends
  // the quote.
  for (std::size_t characters = 0; !words.empty(); ++characters) {
    if (characters == kQuotedCharacters) {
      // "…" where the terminal can show it.
      const std::string ellipsis = DecodeFromGbk("\xA1\xAD", encoding).value_or("...");
      // A result of "?" is treated like no result.
      quoted += ellipsis == "?" ? "..." : ellipsis;
      break;
    }
    const EncodedCharacter character = FirstCharacter(words, encoding);
    const std::string_view bytes = words.substr(0, character.size);
    const char32_t code_point = character.code_point.value_or(0);
    // C0 controls, DEL and C1 controls are all escaped.
    const bool control = code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
    // Bytes that make no character are escaped one by one.
    if (!character.code_point || control || code_point == '\\') {
      for (const char byte : bytes) quoted += EscapeOf(static_cast<unsigned char>(byte));
    } else {
      quoted += bytes;
    }
    words.remove_prefix(character.size);
  }
  return quoted;
}

void ByteListWriter::Add(std::string_view bytes) {
  for (std::size_t start = 0; start < bytes.size(); start += kListPieceBytes) {
    // The first piece opens the list with "{" and each later one continues with ","; braces are
    // stripped from each piece, so the pieces join into a single list.
    write_(opened_ ? "," : "{");
    opened_ = true;
    const Text piece = FormatByteList(bytes.substr(start, kListPieceBytes));
    const std::string_view list = piece.View();
    write_(list.substr(1, list.size() - 2));  // the entries, without the braces
  }
}

// When nothing was added, the empty list is written as FormatByteList gives it.
void ByteListWriter::Finish() { write_(opened_ ? "}" : FormatByteList({}).View()); }

void WriteByteList(std::string_view bytes, const std::function<void(std::string_view)>& write) {
  ByteListWriter list(write);
  list.Add(bytes);
  list.Finish();
}

}  // namespace strcrypt::cli
