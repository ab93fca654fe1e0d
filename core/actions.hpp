#pragma once

#include <cstdint>
#include <string_view>

#include "cipher/cipher_kind.hpp"
#include "core/action_host.hpp"
#include "core/values.hpp"

namespace strcrypt {

// Selection 0 of the algorithm list is DES; anything else, no selection included, is RC4.
CipherKind KindFromSelection(std::int32_t selection);

// Behind the two buttons: run the cipher over WorkBuffer and show the result three ways.
void EncryptAction(ActionHost& host);
void DecryptAction(ActionHost& host);

// The tail both actions share: the result text, then, once its byte list is complete, the
// code line (carrying `password`, the one the cipher used) and the list. An action whose
// buffer a nested action replaced while the list was built stops and writes nothing more:
// the nested action's three boxes stand.
void PublishResult(ActionHost& host, CipherKind kind, std::string_view code_line_head,
                   const Text& password);

}  // namespace strcrypt
