/*
 * Reads a stream buffer to its end into one value with spare room behind it, reserving once when
 * the size is known beforehand.
 */
#include "cli/input_bytes.hpp"

#include <algorithm>
#include <array>

#include "core/values.hpp"

namespace strcrypt::cli {

Bytes ReadAll(std::streambuf& in, std::size_t spare, std::size_t limit) {
  Bytes all;
  const std::streamsize coming = in.in_avail();
  // It reserves only when the announced size is within both limit and kLargestByteString, so a
  // huge file takes no storage before it is refused.
  if (coming > 0 && static_cast<std::size_t>(coming) <= std::min(limit, kLargestByteString)) {
    all.reserve(static_cast<std::size_t>(coming) + spare);
  }
  std::array<char, 1 << 16> chunk;
  while (all.size() <= limit) {
    const std::streamsize got = in.sgetn(chunk.data(), chunk.size());
    if (got <= 0) break;
    all.append(chunk.data(), static_cast<std::size_t>(got));
  }
  if (all.capacity() < all.size() + spare) all.reserve(all.size() + spare);
  return all;
}

}  // namespace strcrypt::cli
