#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace strcrypt {

// How a message shows a piece of the input it is about: a number of ten megabytes, or a whole
// second code line, must not make a message of the same size.
inline constexpr std::size_t kQuotedCharacters = 40;

// The first kQuotedCharacters characters of `gbk` (a two-byte GBK character counts as one and
// is never cut), followed by "…" in GBK when there was more.
std::string QuotedInput(std::string_view gbk);

}  // namespace strcrypt
