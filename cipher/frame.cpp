/*
 * Builds and checks the DES frame. FrameLength sizes it; WriteFrame copies the data in and
 * FrameInPlace shifts data already in the buffer, and both then call FrameAround for the header
 * and the pad. AcceptedDataLength reads a deciphered header back.
 */
#include "cipher/frame.hpp"

#include <algorithm>

namespace strcrypt {

std::optional<std::size_t> FrameLength(std::size_t data_length) {
  if (data_length > kLargestFramedData) return std::nullopt;
  // With 5 bytes, (5 + 11) / 8 * 8 = 16: 4 header, 5 data and 7 pad. With 8 bytes, 19 / 8 * 8 =
  // 16, leaving 4 pad.
  return (data_length + kFrameGrowth) / 8 * 8;
}

namespace {

// The header before the data and the zero pad after it; the data is in place already.
void FrameAround(std::span<std::uint8_t> frame, std::size_t data_length) {
  const auto length = static_cast<std::uint32_t>(data_length);
  for (std::size_t i = 0; i < kFrameHeaderSize; ++i) {
    // Little-endian: byte i takes bits 8i to 8i+7 of the length.
    frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  std::fill(frame.begin() + static_cast<std::ptrdiff_t>(kFrameHeaderSize + data_length),
            frame.end(), std::uint8_t{0});
}

}  // namespace

void WriteFrame(std::span<const std::uint8_t> data, std::span<std::uint8_t> frame) {
  std::copy(data.begin(), data.end(), frame.begin() + kFrameHeaderSize);
  FrameAround(frame, data.size());
}

void FrameInPlace(std::span<std::uint8_t> frame, std::size_t data_length) {
  const auto data_end = frame.begin() + static_cast<std::ptrdiff_t>(data_length);
  // Backwards: the data's new place overlaps its old one.
  std::copy_backward(frame.begin(), data_end, data_end + kFrameHeaderSize);
  FrameAround(frame, data_length);
}

std::optional<std::size_t> AcceptedDataLength(std::span<const std::uint8_t> frame) {
  if (frame.size() < 8) return std::nullopt;
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < kFrameHeaderSize; ++i) raw |= std::uint32_t{frame[i]} << (8 * i);
  const auto header = static_cast<std::int32_t>(raw);
  // Read as signed, so a header with its top bit set is negative and refused like 0.
  if (header < 1) return std::nullopt;
  const auto length = static_cast<std::size_t>(header);
  // This also refuses headers above kLargestFramedData, whose FrameLength is empty.
  if (FrameLength(length) != frame.size()) return std::nullopt;
  return length;
}

}  // namespace strcrypt
