/*
 * Shortens GBK text to at most kQuotedCharacters characters for a message, counting a lead byte
 * followed by a trail byte as one character so that a pair is never split.
 */
#include "core/quoted_input.hpp"

#include "codec/gbk_table.hpp"

namespace strcrypt {

namespace {

constexpr std::string_view kEllipsis = "\xA1\xAD";  // …

}  // namespace

std::string QuotedInput(std::string_view gbk) {
  std::size_t end = 0;
  // A lead byte with no trail byte after it counts alone; the ellipsis is added only when bytes
  // remain beyond `end`.
  for (std::size_t characters = 0; end < gbk.size() && characters < kQuotedCharacters;
       ++characters) {
    const bool pair = IsGbkLead(static_cast<unsigned char>(gbk[end])) && end + 1 < gbk.size() &&
                      IsGbkTrail(static_cast<unsigned char>(gbk[end + 1]));
    end += pair ? 2 : 1;
  }
  std::string quoted(gbk.substr(0, end));
  if (end < gbk.size()) quoted += kEllipsis;
  return quoted;
}

}  // namespace strcrypt
