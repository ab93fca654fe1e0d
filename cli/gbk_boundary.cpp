#include "cli/gbk_boundary.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "cli/command_input.hpp"
#include "cli/exit_status.hpp"
#include "core/data_cipher.hpp"

namespace strcrypt::cli {
namespace {

std::string HexCodePoint(char32_t code_point) {
  std::ostringstream text;
  text << "U+" << std::uppercase << std::hex;
  text.width(4);
  text.fill('0');
  text << static_cast<std::uint32_t>(code_point);
  return text.str();
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsUtf8Name(std::string_view encoding) {
  std::string name;
  for (const char c : encoding) {
    if (c != '-' && c != '_')
      name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return name == "UTF8";
}

// Whether `encoding` writes ASCII as ASCII and the rest without control bytes, as the command's
// lines, escapes and delimiters need: UTF-16 would put zero bytes into every line, and
// ISO-2022-CN escape sequences and shifts around each Chinese character.
bool IsAsciiCompatible(const std::string& encoding) {
  std::string ascii = "\t\n\r";
  for (char c = ' '; c < 0x7F; ++c) ascii.push_back(c);
  if (DecodeFromGbk(ascii, encoding) != ascii) return false;
  const std::optional<std::string> chinese = DecodeFromGbk("\xC4\xE3\xBA\xC3", encoding);  // 你好
  return chinese && std::none_of(chinese->begin(), chinese->end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

}  // namespace

Failure ConversionFailure(const GbkEncodeError& error, const std::string& what,
                          const std::string& encoding) {
  if (error.kind == GbkEncodeError::Kind::kInvalidInput) {
    return Failure{kUsageError, what + " is not valid " + encoding + " at character " +
                                    std::to_string(error.position)};
  }
  return Failure{kUsageError, "character " + std::to_string(error.position) + " of " + what + ", " +
                                  HexCodePoint(error.code_point) + ", has no GBK form"};
}

GbkBoundary::GbkBoundary(std::string encoding) : encoding_(std::move(encoding)) {
  if (!IsKnownEncoding(encoding_)) throw Failure{kUsageError, "unknown encoding: " + encoding_};
  if (!IsAsciiCompatible(encoding_)) {
    throw Failure{kUsageError, "encoding " + encoding_ +
                                   " is not ASCII-compatible: use one such as UTF-8 or GBK"};
  }
}

bool GbkBoundary::PassesBytes() const { return IsGbkName(encoding_); }

Bytes GbkBoundary::ToGbk(Bytes input, const std::string& what) const {
  if (!PassesBytes()) {
    GbkEncoding encoded = EncodeToGbk(input, encoding_, OnUnencodable::kFail);
    input = Bytes();
    if (encoded.error) throw ConversionFailure(*encoded.error, what, encoding_);
    input.reserve(encoded.bytes.size() + kLargestGrowth);
    input.assign(encoded.bytes);
  }
  if (input.size() > kLargestByteString) throw TooLarge(what, kLargestByteString);
  return input;
}

Bytes GbkBoundary::InputToGbk(Bytes input, const std::string& what) const {
  if (IsUtf8Name(encoding_) && input.starts_with(kUtf8ByteOrderMark)) {
    input.erase(0, kUtf8ByteOrderMark.size());
  }
  return ToGbk(std::move(input), what);
}

Text GbkBoundary::ToGbkText(std::string_view text, const std::string& what) const {
  const Bytes gbk = ToGbk(Bytes(text), what);
  if (gbk.find('\0') != Bytes::npos) throw Failure{kUsageError, what + " contains a zero byte"};
  return Text::FromBytes(gbk);
}

// The encoding is known: the constructor checked it.
std::string GbkBoundary::Shown(std::string_view gbk) const {
  return DecodeFromGbk(gbk, encoding_).value_or(std::string());
}

std::string GbkBoundary::ShownOnOneLine(std::string_view gbk) const {
  return OnOneLine(gbk, [this](std::string_view piece) { return Shown(piece); });
}

}  // namespace strcrypt::cli
