#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "codec/gbk_table.hpp"
#include "core/values.hpp"

namespace strcrypt {
namespace {

constexpr unsigned char kFullWidthSpaceByte = 0xA1;

constexpr std::uint64_t kHighBits = 0x8080808080808080U;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FU;

constexpr std::uint64_t Repeated(unsigned char byte) { return 0x0101010101010101U * byte; }

// 0x80 in every byte of `word` that is zero, and only there (no borrow runs between bytes).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLowBits) + kLowBits) | word) & kHighBits;
}

// Bit i set when byte i of `word` (in memory order, little-endian) is a lead byte: a byte with
// its high bit set, other than the two just outside the lead range.
static_assert(kGbkFirstLead == 0x81 && kGbkLastLead == 0xFE);
constexpr unsigned LeadByteMask(std::uint64_t word) {
  const std::uint64_t leads = word & kHighBits & ~ZeroBytes(word ^ Repeated(kGbkFirstLead - 1)) &
                              ~ZeroBytes(word ^ Repeated(kGbkLastLead + 1));
  // Gathers the eight flags into the top byte.
  return static_cast<unsigned>(((leads >> 7) * 0x0102040810204080U) >> 56);
}

// Whether the byte after eight bytes with the given lead bytes begins a character, when the
// first of them does ([1]) or is the second byte of one ([0]).
constexpr std::array<std::array<bool, 256>, 2> MakeStartAfterEight() {
  std::array<std::array<bool, 256>, 2> table{};
  for (int first = 0; first < 2; ++first) {
    for (unsigned mask = 0; mask < 256; ++mask) {
      bool at_start = first == 1;
      for (int i = 0; i < 8; ++i) at_start = !(at_start && ((mask >> i) & 1U) != 0);
      table[static_cast<std::size_t>(first)][mask] = at_start;
    }
  }
  return table;
}

constexpr auto kStartAfterEight = MakeStartAfterEight();

// Removes the spaces of `bytes`, which begin at a character. When `more_follows`, a lead byte
// at the end that would open a character is not scanned but cut off and returned: whether it
// begins a full-width space depends on the next piece.
std::optional<char> RemoveSpaces(Bytes& bytes, bool more_follows) {
  const std::size_t size = bytes.size();
  // Through a plain pointer: a store through the string would make the compiler reload its
  // data pointer after every byte.
  char* const data = bytes.data();
  std::size_t kept = 0;
  std::size_t place = 0;
  bool at_start = true;    // the byte at `place` begins a character
  bool drop_next = false;  // it is the second byte of a full-width space

  // Without a branch on the bytes: in random or binary data half the bytes are lead bytes,
  // and mispredicted branches would cost more than the whole copy.
  const auto step = [&] {
    const auto byte = static_cast<unsigned char>(data[place]);
    const bool has_next = place + 1 < size;
    const auto next = static_cast<unsigned char>(data[has_next ? place + 1 : place]);
    // A lead byte at the very end stands alone.
    const bool opens_pair = at_start & IsGbkLead(byte) & has_next;
    const bool full_width_space =
        opens_pair & (byte == kFullWidthSpaceByte) & (next == kFullWidthSpaceByte);
    const bool drop = drop_next | (at_start & (byte == ' ')) | full_width_space;
    data[kept] = static_cast<char>(byte);
    kept += drop ? 0 : 1;
    drop_next = full_width_space;
    at_start = !opens_pair;
    ++place;
  };

  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time where none of them can be or begin a space: they are all kept,
    // and only whether the next byte begins a character has to be worked out.
    while (size - place > 8) {
      std::uint64_t word;
      std::memcpy(&word, data + place, 8);
      const std::uint64_t candidates =
          ZeroBytes(word ^ Repeated(' ')) | ZeroBytes(word ^ Repeated(kFullWidthSpaceByte));
      if ((candidates | static_cast<std::uint64_t>(drop_next)) != 0) {
        for (int i = 0; i < 8; ++i) step();
        continue;
      }
      std::memcpy(data + kept, &word, 8);
      kept += 8;
      place += 8;
      at_start = kStartAfterEight[at_start ? 1 : 0][LeadByteMask(word)];
    }
  }
  while (place + 1 < size) step();
  std::optional<char> held;
  if (place < size) {
    if (more_follows && at_start && IsGbkLead(static_cast<unsigned char>(data[place]))) {
      held = data[place];
    } else {
      step();
    }
  }
  bytes.resize(kept);
  return held;
}

}  // namespace

void RemoveAllSpacesInPlace(Bytes& bytes) { RemoveSpaces(bytes, false); }

void SpaceRemovalStream::Remove(Bytes& piece) {
  piece.insert(0, held_);
  held_.clear();
  if (const std::optional<char> held = RemoveSpaces(piece, true)) held_.push_back(*held);
}

Bytes SpaceRemovalStream::Finish() {
  Bytes rest;
  rest.swap(held_);
  return rest;
}

}  // namespace strcrypt
