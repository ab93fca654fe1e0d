/*
 * Converts between outside encodings and GBK with iconv. Encoding passes the text through UTF-32LE
 * code points to CP936, so a failure can be named by character position. Decoding goes straight
 * from CP936, writing the replacement character in the outside encoding for each byte it cannot
 * read. Converter owns one iconv descriptor and closes it when destroyed. GBK names pass bytes
 * through unchanged in both directions.
 */
#include <iconv.h>

#include <cerrno>
#include <vector>

#include "codec/gbk_codec.hpp"

namespace strcrypt {
namespace {

// Code page 936, where 0x80 is the euro sign; glibc's plain "GBK" agrees, but this name
// says which table is meant.
constexpr const char* kGbk = "CP936";

class Converter {
 public:
  Converter(std::string_view to, std::string_view from)
      : handle_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  ~Converter() {
    if (IsOpen()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as it can, appending to `out`; returns errno of the stop (0 when
  // everything went).
  int Convert(std::string_view& in, std::string& out) {
    // Clears any shift state left by an earlier call that stopped mid-character.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in.data());
    std::size_t source_left = in.size();
    int stop = 0;
    char buffer[4096];
    while (source_left > 0) {
      char* target = buffer;
      std::size_t target_left = sizeof buffer;
      const std::size_t result = iconv(handle_, &source, &source_left, &target, &target_left);
      out.append(buffer, static_cast<std::size_t>(target - buffer));
      // E2BIG only means the buffer filled; it was flushed above, so conversion goes on. Any other
      // stop leaves `source` at the bytes that failed.
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        stop = errno;
        break;
      }
    }
    // `in` keeps only what was not converted, so a caller can skip the failing bytes and call
    // again.
    in.remove_prefix(in.size() - source_left);
    return stop;
  }

 private:
  iconv_t handle_;
};

std::u32string ToCodePoints(Converter& to_utf32, std::string_view text,
                            std::optional<GbkEncodeError>& error) {
  std::string raw;
  std::string_view rest = text;
  if (to_utf32.Convert(rest, raw) != 0) {
    // Every code point takes four bytes, so the output counts the characters converted; the
    // failing one is the next. For example, 12 bytes out gives position 4.
    error = GbkEncodeError{GbkEncodeError::Kind::kInvalidInput, raw.size() / 4 + 1, 0};
  }
  std::u32string code_points(raw.size() / 4, U'\0');
  for (std::size_t i = 0; i < code_points.size(); ++i) {
    const auto* b = reinterpret_cast<const unsigned char*>(raw.data() + 4 * i);
    code_points[i] =
        char32_t{b[0]} | (char32_t{b[1]} << 8) | (char32_t{b[2]} << 16) | (char32_t{b[3]} << 24);
  }
  return code_points;
}

}  // namespace

bool IsKnownEncoding(std::string_view encoding) {
  return IsGbkName(encoding) || Converter("UTF-32LE", encoding).IsOpen();
}

GbkEncoding EncodeToGbk(std::string_view text, std::string_view encoding, OnUnencodable policy) {
  GbkEncoding result;
  if (IsGbkName(encoding)) {
    result.bytes.assign(text);
    return result;
  }
  Converter to_utf32("UTF-32LE", encoding);
  if (!to_utf32.IsOpen()) {
    result.error = GbkEncodeError{GbkEncodeError::Kind::kUnknownEncoding, 0, 0};
    return result;
  }
  const std::u32string code_points = ToCodePoints(to_utf32, text, result.error);
  if (result.error) return result;

  Converter to_gbk(kGbk, "UTF-32LE");
  std::string raw(reinterpret_cast<const char*>(code_points.data()), code_points.size() * 4);
  std::string_view rest = raw;
  result.bytes.reserve(text.size());
  while (!rest.empty()) {
    if (to_gbk.Convert(rest, result.bytes) == 0) break;
    // The stop always falls on a four-byte boundary. For example, 8 bytes consumed gives index 2,
    // which is reported as position 3.
    const std::size_t index = (raw.size() - rest.size()) / 4;
    if (policy == OnUnencodable::kFail) {
      result.error = GbkEncodeError{GbkEncodeError::Kind::kNotInGbk, index + 1, code_points[index]};
      return result;
    }
    result.bytes.push_back('?');
    // Skips the one code point GBK cannot hold and resumes after it.
    rest.remove_prefix(4);
  }
  return result;
}

std::optional<std::string> DecodeFromGbk(std::string_view gbk, std::string_view encoding) {
  if (IsGbkName(encoding)) return std::string(gbk);
  Converter from_gbk(encoding, kGbk);
  if (!from_gbk.IsOpen()) return std::nullopt;
  std::string replacement;
  {
    Converter from_utf8(encoding, "UTF-8");
    std::string_view mark = "\xEF\xBF\xBD";
    // The replacement character as the outside encoding writes it, or "?" when that encoding
    // cannot convert it.
    if (!from_utf8.IsOpen() || from_utf8.Convert(mark, replacement) != 0) replacement = "?";
  }
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  std::string_view rest = gbk;
  while (!rest.empty()) {
    if (from_gbk.Convert(rest, out) == 0) break;
    out += replacement;
    // Each byte that stops the conversion gives one replacement, and decoding restarts at the next
    // byte.
    rest.remove_prefix(1);
  }
  return out;
}

}  // namespace strcrypt
