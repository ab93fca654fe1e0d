// Space removal and the GBK conversions on arbitrary bytes: never more bytes out than in,
// and valid GBK survives the trip through UTF-8 unchanged.
#include <cstdlib>
#include <string_view>

#include "codec/gbk_codec.hpp"
#include "core/values.hpp"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const strcrypt::ByteString without_spaces =
      strcrypt::RemoveAllSpaces(strcrypt::ByteString::FromBytes(bytes));
  if (without_spaces.View().size() > bytes.size()) std::abort();
  const strcrypt::Text text = strcrypt::Text::FromBytes(bytes);
  if (strcrypt::RemoveAllSpaces(text).View().size() > text.View().size()) std::abort();

  // As UTF-8 into GBK: a character takes at most as many bytes in GBK as in UTF-8.
  const strcrypt::GbkEncoding encoded =
      strcrypt::EncodeToGbk(bytes, "UTF-8", strcrypt::OnUnencodable::kQuestionMark);
  if (encoded.bytes.size() > bytes.size()) std::abort();

  // As GBK out to UTF-8 and back: where nothing had to be replaced, the bytes come back.
  const std::optional<std::string> decoded = strcrypt::DecodeFromGbk(bytes, "UTF-8");
  if (!decoded) std::abort();
  if (decoded->find(kReplacementCharacter) == std::string::npos) {
    const strcrypt::GbkEncoding back =
        strcrypt::EncodeToGbk(*decoded, "UTF-8", strcrypt::OnUnencodable::kFail);
    if (back.error || back.bytes != bytes) std::abort();
  }
  return 0;
}
