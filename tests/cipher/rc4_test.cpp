#include "cipher/rc4.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/hex.hpp"

namespace strcrypt {
namespace {

std::string Keystream(const std::vector<std::uint8_t>& key, std::size_t length) {
  std::vector<std::uint8_t> data(length, 0);
  Rc4Apply(key, data);
  return test::ToHex({reinterpret_cast<const char*>(data.data()), data.size()});
}

struct KeystreamVector {
  const char* key;
  const char* first_32_bytes;
};

// RFC 6229, section 2: keystream at offsets 0 and 16.
constexpr KeystreamVector kRfc6229[] = {
    {"0102030405", "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
    {"0102030405060708", "97ab8a1bf0afb96132f2f67258da15a88263efdb45c4a18684ef87e6b19e5b09"},
};

TEST(Rc4, MatchesRfc6229Keystreams) {
  for (const KeystreamVector& vector : kRfc6229) {
    SCOPED_TRACE(vector.key);
    EXPECT_EQ(Keystream(test::BytesFromHex(vector.key), 32), vector.first_32_bytes);
  }
}

TEST(Rc4, EmptyPasswordUsesTheIdentityPermutation) {
  // With S the identity: S[1]=1, j=1, swap is a no-op, output S[2]=2; then i=2, j=3, swap
  // S[2],S[3], output S[(3+2)]=5.
  EXPECT_EQ(Keystream({}, 2), "0205");
}

TEST(Rc4, OnlyTheFirst256PasswordBytesTakePart) {
  const std::vector<std::uint8_t> long_key(256, 'a');
  std::vector<std::uint8_t> longer_key = long_key;
  longer_key.push_back('b');
  EXPECT_EQ(Keystream(long_key, 16), Keystream(longer_key, 16));
  // ... and the 256th does: expected keystream from pycryptodome's ARC4.
  std::vector<std::uint8_t> changed_last = long_key;
  changed_last[255] = 'c';
  EXPECT_EQ(Keystream(changed_last, 16), "10bc981e42d9854b2e6dad275c1cc5cb");
}

// Pieces of every size, cut anywhere (also inside the eight-byte steps), continue one
// keystream: three pieces at any two cuts give the bytes of the text encrypted whole.
TEST(Rc4, PiecesGiveTheBytesOfTheWhole) {
  const std::vector<std::uint8_t> key = test::BytesFromHex("0102030405");
  std::vector<std::uint8_t> text(27);
  for (std::size_t place = 0; place < text.size(); ++place) {
    text[place] = static_cast<std::uint8_t>(place * 37 + 11);
  }
  std::vector<std::uint8_t> whole = text;
  Rc4Apply(key, whole);
  for (std::size_t first = 0; first <= text.size(); ++first) {
    for (std::size_t second = first; second <= text.size(); ++second) {
      SCOPED_TRACE(testing::Message() << "cut at " << first << " and " << second);
      std::vector<std::uint8_t> pieces = text;
      const std::span<std::uint8_t> all(pieces);
      Rc4Stream stream(key);
      stream.Apply(all.subspan(0, first));
      stream.Apply(all.subspan(first, second - first));
      stream.Apply(all.subspan(second));
      EXPECT_EQ(pieces, whole);
    }
  }
}

}  // namespace
}  // namespace strcrypt
