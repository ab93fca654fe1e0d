#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

#include "core/values.hpp"

namespace strcrypt::app::qt {

// The window's side of the GBK boundary. Going in, characters GBK cannot hold become "?",
// as the desktop's own ANSI conversion does, and line breaks become CR LF; going out, bytes
// that are not GBK show as the replacement character and CR LF becomes a plain line break.
Text ToGbkText(QStringView text);
QString FromGbk(std::string_view gbk);

// The same way in for a text that comes in pieces of whole characters, such as a box's
// paragraphs: the bytes go straight into room set aside once, so that reading megabytes writes
// no memory but the result's. A carriage return at the end of one piece and a line feed at the
// start of the next are one line break, and a zero character ends the text, whatever pieces follow.
class GbkTextBuilder {
 public:
  // `units`: the text's length in UTF-16 units, or near it: a guess only sets the room aside.
  explicit GbkTextBuilder(qsizetype units);
  void Append(QStringView piece);
  void AppendLineBreak() { Append(u"\n"); }
  Text Build() &&;

 private:
  void Convert(QStringView run);

  TextBuilder bytes_;
  std::size_t size_ = 0;
  bool after_cr_ = false;
  bool ended_ = false;
};

}  // namespace strcrypt::app::qt
