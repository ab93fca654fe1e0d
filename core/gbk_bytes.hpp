#pragma once

namespace strcrypt {

// Where GBK characters (code page 936) begin and end, for the few places that look at
// characters rather than bytes. A byte below 0x80 is a character by itself, and so are 0x80
// (the euro sign) and 0xFF, which begins none; a lead byte begins a two-byte character, and
// the pair is a valid character when a trail byte follows it.
inline constexpr unsigned char kFirstLeadByte = 0x81;
inline constexpr unsigned char kLastLeadByte = 0xFE;

constexpr bool IsLeadByte(unsigned char byte) {
  return byte >= kFirstLeadByte && byte <= kLastLeadByte;
}

constexpr bool IsTrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

}  // namespace strcrypt
