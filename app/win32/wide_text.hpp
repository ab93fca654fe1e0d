#pragma once

#include <string>
#include <string_view>

#include "core/values.hpp"

namespace strcrypt::app::win32 {

// The window's side of the GBK boundary, for the UTF-16 of the W calls. Going in as
// GbkTextBuilder takes a text; going out, bytes that are not GBK show as the replacement
// character. CR LF crosses unchanged: edit controls keep it themselves.
Text GbkFromWide(std::wstring_view text);
std::wstring WideFromGbk(std::string_view gbk);

// UTF-8 literals of the code (control names) as UTF-16, for the W calls.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace strcrypt::app::win32
