#pragma once

#include <string>
#include <string_view>

namespace strcrypt::test {

// A byte list written here, independently of the program's own formatting, to compare the
// window's boxes with.
inline std::string IndependentByteList(std::string_view bytes) {
  std::string list = "{";
  for (const char byte : bytes) list += std::to_string(static_cast<unsigned char>(byte)) + ",";
  if (list.size() > 1) list.pop_back();
  return list + "}";
}

}  // namespace strcrypt::test
