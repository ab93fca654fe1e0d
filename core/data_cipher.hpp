#pragma once

#include "cipher/cipher_kind.hpp"
#include "core/values.hpp"

namespace strcrypt {

// The password cipher whose byte format every printed code line depends on: DES-ECB over the
// length frame under the folded password, or RC4 when `kind` is 2. Neither fails: whatever
// cannot be produced comes back as the empty ByteString.
ByteString EncryptData(const ByteString& data, const Text& password, CipherKind kind = kDesKind);
ByteString DecryptData(const ByteString& data, const Text& password, CipherKind kind = kDesKind);

// The same two for a caller that gives its data up, as the command line does with a large
// input: the work is done in the data's own storage, so that no second copy of it is ever
// held. DES encryption grows the data by at most 11 bytes (capacity reserved for them saves a
// reallocation). Unlike the forms above, these have no working storage of their own, so that
// running out of memory is the value's fatal error here, never an empty result.
ByteString EncryptDataInPlace(Bytes data, const Text& password, CipherKind kind = kDesKind);
ByteString DecryptDataInPlace(Bytes data, const Text& password, CipherKind kind = kDesKind);

}  // namespace strcrypt
