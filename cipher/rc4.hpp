#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace strcrypt {

// RC4 keyed with the password bytes, its keystream XORed over data that may come in pieces:
// each Apply continues where the previous one stopped, so the pieces of a text give the same
// bytes as the whole. An empty password skips the key schedule, so the keystream comes from
// the identity permutation.
class Rc4Stream {
 public:
  explicit Rc4Stream(std::span<const std::uint8_t> password);

  void Apply(std::span<std::uint8_t> data);

 private:
  std::array<std::uint8_t, 256> s_{};
  unsigned i_ = 0;
  unsigned j_ = 0;
};

// RC4 keyed with the password bytes, XORed over `data` in place, in one piece.
void Rc4Apply(std::span<const std::uint8_t> password, std::span<std::uint8_t> data);

}  // namespace strcrypt
