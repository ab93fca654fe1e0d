#include "cipher/rc4.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <utility>

namespace strcrypt {

Rc4Stream::Rc4Stream(std::span<const std::uint8_t> password) {
  std::iota(s_.begin(), s_.end(), std::uint8_t{0});
  if (password.empty()) return;
  unsigned j = 0;
  for (std::size_t x = 0; x < 256; ++x) {
    j = (j + s_[x] + password[x % password.size()]) & 255U;
    std::swap(s_[x], s_[j]);
  }
}

void Rc4Stream::Apply(std::span<std::uint8_t> data) {
  // i and j are worked on as locals and stored back once: a byte store into S may alias the
  // fields, which would force a reload after every swap and halve the speed.
  std::array<std::uint8_t, 256>& s = s_;
  unsigned i = i_;
  unsigned j = j_;
  const auto next_byte = [&s, &i, &j]() -> std::uint64_t {
    i = (i + 1) & 255U;
    const unsigned si = s[i];
    j = (j + si) & 255U;
    const unsigned sj = s[j];
    s[i] = static_cast<std::uint8_t>(sj);
    s[j] = static_cast<std::uint8_t>(si);
    return s[(si + sj) & 255U];
  };

  std::size_t place = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: one load and one store per word instead of per byte.
    for (; data.size() - place >= 8; place += 8) {
      std::uint64_t keystream = next_byte();
      keystream |= next_byte() << 8;
      keystream |= next_byte() << 16;
      keystream |= next_byte() << 24;
      keystream |= next_byte() << 32;
      keystream |= next_byte() << 40;
      keystream |= next_byte() << 48;
      keystream |= next_byte() << 56;
      std::uint64_t word;
      std::memcpy(&word, data.data() + place, 8);
      word ^= keystream;
      std::memcpy(data.data() + place, &word, 8);
    }
  }
  for (; place < data.size(); ++place) data[place] ^= static_cast<std::uint8_t>(next_byte());
  i_ = i;
  j_ = j;
}

void Rc4Apply(std::span<const std::uint8_t> password, std::span<std::uint8_t> data) {
  Rc4Stream(password).Apply(data);
}

}  // namespace strcrypt
