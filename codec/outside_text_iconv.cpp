// The outside encodings through glibc's iconv.
#include <iconv.h>

#include <cerrno>

#include "codec/outside_text.hpp"
#include "codec/utf8.hpp"

namespace strcrypt {
namespace {

// No character of the encodings on the list is longer.
constexpr std::size_t kLongestCharacter = 4;

// Converts what it can of `in`, appending to `out`; returns 0 when everything went, else the
// errno of the stop (EILSEQ: an invalid or unconvertible character; EINVAL: one cut at the
// end). `in` is left at the stop.
int Convert(iconv_t handle, std::string_view& in, std::string& out) {
  char* source = const_cast<char*>(in.data());
  std::size_t source_left = in.size();
  int stop = 0;
  char buffer[4096];
  while (source_left > 0) {
    char* target = buffer;
    std::size_t target_left = sizeof buffer;
    const std::size_t result = iconv(handle, &source, &source_left, &target, &target_left);
    out.append(buffer, static_cast<std::size_t>(target - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      stop = errno;
      break;
    }
  }
  in.remove_prefix(in.size() - source_left);
  return stop;
}

}  // namespace

struct OutsideText::System {
  iconv_t handle;
  std::string cut;            // to UTF-8: the start of a character the last piece cut
  std::string question_mark;  // from UTF-8: "?" in the encoding
};

OutsideText::OutsideText(const OutsideEncoding& encoding, Direction direction) {
  const bool to_utf8 = direction == Direction::kToUtf8;
  const iconv_t handle =
      to_utf8 ? iconv_open("UTF-8", encoding.iconv_name) : iconv_open(encoding.iconv_name, "UTF-8");
  if (handle == reinterpret_cast<iconv_t>(-1)) return;
  system_ = std::make_unique<System>(System{handle, {}, {}});
  if (!to_utf8) {
    std::string_view mark = "?";
    if (Convert(handle, mark, system_->question_mark) != 0) system_->question_mark.assign(1, '?');
  }
}

OutsideText::~OutsideText() {
  if (system_) iconv_close(system_->handle);
}

bool OutsideText::ToUtf8(std::string_view text, std::string& utf8) {
  std::string& cut = system_->cut;
  if (!cut.empty()) {
    // The cut character, completed with the first bytes of this piece.
    std::string joined = cut;
    joined.append(text.substr(0, kLongestCharacter));
    std::string_view rest = joined;
    const int stop = Convert(system_->handle, rest, utf8);
    const std::size_t used = joined.size() - rest.size();
    if (stop == EILSEQ || (used < cut.size() && joined.size() - cut.size() < text.size())) {
      return false;
    }
    if (used < cut.size()) {  // this piece is too short to complete it
      cut = joined;
      return true;
    }
    text.remove_prefix(used - cut.size());
    cut.clear();
  }
  const int stop = Convert(system_->handle, text, utf8);
  if (stop == EINVAL) cut.assign(text);
  return stop == 0 || stop == EINVAL;
}

bool OutsideText::IsComplete() const { return system_->cut.empty(); }

void OutsideText::FromUtf8(std::string_view utf8, std::string& out) {
  while (Convert(system_->handle, utf8, out) != 0) {
    out += system_->question_mark;
    // The text comes from the program, whole characters of valid UTF-8.
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8.front()));
    utf8.remove_prefix(std::min(utf8.size(), std::max<std::size_t>(length, 1)));
  }
}

}  // namespace strcrypt
