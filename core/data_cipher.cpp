/*
 * Runs DES or RC4 over a whole buffer, or RC4 over pieces. DES encryption writes a frame (header,
 * data, padding), either in separate working storage or in the data's own storage. It enciphers
 * that frame block by block under a schedule built from the folded password. Decryption deciphers
 * the blocks and keeps only the data length the header is accepted for. RC4 needs no frame and
 * runs over a copy or in place. Each check that fails along the way gives the empty ByteString.
 */
#include "core/data_cipher.hpp"

#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "cipher/des.hpp"
#include "cipher/frame.hpp"
#include "cipher/key_fold.hpp"
#include "cipher/rc4.hpp"

namespace strcrypt {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::span<std::uint8_t> AsWritableBytes(Bytes& bytes) {
  return {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()};
}

std::string_view AsView(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The frame the transform runs on. Working storage that cannot be had gives the empty
// result; only the result itself is allocated as a value, where failing is fatal.
std::unique_ptr<std::uint8_t[]> WorkingStorage(std::size_t bytes) {
  // The nothrow form of new yields null instead of throwing, so each caller tests the pointer and
  // returns the empty result.
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]);
}

DesKeySchedule ScheduleFor(const Text& password, DesDirection direction) {
  // The password bytes are folded and turned into a standard key, then scheduled for one
  // direction. Each call builds its own schedule.
  return DesKeySchedule(StandardKeyOf(FoldKey(AsBytes(password.View()))), direction);
}

ByteString Rc4Data(const ByteString& data, const Text& password) {
  Bytes out(data.View());
  Rc4Apply(AsBytes(password.View()), AsWritableBytes(out));
  return ByteString(std::move(out));
}

}  // namespace

ByteString EncryptData(const ByteString& data, const Text& password, CipherKind kind) {
  if (data.IsEmpty()) return {};
  if (SelectsRc4(kind)) return Rc4Data(data, password);

  const auto frame_length = FrameLength(data.View().size());
  // FrameLength gives none when the data is too long to frame, and the result is then empty.
  if (!frame_length) return {};
  const auto work = WorkingStorage(*frame_length);
  if (!work) return {};
  const std::span<std::uint8_t> frame(work.get(), *frame_length);
  WriteFrame(AsBytes(data.View()), frame);
  ScheduleFor(password, DesDirection::kEncipher).ProcessBlocks(frame);
  return ByteString::FromBytes(AsView(frame));
}

ByteString DecryptData(const ByteString& data, const Text& password, CipherKind kind) {
  if (data.IsEmpty()) return {};
  if (SelectsRc4(kind)) return Rc4Data(data, password);

  const std::size_t length = data.View().size();
  // DES deciphers only whole 8-byte blocks. Twenty bytes of input, for instance, give the empty
  // result.
  if (length % 8 != 0) return {};
  const auto work = WorkingStorage(length);
  if (!work) return {};
  const std::span<std::uint8_t> frame(work.get(), length);
  const auto source = AsBytes(data.View());
  std::copy(source.begin(), source.end(), frame.begin());
  ScheduleFor(password, DesDirection::kDecipher).ProcessBlocks(frame);

  // The count is read from the deciphered header. When it is not accepted, the result is empty;
  // otherwise the data starts kFrameHeaderSize bytes in.
  const auto data_length = AcceptedDataLength(frame);
  if (!data_length) return {};
  return ByteString::FromBytes(AsView(frame.subspan(kFrameHeaderSize, *data_length)));
}

ByteString EncryptDataInPlace(Bytes data, const Text& password, CipherKind kind) {
  if (data.empty()) return {};
  if (SelectsRc4(kind)) {
    Rc4Apply(AsBytes(password.View()), AsWritableBytes(data));
    return ByteString(std::move(data));
  }

  const std::size_t data_length = data.size();
  const auto frame_length = FrameLength(data_length);
  if (!frame_length) return {};
  // The data's storage grows to the frame length. FrameInPlace is told how many of those bytes are
  // data.
  data.resize(*frame_length);
  const std::span<std::uint8_t> frame = AsWritableBytes(data);
  FrameInPlace(frame, data_length);
  ScheduleFor(password, DesDirection::kEncipher).ProcessBlocks(frame);
  return ByteString(std::move(data));
}

ByteString DecryptDataInPlace(Bytes data, const Text& password, CipherKind kind) {
  if (data.empty()) return {};
  if (SelectsRc4(kind)) {
    Rc4Apply(AsBytes(password.View()), AsWritableBytes(data));
    return ByteString(std::move(data));
  }

  if (data.size() % 8 != 0) return {};
  const std::span<std::uint8_t> frame = AsWritableBytes(data);
  ScheduleFor(password, DesDirection::kDecipher).ProcessBlocks(frame);
  const auto data_length = AcceptedDataLength(frame);
  if (!data_length) return {};
  // The header is dropped first, then the rest is cut to the accepted length, leaving only the
  // data.
  data.erase(0, kFrameHeaderSize);
  data.resize(*data_length);
  return ByteString(std::move(data));
}

// Successive Apply calls continue one keystream, so the pieces must come in order.
Rc4DataStream::Rc4DataStream(const Text& password) : rc4_(AsBytes(password.View())) {}

void Rc4DataStream::Apply(Bytes& piece) { rc4_.Apply(AsWritableBytes(piece)); }

}  // namespace strcrypt
