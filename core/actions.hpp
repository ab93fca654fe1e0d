#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cipher/cipher_kind.hpp"
#include "core/action_host.hpp"
#include "core/result_reader.hpp"
#include "core/values.hpp"

namespace strcrypt {

// Selection 0 of the algorithm list is DES; anything else, no selection included, is RC4.
CipherKind KindFromSelection(std::int32_t selection);

// Behind the two buttons: run the cipher over WorkBuffer and show the result three ways.
void EncryptAction(ActionHost& host);
void DecryptAction(ActionHost& host);

// The algorithm a pasted byte list or code line is decrypted with: one chosen for this input
// outright comes first, then the one its code line carries, then `otherwise`.
CipherKind PastedKind(const ParsedResult& pasted, std::optional<CipherKind> chosen,
                      CipherKind otherwise);

// The third action, beside the two buttons: a pasted byte list or code line, already read,
// decrypted into WorkBuffer and shown like any decryption, so that the buttons go on from there.
// A code line brings the password and the algorithm it was made with; a bare list takes the
// host's.
void DecryptPastedAction(ActionHost& host, ParsedResult pasted);

// The tail all actions share: the result text, then, once its byte list is complete, the
// code line (carrying `password`, the one the cipher used) and the list. An action whose
// buffer a nested action replaced while the list was built stops and writes nothing more:
// the nested action's three boxes stand.
void PublishResult(ActionHost& host, CipherKind kind, std::string_view code_line_head,
                   const Text& password);

}  // namespace strcrypt
