#include <algorithm>
#include <cctype>
#include <string>

#include "codec/gbk_codec.hpp"

namespace strcrypt {

bool IsGbkName(std::string_view encoding) {
  std::string upper(encoding);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "GBK" || upper == "CP936" || upper == "MS936" || upper == "WINDOWS-936";
}

}  // namespace strcrypt
