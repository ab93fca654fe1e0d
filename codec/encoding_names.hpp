#pragma once

#include <string_view>

namespace strcrypt {

// An outside encoding other than UTF-8 and GBK, as each system's converter knows it.
struct OutsideEncoding {
  const char* iconv_name;
  unsigned code_page;
};

bool IsUtf8Name(std::string_view encoding);

// The outside encoding `encoding` names; nullptr for UTF-8, GBK and names not on the list.
const OutsideEncoding* FindOutsideEncoding(std::string_view encoding);

}  // namespace strcrypt
