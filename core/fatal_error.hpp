#pragma once

#include <string>
#include <string_view>

namespace strcrypt {

// What a fatal error says, wherever it is shown (the window's box, the web page), as GBK:
// "运行时出错!", two line breaks, and the message after "错误信息：" when there is one.
std::string FatalErrorText(std::string_view message);

}  // namespace strcrypt
