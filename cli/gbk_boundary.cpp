/*
 * Converts between the user's encoding and GBK at the command's edge. GbkBoundary's constructor
 * checks the encoding name once. ToGbk, ReadToGbk and ConvertToGbk each run their text through a
 * Conversion, which wraps a GbkEncoder that fails on a character GBK cannot hold, may skip one
 * UTF-8 byte-order mark, and throws the Failure built by ConversionFailure at the first error.
 * Output goes the other way, through GbkDecoder or DecodeFromGbk. A Conversion keeps references to
 * the boundary's encoding string and to the caller's `what`, so both must outlive it.
 */
#include "cli/gbk_boundary.hpp"

#include <algorithm>
#include <optional>
#include <sstream>

#include "cli/command_input.hpp"
#include "cli/exit_status.hpp"
#include "codec/encoding_names.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/gbk_stream.hpp"
#include "core/data_cipher.hpp"

namespace strcrypt::cli {
namespace {

// The width is a minimum: 0xE9 gives "U+00E9", while 0x1F600 gives "U+1F600".
std::string HexCodePoint(char32_t code_point) {
  std::ostringstream text;
  text << "U+" << std::uppercase << std::hex;
  text.width(4);
  text.fill('0');
  text << static_cast<std::uint32_t>(code_point);
  return text.str();
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether `encoding` writes ASCII as ASCII and the rest without control bytes, as the command's
// lines, escapes and delimiters need: UTF-16 would put zero bytes into every line, and
// ISO-2022-CN escape sequences and shifts around each Chinese character.
bool IsAsciiCompatible(const std::string& encoding) {
  // The set is tab, LF, CR and every printable ASCII byte; decoding them from GBK must give back
  // the same bytes.
  std::string ascii = "\t\n\r";
  for (char c = ' '; c < 0x7F; ++c) ascii.push_back(c);
  if (DecodeFromGbk(ascii, encoding) != ascii) return false;
  // A failed decode (nullopt) counts as not compatible, and so does any control byte in the
  // result.
  const std::optional<std::string> chinese = DecodeFromGbk("\xC4\xE3\xBA\xC3", encoding);  // 你好
  return chinese && std::none_of(chinese->begin(), chinese->end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

}  // namespace

Failure ConversionFailure(const GbkEncodeError& error, const std::string& what,
                          const std::string& encoding) {
  // Invalid input is placed by its character position in the encoding; otherwise the character GBK
  // lacks is named by its code point.
  if (error.kind == GbkEncodeError::Kind::kInvalidInput) {
    return Failure{kUsageError, what + " is not valid " + encoding + " at character " +
                                    std::to_string(error.position)};
  }
  return Failure{kUsageError, "character " + std::to_string(error.position) + " of " + what + ", " +
                                  HexCodePoint(error.code_point) + ", has no GBK form"};
}

GbkBoundary::GbkBoundary(std::string encoding, std::string words_encoding)
    : encoding_(std::move(encoding)), words_encoding_(std::move(words_encoding)) {
  // The codec's names ignore blanks; a name the user typed with blanks around it, or none at
  // all, is a slip that must not pass for an encoding.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  if (encoding_.empty()) throw Failure{kUsageError, "the encoding name is empty"};
  if (blank(encoding_.front()) || blank(encoding_.back())) {
    throw Failure{kUsageError,
                  "unknown encoding: '" + Quoted(encoding_) + "' (a name has no blanks)"};
  }
  // The incompatibility check runs before the unknown-name check, so a name
  // IsAsciiIncompatibleName flags is refused for that reason even when IsKnownEncoding would not
  // know it.
  if (IsAsciiIncompatibleName(encoding_) ||
      (IsKnownEncoding(encoding_) && !IsAsciiCompatible(encoding_))) {
    throw Failure{kUsageError, "encoding " + Quoted(encoding_) +
                                   " is not usable: it is not ASCII-compatible; use one such as "
                                   "UTF-8 or GBK"};
  }
  if (!IsKnownEncoding(encoding_)) {
    throw Failure{kUsageError, "unknown encoding: " + Quoted(encoding_)};
  }
}

std::string GbkBoundary::Quoted(std::string_view words) const {
  return QuotedForMessage(words, words_encoding_);
}

bool GbkBoundary::PassesBytes() const { return IsGbkName(encoding_); }

GbkBoundary::Conversion::Conversion(const GbkBoundary& boundary, const std::string& what, Mark mark)
    : encoder_(boundary.encoding_, OnUnencodable::kFail),
      encoding_(boundary.encoding_),
      what_(what),
      start_seen_(mark == Mark::kKept || !IsUtf8Name(boundary.encoding_)) {}

bool GbkBoundary::Conversion::Feed(std::string_view text,
                                   const std::function<bool(std::string_view gbk)>& take) {
  if (start_seen_) return Convert(text, take);
  // The mark may be cut between two reads: its first bytes wait for the rest.
  start_.append(text);
  // If the first read is "\xEF" it waits here; if the second read brings "\xBB\xBF" and text, the
  // joined start is not shorter than the mark, so the mark is dropped. A first read of "ab" is no
  // prefix of the mark and is converted as it is.
  if (start_.size() < kUtf8ByteOrderMark.size() && kUtf8ByteOrderMark.starts_with(start_)) {
    return true;
  }
  start_seen_ = true;
  // Moving the bytes out leaves start_ empty; start_seen_ keeps Finish from converting them again.
  const std::string start = std::move(start_);
  std::string_view rest = start;
  if (rest.starts_with(kUtf8ByteOrderMark)) rest.remove_prefix(kUtf8ByteOrderMark.size());
  return Convert(rest, take);
}

void GbkBoundary::Conversion::Finish(const std::function<bool(std::string_view gbk)>& take) {
  // An input that ended while it was still a prefix of the mark is converted now, so it goes
  // through the encoder as text.
  if (!start_seen_) {
    start_seen_ = true;
    if (!Convert(start_, take)) return;
  }
  // The encoder's Finish fails when the text ends inside a character.
  if (!encoder_.Finish()) Fail();
}

bool GbkBoundary::Conversion::Convert(std::string_view text,
                                      const std::function<bool(std::string_view gbk)>& take) {
  // gbk_ is reused, and cleared so that take sees only this call's piece.
  gbk_.clear();
  const bool converted = encoder_.Feed(text, gbk_);
  // The characters before an error are not handed on: they would only be thrown away.
  if (!converted) Fail();
  // When the encoder held everything back, as with a character cut between reads, take is not
  // called and converting goes on.
  return gbk_.empty() || take(gbk_);
}

void GbkBoundary::Conversion::Fail() const {
  throw ConversionFailure(*encoder_.Error(), what_, encoding_);
}

Bytes GbkBoundary::ToGbk(Bytes input, const std::string& what) const {
  if (!PassesBytes()) {
    // No longer than the input for UTF-8, with room for what DES adds.
    Bytes gbk;
    gbk.reserve(input.size() + kLargestGrowth);
    const auto take = [&gbk](std::string_view piece) {
      gbk.append(piece);
      return true;
    };
    // kKept: ToGbk does not skip a leading byte-order mark.
    Conversion conversion(*this, what, Conversion::Mark::kKept);
    // Feed's result is not checked: this take never asks to stop.
    conversion.Feed(input, take);
    conversion.Finish(take);
    input = std::move(gbk);
  }
  // The size check applies to GBK input as well, which passes through unconverted.
  if (input.size() > kLargestByteString) throw TooLarge(what, kLargestByteString);
  return input;
}

void GbkBoundary::ReadToGbk(std::streambuf& in, const std::string& what,
                            const std::function<bool(std::string_view gbk)>& take) const {
  Conversion conversion(*this, what, Conversion::Mark::kSkipped);
  std::string piece(kReadPiece, '\0');
  while (const std::size_t got = ReadInputPiece(in, piece.data(), piece.size())) {
    // When take stops early, Finish is skipped, so a character cut off at the stop is not
    // reported.
    if (!conversion.Feed(std::string_view(piece).substr(0, got), take)) return;
  }
  conversion.Finish(take);
}

void GbkBoundary::ConvertToGbk(std::string_view text, const std::string& what,
                               const std::function<bool(std::string_view gbk)>& take) const {
  Conversion conversion(*this, what, Conversion::Mark::kSkipped);
  if (conversion.Feed(text, take)) conversion.Finish(take);
}

void GbkBoundary::WriteShown(std::string_view gbk,
                             const std::function<void(std::string_view text)>& write) const {
  GbkDecoder decoder(encoding_);
  std::string text;
  // The input is decoded in kReadPiece slices; write is called once per slice and once more after
  // Finish, possibly with empty text.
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
  // A zero byte inside a text is refused as a usage error naming `what`.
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
