#include "app/gbk_text_builder.hpp"

#include "codec/utf16.hpp"

namespace strcrypt::app {

GbkTextBuilder::GbkTextBuilder(std::size_t units) {
  // Two bytes a unit at most: a character of the basic plane, or a line feed made CR LF.
  bytes_.Reserve(2 * units);
}

void GbkTextBuilder::Append(std::u16string_view piece) {
  while (!ended_ && !piece.empty()) {
    const std::size_t run = piece.find_first_of(std::u16string_view(u"\n\0", 2));
    Convert(piece.substr(0, run));
    if (run == std::u16string_view::npos) return;
    if (piece[run] == u'\0') {
      ended_ = true;  // a Text ends at a zero byte
      return;
    }
    if (!after_cr_) bytes_.Append('\r');
    bytes_.Append('\n');
    after_cr_ = false;
    piece.remove_prefix(run + 1);
  }
}

void GbkTextBuilder::Convert(std::u16string_view run) {
  if (run.empty()) return;
  const std::size_t before = bytes_.Size();
  char* const at = bytes_.Extend(2 * run.size());
  const Utf16ToGbk written = WriteUtf16AsGbk(run, at, OnUnencodable::kQuestionMark);
  bytes_.Truncate(before + static_cast<std::size_t>(written.end - at));
  after_cr_ = run.back() == u'\r';
}

Text GbkTextBuilder::Build() && { return std::move(bytes_).Build(); }

Text GbkTextOf(std::u16string_view text) {
  GbkTextBuilder gbk(text.size());
  gbk.Append(text);
  return std::move(gbk).Build();
}

}  // namespace strcrypt::app
