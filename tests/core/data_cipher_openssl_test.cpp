// OpenSSL as a second, independent reference over random data (Linux only: there is no
// OpenSSL for the Windows build). STRCRYPT_TEST_SEED repeats a run; the seed is printed.
#include <gtest/gtest.h>
#include <openssl/des.h>
#include <openssl/rc4.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "core/data_cipher.hpp"

namespace strcrypt {
namespace {

ByteString Bytes(std::string_view bytes) { return ByteString::FromBytes(bytes); }
Text Password(std::string_view bytes) { return Text::FromBytes(bytes); }

unsigned TestSeed() {
  if (const char* fixed = std::getenv("STRCRYPT_TEST_SEED")) {
    return static_cast<unsigned>(std::strtoul(fixed, nullptr, 10));
  }
  return std::random_device{}();
}

// OpenSSL as a second, independent reference: the DES output is standard DES-ECB of the
// frame under the folded key with each byte's bits reversed; RC4 is standard RC4.
class AgainstOpenSsl : public testing::Test {
 protected:
  void SetUp() override {
    const unsigned seed = TestSeed();
    RecordProperty("seed", static_cast<int>(seed));
    std::cout << "[ seed     ] " << seed << " (STRCRYPT_TEST_SEED=" << seed << " repeats it)\n";
    random_.seed(seed);
  }
  std::string RandomBytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random_() & 0xFF);
    return bytes;
  }
  std::mt19937 random_;
};

std::string OpenSslDes(const std::string& data, const std::string& password) {
  DES_cblock key{};
  for (std::size_t k = 0; k < password.size(); ++k)
    key[k % 8] ^= static_cast<unsigned char>(password[k]);
  for (auto& byte : key) {
    unsigned char reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      reversed = static_cast<unsigned char>((reversed << 1) | ((byte >> bit) & 1));
    byte = reversed;
  }
  DES_key_schedule schedule;
  DES_set_key_unchecked(&key, &schedule);
  const auto length = static_cast<std::uint32_t>(data.size());
  std::string frame = {static_cast<char>(length), static_cast<char>(length >> 8),
                       static_cast<char>(length >> 16), static_cast<char>(length >> 24)};
  frame += data;
  frame.resize((frame.size() + 7) / 8 * 8, '\0');
  for (std::size_t offset = 0; offset < frame.size(); offset += 8) {
    auto* block = reinterpret_cast<DES_cblock*>(frame.data() + offset);
    DES_ecb_encrypt(block, block, &schedule, DES_ENCRYPT);
  }
  return frame;
}

std::string OpenSslRc4(const std::string& data, const std::string& password) {
  RC4_KEY key;
  RC4_set_key(&key, static_cast<int>(password.size()),
              reinterpret_cast<const unsigned char*>(password.data()));
  std::string out(data.size(), '\0');
  RC4(&key, data.size(), reinterpret_cast<const unsigned char*>(data.data()),
      reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

TEST_F(AgainstOpenSsl, EveryLengthUpTo300RoundTripsAndMatches) {
  for (std::size_t length = 0; length <= 300; ++length) {
    SCOPED_TRACE(length);
    const std::string data = RandomBytes(length);
    const std::string password = RandomBytes(random_() % 20 + 1);
    const Text key = Password(password);
    const std::string used_password(key.View());  // a Text ends at the first zero byte
    for (const CipherKind kind : {kDesKind, kRc4Kind}) {
      const ByteString encrypted = EncryptData(Bytes(data), key, kind);
      if (length == 0) {
        EXPECT_TRUE(encrypted.IsEmpty());
        continue;
      }
      if (kind == kDesKind) {
        ASSERT_EQ(encrypted.View(), OpenSslDes(data, used_password));
      } else if (!used_password.empty()) {
        ASSERT_EQ(encrypted.View(), OpenSslRc4(data, used_password));
      }
      ASSERT_EQ(DecryptData(encrypted, key, kind), Bytes(data));
      // The forms that work in the caller's storage give the very same bytes.
      ASSERT_EQ(EncryptDataInPlace(strcrypt::Bytes(data), key, kind), encrypted);
      ASSERT_EQ(DecryptDataInPlace(strcrypt::Bytes(encrypted.View()), key, kind), Bytes(data));
    }
  }
}

}  // namespace
}  // namespace strcrypt
