#pragma once

#include <string_view>

namespace strcrypt::cli {

// The decryptors of decryptors/, built into the program (cmake/EmbedDecryptors.cmake), so that
// `strcrypt decryptor` prints the copy the program was built with and needs no file beside it.
extern const std::string_view kCDecryptorSource;
extern const std::string_view kPythonDecryptorSource;
extern const std::string_view kJavaScriptDecryptorSource;

}  // namespace strcrypt::cli
