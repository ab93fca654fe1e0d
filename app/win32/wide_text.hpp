#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/values.hpp"

namespace strcrypt::app::win32 {

// The window's side of the GBK boundary, for the UTF-16 of the W calls. Going in as
// GbkTextBuilder takes a text; going out, bytes that are not GBK show as the replacement
// character. CR LF crosses unchanged: edit controls keep it themselves.
Text GbkFromWide(std::wstring_view text);
std::wstring WideFromGbk(std::string_view gbk);
// Every character of GBK is one UTF-16 unit. The units that the first `bytes` of `gbk` decode
// to, and the bytes that decode to the first `units`: an edit box counts its positions in units.
std::size_t UnitsOfGbk(std::string_view gbk, std::size_t bytes);
std::size_t BytesOfUnits(std::string_view gbk, std::size_t units);

// UTF-8 literals of the code (control names) as UTF-16, for the W calls.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace strcrypt::app::win32
