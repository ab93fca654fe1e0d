/*
 * Implements the system's code page 936 with the Win32 converters, one character per call.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tests/codec/system_cp936.hpp"

namespace strcrypt::test {

constexpr UINT kCodePage936 = 936;

std::optional<char16_t> SystemCharacter(std::string_view bytes) {
  wchar_t wide[4];
  const int size = MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes.data(),
                                       static_cast<int>(bytes.size()), wide, 4);
  // Anything other than one UTF-16 unit is rejected, including invalid input (which
  // MB_ERR_INVALID_CHARS turns into 0) and more than one character.
  if (size != 1) return std::nullopt;
  return static_cast<char16_t>(wide[0]);
}

std::optional<std::string> SystemBytes(char16_t character) {
  const wchar_t wide = static_cast<wchar_t>(character);
  char bytes[4];
  BOOL used_default = FALSE;
  const int size = WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, 4,
                                       nullptr, &used_default);
  // used_default reports a character with no form. WC_NO_BEST_FIT_CHARS keeps a look-alike from
  // counting as one.
  if (size <= 0 || used_default) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(size));
}

}  // namespace strcrypt::test
