#pragma once

#include <optional>
#include <string_view>

#include "cipher/cipher_kind.hpp"
#include "core/values.hpp"

namespace strcrypt {

// The start of the code line each direction prints: the cipher command of the opposite
// direction, wrapped in the conversion to text.
// "到文本 (解密数据 (" — printed by encryption, decrypts its list.
inline constexpr std::string_view kEncryptCodeLineHead =
    "\xB5\xBD\xCE\xC4\xB1\xBE (\xBD\xE2\xC3\xDC\xCA\xFD\xBE\xDD (";
// "到文本 (加密数据 (" — printed by decryption, encrypts its list.
inline constexpr std::string_view kDecryptCodeLineHead =
    "\xB5\xBD\xCE\xC4\xB1\xBE (\xBC\xD3\xC3\xDC\xCA\xFD\xBE\xDD (";
// What closes the code line after the algorithm digit.
inline constexpr std::string_view kCodeLineTail = " ))";

// Told after every entry of a byte list, so that a window can stay responsive while megabytes
// are written.
class EntryPump {
 public:
  virtual ~EntryPump() = default;
  // False stops the list at once: the bytes being listed may no longer exist, and the list
  // is not touched again.
  virtual bool AfterEntry() = 0;
  // AfterEntry is told after this many entries at a time, and after the last: more than one
  // for a pump that has nothing to do after each, as a call for each of millions of entries
  // costs more than the list itself.
  virtual std::size_t EntriesPerCall() const { return 1; }

 protected:
  EntryPump() = default;
  EntryPump(const EntryPump&) = default;
  EntryPump& operator=(const EntryPump&) = default;
};

// "{12,0,255}": every byte's unsigned value in decimal, no blanks; "{}" for no bytes (and no
// call of the pump). Empty when the pump stopped the list.
std::optional<Text> FormatByteList(std::string_view bytes, EntryPump& pump);
Text FormatByteList(std::string_view bytes);

// head, list, ",", password, ",", the algorithm digit and " ))": the password goes in byte for
// byte, unquoted, as the code lines in the field carry it.
Text FormatCodeLine(std::string_view head, const Text& byte_list, const Text& password,
                    CipherKind kind);
// What follows the list in that line, for a caller that writes the list itself.
Text CodeLineEnd(const Text& password, CipherKind kind);
// head, list and `end` (CodeLineEnd), made of the list's own bytes where their room holds the line
// (a list of random bytes leaves a tenth of it free), so that a window whose list box shows that
// part of the line holds the list once; else copied once.
Text FormatCodeLineAround(std::string_view head, Text byte_list, const Text& end);

}  // namespace strcrypt
