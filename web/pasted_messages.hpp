#pragma once

#include <cstddef>
#include <string>

#include "core/result_reader.hpp"

namespace strcrypt::web {

// What the page says, in Chinese and as GBK, when a pasted input cannot be decrypted: the input
// is no byte list or code line, or it holds a character that GBK has no code for (`position`
// counted from 1, as strcrypt counts it).
std::string ChineseParseError(const ParseError& error);
std::string ChineseUnencodable(std::size_t position);

}  // namespace strcrypt::web
