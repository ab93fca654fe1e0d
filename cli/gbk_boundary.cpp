#include "cli/gbk_boundary.hpp"

#include <sstream>
#include <system_error>

#include "cli/command_input.hpp"
#include "cli/exit_status.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/gbk_stream.hpp"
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
    // No longer than the input for UTF-8, with room for what DES adds.
    Bytes gbk;
    gbk.reserve(input.size() + kLargestGrowth);
    ConvertToGbk(input, what, [&gbk](std::string_view piece) { gbk.append(piece); });
    input = std::move(gbk);
  }
  if (input.size() > kLargestByteString) throw TooLarge(what, kLargestByteString);
  return input;
}

// The pieces of one input on their way to GBK.
class GbkBoundary::Conversion {
 public:
  Conversion(const std::string& encoding, const std::string& what)
      : encoder_(encoding, OnUnencodable::kFail), encoding_(encoding), what_(what) {}

  void Feed(std::string_view text, const std::function<void(std::string_view gbk)>& take) {
    gbk_.clear();
    const bool converted = encoder_.Feed(text, gbk_);
    // The characters before an error are not handed on: they would only be thrown away.
    if (!converted) Fail();
    if (!gbk_.empty()) take(gbk_);
  }
  void Finish() {
    if (!encoder_.Finish()) Fail();
  }

 private:
  [[noreturn]] void Fail() const { throw ConversionFailure(*encoder_.Error(), what_, encoding_); }

  GbkEncoder encoder_;
  std::string gbk_;
  const std::string& encoding_;
  const std::string& what_;
};

void GbkBoundary::ReadToGbk(std::streambuf& in, const std::string& what,
                            const std::function<void(std::string_view gbk)>& take) const {
  Conversion conversion(encoding_, what);
  std::string piece(kReadPiece, '\0');
  for (;;) {
    std::streamsize got = 0;
    try {
      got = in.sgetn(piece.data(), static_cast<std::streamsize>(piece.size()));
    } catch (const std::system_error& error) {
      throw Failure{kUsageError, "cannot read standard input: " + error.code().message()};
    }
    if (got <= 0) break;
    conversion.Feed(std::string_view(piece).substr(0, static_cast<std::size_t>(got)), take);
  }
  conversion.Finish();
}

void GbkBoundary::ConvertToGbk(std::string_view text, const std::string& what,
                               const std::function<void(std::string_view gbk)>& take) const {
  Conversion conversion(encoding_, what);
  conversion.Feed(text, take);
  conversion.Finish();
}

void GbkBoundary::WriteShown(std::string_view gbk,
                             const std::function<void(std::string_view text)>& write) const {
  GbkDecoder decoder(encoding_);
  std::string text;
  for (std::size_t start = 0; start < gbk.size(); start += kReadPiece) {
    text.clear();
    decoder.Feed(gbk.substr(start, kReadPiece), text);
    write(text);
  }
  text.clear();
  decoder.Finish(text);
  write(text);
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

std::string GbkBoundary::ShownOnOneLine(std::string_view gbk, Backslashes backslashes) const {
  return OnOneLine(gbk, backslashes, [this](std::string_view piece) { return Shown(piece); });
}

}  // namespace strcrypt::cli
