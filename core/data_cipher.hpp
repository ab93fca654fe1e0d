#pragma once

#include <cstddef>

#include "cipher/cipher_kind.hpp"
#include "cipher/frame.hpp"
#include "cipher/rc4.hpp"
#include "core/values.hpp"

namespace strcrypt {

// The password cipher whose byte format every printed code line depends on: DES-ECB over the
// length frame under the folded password, or RC4 when `kind` is 2. Neither fails: whatever
// cannot be produced comes back as the empty ByteString.
ByteString EncryptData(const ByteString& data, const Text& password, CipherKind kind = kDesKind);
ByteString DecryptData(const ByteString& data, const Text& password, CipherKind kind = kDesKind);

// The most data each algorithm encrypts: DES frames its data with a signed 32-bit count, RC4
// gives back as many bytes as it takes. A larger input gives the empty ByteString.
constexpr std::size_t LargestData(CipherKind kind) {
  return SelectsRc4(kind) ? kLargestByteString : kLargestFramedData;
}

// The most bytes DES encryption adds to its data (the frame's header and padding).
inline constexpr std::size_t kLargestGrowth = kFrameGrowth;

// The same two for a caller that gives its data up, as the command line does with a large
// input: the work is done in the data's own storage, so that no second copy of it is ever
// held. Capacity reserved for kLargestGrowth more bytes saves a reallocation. Unlike the forms
// above, these have no working storage of their own, so that running out of memory is the value's
// fatal error here, never an empty result.
ByteString EncryptDataInPlace(Bytes data, const Text& password, CipherKind kind = kDesKind);
ByteString DecryptDataInPlace(Bytes data, const Text& password, CipherKind kind = kDesKind);

// RC4 in either direction over data that comes in pieces, for a caller that writes each
// piece's result before it reads the next, as the command line does: RC4 adds no frame, so the
// pieces encrypted in order, each where it is, give the bytes EncryptData gives for the whole.
class Rc4DataStream {
 public:
  explicit Rc4DataStream(const Text& password);

  void Apply(Bytes& piece);

 private:
  Rc4Stream rc4_;
};

}  // namespace strcrypt
