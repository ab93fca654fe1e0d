#include "core/values.hpp"

#include <charconv>
#include <cstddef>
#include <limits>

namespace strcrypt {
namespace {

std::string_view BeforeFirstZero(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

Text Text::FromBytes(std::string_view bytes) {
  Text text;
  text.bytes_.assign(BeforeFirstZero(bytes));
  return text;
}

ByteString::ByteString(Bytes bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() > kLargestByteString) {
    ReportOutOfMemory(static_cast<std::int64_t>(bytes_.size()));
  }
}

TextBuilder& TextBuilder::Append(std::string_view bytes) {
  bytes_.append(BeforeFirstZero(bytes));
  return *this;
}

TextBuilder& TextBuilder::Prepend(std::string_view bytes) {
  bytes_.insert(0, BeforeFirstZero(bytes));
  return *this;
}

Text TextBuilder::Build() && { return Text(std::move(bytes_)); }

Text RemoveAllSpaces(const Text& text) {
  Bytes bytes(text.View());
  RemoveAllSpacesInPlace(bytes);
  return std::move(TextBuilder().Append(std::string_view(bytes))).Build();
}

ByteString RemoveAllSpaces(const ByteString& bytes) {
  Bytes kept(bytes.View());
  RemoveAllSpacesInPlace(kept);
  return ByteString(std::move(kept));
}

ByteString TextToBytes(const Text& text) { return ByteString::FromBytes(text.View()); }

Text BytesToText(const ByteString& bytes) { return Text::FromBytes(bytes.View()); }

Text IntToText(std::int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return Text(Bytes(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace strcrypt
