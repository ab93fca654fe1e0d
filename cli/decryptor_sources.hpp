#pragma once

#include <string_view>

namespace strcrypt::cli {

// The decryptors of decryptors/, built into the program (cmake/EmbedDecryptors.cmake), so that
// `strcrypt decryptor` prints the copy the program was built with and needs no file beside it;
// the JavaScript one also as the ES module the build makes of it (cmake/JavaScriptModule.cmake).
extern const std::string_view kCDecryptorSource;
extern const std::string_view kPythonDecryptorSource;
extern const std::string_view kJavaScriptDecryptorSource;
extern const std::string_view kJavaScriptModuleDecryptorSource;

}  // namespace strcrypt::cli
