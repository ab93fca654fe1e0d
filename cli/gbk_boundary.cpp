#include "cli/gbk_boundary.hpp"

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
