#include "codec/gbk_codec.hpp"

#include <algorithm>

#include "codec/gbk_stream.hpp"
#include "codec/utf8_gbk.hpp"

namespace strcrypt {

bool IsKnownEncoding(std::string_view encoding) { return GbkDecoder(encoding).IsOpen(); }

GbkEncoding EncodeToGbk(std::string_view text, std::string_view encoding, OnUnencodable policy) {
  GbkEncoding result;
  GbkEncoder encoder(encoding, policy);
  if (!encoder.Error()) {
    // UTF-8 never takes fewer bytes than GBK.
    result.bytes.reserve(text.size());
    if (encoder.Feed(text, result.bytes)) encoder.Finish();
  }
  result.error = encoder.Error();
  return result;
}

std::optional<std::string> DecodeFromGbk(std::string_view gbk, std::string_view encoding) {
  GbkDecoder decoder(encoding);
  if (!decoder.IsOpen()) return std::nullopt;
  // Exact for ASCII and for two-byte characters that take three bytes in UTF-8, the usual
  // Chinese text; anything else grows the string as it goes.
  const auto above_ascii = static_cast<std::size_t>(
      std::count_if(gbk.begin(), gbk.end(), [](char c) { return (c & 0x80) != 0; }));
  std::string text;
  text.reserve(gbk.size() + above_ascii / 2 + GbkToUtf8::kHeadroom);
  decoder.Feed(gbk, text);
  decoder.Finish(text);
  return text;
}

}  // namespace strcrypt
