#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

#include "core/values.hpp"

namespace strcrypt::app::qt {

// The window's side of the GBK boundary. Going in as GbkTextBuilder takes a text; going out,
// bytes that are not GBK show as the replacement character and CR LF becomes a plain line
// break.
Text ToGbkText(QStringView text);
QString FromGbk(std::string_view gbk);

// A view of `text` as the window's side of the boundary takes it in (gbk_text_builder.hpp).
inline std::u16string_view Utf16Of(QStringView text) {
  return {text.utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace strcrypt::app::qt
