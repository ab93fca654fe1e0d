/*
 * Tests the frame of a cipher's input: a four-byte little-endian length, the data, then zero pad
 * up to a multiple of eight. FrameLength gives the size, WriteFrame fills a buffer from a copy,
 * FrameInPlace builds the same frame over data already in the buffer, and AcceptedDataLength reads
 * a header back.
 */
#include "cipher/frame.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace strcrypt {
namespace {

TEST(Frame, LengthIsTheNextMultipleOfEightAfterTheHeader) {
  // 1+4 = 5 rounds up to 8, 5+4 = 9 rounds up to 16, and 100+4 = 104 is already a multiple of
  // eight.
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 8},   {4, 8},   {5, 16},  {8, 16},
                                                       {12, 16}, {13, 24}, {20, 24}, {100, 104}};
  for (const auto& [data_length, frame_length] : cases) {
    EXPECT_EQ(FrameLength(data_length), frame_length) << data_length;
  }
}

TEST(Frame, LengthThatASigned32BitCountCannotCarryHasNoFrame) {
  constexpr std::size_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(FrameLength(kMax - 11), kMax - 7);  // 2147483636 + 4 is a multiple of 8
  // (kMax-10)+4 = 2147483641 would round up to 2147483648, which is above the signed 32-bit
  // maximum, so there is no frame.
  EXPECT_EQ(FrameLength(kMax - 10), std::nullopt);
  EXPECT_EQ(FrameLength(kMax), std::nullopt);
}

TEST(Frame, WritesLittleEndianLengthDataAndZeroPad) {
  const std::vector<std::uint8_t> data(258, 0xEE);
  std::vector<std::uint8_t> frame(*FrameLength(data.size()), 0xFF);
  // The frame buffer is pre-filled with 0xFF, so the zero pad and header seen afterwards must come
  // from WriteFrame.
  WriteFrame(data, frame);
  EXPECT_EQ(frame.size(), 264U);
  // 258 is 0x0102, so the header is 02 01 00 00 with the low byte first.
  EXPECT_EQ((std::vector<std::uint8_t>(frame.begin(), frame.begin() + 4)),
            (std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0x00}));
  EXPECT_EQ(frame[4], 0xEE);
  EXPECT_EQ(frame[261], 0xEE);
  // 4 header bytes plus 258 data bytes end at 262, leaving two pad bytes up to 264.
  EXPECT_EQ((std::vector<std::uint8_t>(frame.begin() + 262, frame.end())),
            (std::vector<std::uint8_t>{0, 0}));
}

TEST(Frame, BuiltInPlaceEqualsWrittenFromACopy) {
  // Lengths 0 to 40 cover empty data and every position of the data's end within an eight-byte
  // step.
  for (std::size_t length = 0; length <= 40; ++length) {
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
    std::vector<std::uint8_t> written(*FrameLength(length), 0xFF);
    WriteFrame(data, written);
    std::vector<std::uint8_t> in_place = data;
    in_place.resize(written.size(), 0xFF);  // whatever follows the data must become the pad
    FrameInPlace(in_place, length);
    EXPECT_EQ(in_place, written) << length;
  }
}

// Builds a frame of `length` bytes whose first four bytes are `header` in little-endian order; the
// 0x5A fill stands in for data and pad.
std::vector<std::uint8_t> FrameWithHeader(std::int32_t header, std::size_t length) {
  std::vector<std::uint8_t> frame(length, 0x5A);  // non-zero pad must not matter
  const auto raw = static_cast<std::uint32_t>(header);
  for (std::size_t i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(raw >> (8 * i));
  return frame;
}

// A header is accepted only when FrameLength of it equals the frame's length: 1 to 4 in 8 bytes, 5
// to 12 in 16, and 93 to 100 in 104; zero and negative headers are refused.
TEST(Frame, AcceptsExactlyTheHeadersEncryptionCanWrite) {
  struct Case {
    std::int32_t header;
    std::size_t frame_length;
    bool accepted;
  };
  const Case cases[] = {
      {1, 8, true},      {4, 8, true},
      {5, 8, false},     {0, 8, false},
      {-1, 8, false},    {5, 16, true},
      {12, 16, true},    {4, 16, false},
      {13, 16, false},   {93, 104, true},
      {100, 104, true},  {92, 104, false},
      {101, 104, false}, {std::numeric_limits<std::int32_t>::min(), 8, false},
  };
  for (const Case& c : cases) {
    const auto accepted = AcceptedDataLength(FrameWithHeader(c.header, c.frame_length));
    EXPECT_EQ(accepted.has_value(), c.accepted) << c.header << " in " << c.frame_length;
    if (c.accepted) {
      // An accepted header comes back as the data length itself.
      EXPECT_EQ(*accepted, static_cast<std::size_t>(c.header));
    }
  }
}

}  // namespace
}  // namespace strcrypt
