#include "core/data_cipher.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cipher/des.hpp"
#include "cipher/key_fold.hpp"
#include "tests/support/hex.hpp"

namespace strcrypt {
namespace {

ByteString Bytes(std::string_view bytes) { return ByteString::FromBytes(bytes); }
Text Password(std::string_view bytes) { return Text::FromBytes(bytes); }

// Vectors written by tests/vectors/generate_cipher_vectors.py with pycryptodome.
TEST(DataCipher, EncryptionMatchesTheIndependentVectorsAndDecryptsBack) {
  std::ifstream file(CIPHER_VECTORS);
  ASSERT_TRUE(file) << CIPHER_VECTORS;
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    CipherKind kind = 0;
    std::string password, data, expected;
    fields >> kind >> password >> data >> expected;
    SCOPED_TRACE(line.substr(0, 60));
    const Text key = Password(password == "-" ? "" : test::FromHex(password));
    const ByteString encrypted = EncryptData(Bytes(test::FromHex(data)), key, kind);
    ASSERT_EQ(test::ToHex(encrypted.View()), expected);
    ASSERT_EQ(DecryptData(encrypted, key, kind), Bytes(test::FromHex(data)));
    ASSERT_EQ(EncryptDataInPlace(strcrypt::Bytes(test::FromHex(data)), key, kind), encrypted);
    ASSERT_EQ(DecryptDataInPlace(strcrypt::Bytes(encrypted.View()), key, kind),
              Bytes(test::FromHex(data)));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(DataCipher, EveryKindButTwoIsDes) {
  const ByteString data = Bytes("hello");
  const ByteString des = EncryptData(data, Password("123"));
  EXPECT_EQ(des.View().size(), 16U);
  for (const CipherKind kind : {0, 1, 3, -1, 1000}) {
    EXPECT_EQ(EncryptData(data, Password("123"), kind), des) << kind;
  }
  EXPECT_EQ(EncryptData(data, Password("123"), 2).View().size(), 5U);
}

TEST(DataCipher, EmptyDataGivesEmptyResultOnEveryPath) {
  for (const CipherKind kind : {1, 2}) {
    EXPECT_TRUE(EncryptData(ByteString(), Password("k"), kind).IsEmpty());
    EXPECT_TRUE(DecryptData(ByteString(), Password("k"), kind).IsEmpty());
  }
}

TEST(DataCipher, DesDecryptionRefusesLengthsThatAreNotWholeBlocks) {
  const ByteString valid = EncryptData(Bytes("0123456789"), Password("pw"));
  ASSERT_EQ(valid.View().size(), 16U);
  for (const std::size_t length : {1U, 7U, 9U, 15U}) {
    EXPECT_TRUE(DecryptData(Bytes(valid.View().substr(0, length)), Password("pw")).IsEmpty());
    EXPECT_TRUE(DecryptDataInPlace(strcrypt::Bytes(valid.View().substr(0, length)), Password("pw"))
                    .IsEmpty());
  }
}

TEST(DataCipher, DesDecryptionWithWrongPasswordOrKindGivesEmptyResult) {
  const ByteString encrypted = EncryptData(Bytes("a secret text"), Password("right"));
  EXPECT_TRUE(DecryptData(encrypted, Password("wrong")).IsEmpty());
  EXPECT_TRUE(DecryptDataInPlace(strcrypt::Bytes(encrypted.View()), Password("wrong")).IsEmpty());
  const ByteString rc4 = EncryptData(Bytes("a secret text!!!"), Password("right"), kRc4Kind);
  EXPECT_TRUE(DecryptData(rc4, Password("right"), kDesKind).IsEmpty());
}

TEST(DataCipher, DesDecryptionReadsTheHeaderAndIgnoresThePad) {
  // A 16-byte frame announcing 5 data bytes (the smallest length that needs 16), with a
  // pad that encryption would never write.
  std::vector<std::uint8_t> frame = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 9, 9, 9, 9, 9, 9, 9};
  DesKeySchedule(StandardKeyOf(FoldKey(std::vector<std::uint8_t>{'p', 'w'})),
                 DesDirection::kEncipher)
      .ProcessBlocks(frame);
  const ByteString enciphered = Bytes({reinterpret_cast<const char*>(frame.data()), frame.size()});
  EXPECT_EQ(DecryptData(enciphered, Password("pw")), Bytes("abcde"));
}

TEST(DataCipher, DesPasswordsWithTheSameKeyBitsGiveTheSameOutput) {
  const ByteString data = Bytes("same output");
  // Folded keys that differ only in bit 0x80 of a byte: PC-1 never reads that bit.
  EXPECT_EQ(EncryptData(data, Password("\x01")), EncryptData(data, Password("\x81")));
  // Eight bytes written twice cancel out to the all-zero key of the empty password.
  EXPECT_EQ(EncryptData(data, Password("abcdefghabcdefgh")), EncryptData(data, Password("")));
  // Bytes after the 256th still change the DES key (but not RC4's): 256 equal bytes fold to
  // zero, so the 257th is key byte 0 on its own.
  const std::string long_password(256, 'x');
  EXPECT_EQ(EncryptData(data, Password(long_password + "y")), EncryptData(data, Password("y")));
  EXPECT_EQ(EncryptData(data, Password(long_password + "y"), kRc4Kind),
            EncryptData(data, Password(long_password), kRc4Kind));
}

TEST(DataCipher, Rc4WithEmptyPasswordStillChangesTheDataAndRestoresIt) {
  const ByteString data = Bytes("plain");
  const ByteString encrypted = EncryptData(data, Text(), kRc4Kind);
  // The identity permutation's keystream 02 05 07 0D 0D..., worked out by hand.
  EXPECT_EQ(test::ToHex(encrypted.View()), "7269666463");
  EXPECT_EQ(DecryptData(encrypted, Text(), kRc4Kind), data);
  EXPECT_EQ(EncryptData(data, Text(), kRc4Kind), DecryptData(data, Text(), kRc4Kind));
}

// The pieces the command line streams continue one keystream under the same key material as
// the whole: a GBK password's two bytes per character included.
TEST(DataCipher, Rc4StreamPiecesGiveTheWholeResult) {
  const Text password = Password("\xC4\xE3\xBA\xC3 key");
  const std::string data = "a text encrypted in three pieces";
  Rc4DataStream stream(password);
  std::string streamed;
  for (const std::string_view cut :
       {std::string_view(data).substr(0, 5), std::string_view(data).substr(5, 20),
        std::string_view(data).substr(25)}) {
    strcrypt::Bytes piece(cut);
    stream.Apply(piece);
    streamed += piece;
  }
  EXPECT_EQ(streamed, EncryptData(Bytes(data), password, kRc4Kind).View());
}

}  // namespace
}  // namespace strcrypt
