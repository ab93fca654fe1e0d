#pragma once

#include <optional>
#include <string_view>

#include "cipher/cipher_kind.hpp"
#include "core/values.hpp"

namespace strcrypt {

// The languages of the decryptors in decryptors/, which a result can be written for.
enum class DecryptorLanguage { kC, kPython, kJavaScript };

// The language a name ("c", "python", "javascript") stands for; none for any other name.
std::optional<DecryptorLanguage> DecryptorLanguageNamed(std::string_view name);

// One line in `language` that calls its decryptor with the result's bytes, the password and
// the algorithm number, and gives the text: an expression, in C
//   strcrypt_decrypt((const unsigned char *)"\x3a\xbe", 2, "123", 1)
// in Python strcrypt_decrypt(b"\x3a\xbe", "123", 1), in JavaScript
// strcryptDecrypt(new Uint8Array([58,190]), "123", 1). A C result of more than 4,095 bytes is
// longer than the string literals C99 compilers must take: its line declares an array of the
// bytes, named after them, and then calls with it:
//   static const unsigned char strcrypt_bytes_5f2c...[] = {58,190,...}; strcrypt_decrypt(
//   strcrypt_bytes_5f2c..., sizeof strcrypt_bytes_5f2c..., "123", 1)
// The line is ASCII whatever the password, so that it survives any source file's encoding:
// every other byte or character is escaped. C gets the password's GBK bytes; Python its
// characters, which its decryptor encodes in GBK (the bytes when they are not GBK text);
// JavaScript, with no GBK encoder, the GBK bytes unless the password is ASCII.
Text FormatDecryptorCall(DecryptorLanguage language, std::string_view result, const Text& password,
                         CipherKind kind);

}  // namespace strcrypt
