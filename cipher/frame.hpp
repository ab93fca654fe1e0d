#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace strcrypt {

// The DES frame: a 4-byte little-endian signed length, the data, and zero bytes up to the
// next multiple of 8.
inline constexpr std::size_t kFrameHeaderSize = 4;

// The most bytes a frame grows its data by: the header and up to 7 pad bytes.
inline constexpr std::size_t kFrameGrowth = kFrameHeaderSize + 7;

// The most data a frame can carry: a larger frame would not fit the signed 32-bit count.
inline constexpr std::size_t kLargestFramedData =
    std::size_t{std::numeric_limits<std::int32_t>::max()} - kFrameGrowth;

// The frame length for `data_length` bytes of data; none above kLargestFramedData.
std::optional<std::size_t> FrameLength(std::size_t data_length);

// Writes the frame of `data` into `frame`, whose size must be FrameLength(data.size()).
void WriteFrame(std::span<const std::uint8_t> data, std::span<std::uint8_t> frame);

// The same frame built where the data already is: the first `data_length` bytes of `frame`
// move up behind the header. `frame.size()` must be FrameLength(data_length).
void FrameInPlace(std::span<std::uint8_t> frame, std::size_t data_length);

// The data length that the deciphered `frame` announces, when the
// header is one that encryption can have written: at least 1, and a frame of exactly that
// length. The pad bytes are not looked at.
std::optional<std::size_t> AcceptedDataLength(std::span<const std::uint8_t> frame);

}  // namespace strcrypt
