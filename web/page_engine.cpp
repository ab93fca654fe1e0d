// The page's side of the actions: the same actions as the window, run inside the page's worker
// against the values the page sent with the click. Texts arrive and leave as UTF-8 and are GBK
// in between, converted by the same codec as the programs.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "codec/gbk_codec.hpp"
#include "core/action_host.hpp"
#include "core/actions.hpp"
#include "core/control_names.hpp"
#include "core/decryptor_calls.hpp"
#include "core/fatal_error.hpp"
#include "core/line_feeds.hpp"
#include "core/result_reader.hpp"
#include "core/value_memory.hpp"
#include "core/work_buffer.hpp"
#include "web/pasted_messages.hpp"

namespace {

// Entries between two progress reports: often enough for a smooth bar, rare enough that
// posting them costs nothing against the list itself.
constexpr std::uint32_t kEntriesPerReport = 1 << 16;

// The engine's part of an action in stages, as a share of its time measured on megabytes: an
// encryption's conversion of the text to GBK takes some 40 %, its cipher and result text
// 20 %, the list the rest; a decryption has no text to convert, a paste has its list to read.
// The code line and the list box take next to nothing, being the list's bytes.
struct Stages {
  double input_ready;
  double list_from;
};
constexpr Stages kEncryptStages{0.4, 0.6};
constexpr Stages kDecryptStages{0, 0.3};
constexpr Stages kPastedStages{0.4, 0.6};

// clang-format off
// A result goes to the page as the UTF-8 bytes of three pieces, one after the other, which the
// worker copies out at once into one buffer of its own.
EM_JS(void, PageWrite, (const char* element, const char* head, std::size_t head_length,
                        const char* middle, std::size_t middle_length, const char* tail,
                        std::size_t tail_length), {
  Module.onWrite(UTF8ToString(element), head, head_length, middle, middle_length, tail,
                 tail_length);
});
// A result that is a part of one already written: the list inside its code line.
EM_JS(void, PageWritePart, (const char* element, const char* whole, std::size_t at,
                            std::size_t length), {
  Module.onWritePart(UTF8ToString(element), UTF8ToString(whole), at, length);
});
// How much of the engine's part of an action is done, from 0 to 1.
EM_JS(void, PageProgress, (double done), {
  Module.onProgress(done);
});
EM_JS(void, PageError, (const char* chinese, std::size_t chinese_length, const char* english,
                        std::size_t english_length), {
  Module.onError(Module.decodeUtf8(chinese, chinese_length),
                 Module.decodeUtf8(english, english_length));
});
// clang-format on

// The page's element for each box an action writes: the ids its readers and tests know.
const char* PageElement(std::string_view box) {
  if (box == strcrypt::control::kCodeLine) return "result-code";
  if (box == strcrypt::control::kByteList) return "result-list";
  return "result-text";
}

std::string Utf8(std::string_view gbk) {
  return strcrypt::DecodeFromGbk(gbk, "UTF-8").value_or(std::string());
}

// The longest run of ASCII in `gbk` that starts a character: a byte below 0x80 right after
// another one always does (the one before is a character or the end of one), as does the
// first byte. ASCII is already its own UTF-8.
std::string_view LongestAsciiRun(std::string_view gbk) {
  std::string_view longest;
  std::size_t at = 0;
  while (at < gbk.size()) {
    if (static_cast<unsigned char>(gbk[at]) >= 0x80) {
      ++at;
      continue;
    }
    // A byte after a byte above ASCII may be the second half of its character.
    const std::size_t start = at == 0 ? 0 : at + 1;
    std::size_t end = at + 1;
    while (end < gbk.size() && static_cast<unsigned char>(gbk[end]) < 0x80) ++end;
    if (end > start && end - start > longest.size()) longest = gbk.substr(start, end - start);
    at = end;
  }
  return longest;
}

// Writes a GBK text to the page as UTF-8. The list, the code line and the expressions are
// megabytes of ASCII around a few characters that are not (the code line's head, a password):
// that run goes out as it is and only what is around it is converted.
void WriteGbk(const char* element, std::string_view gbk) {
  const std::string_view ascii = LongestAsciiRun(gbk);
  const auto ascii_at = static_cast<std::size_t>(ascii.data() - gbk.data());
  const std::string head = Utf8(gbk.substr(0, ascii.empty() ? gbk.size() : ascii_at));
  const std::string tail =
      ascii.empty() ? std::string() : Utf8(gbk.substr(ascii_at + ascii.size()));
  PageWrite(element, head.data(), head.size(), ascii.data(), ascii.size(), tail.data(),
            tail.size());
}

void ReportError(std::string_view chinese_gbk, std::string_view english) {
  const std::string chinese = Utf8(chinese_gbk);
  PageError(chinese.data(), chinese.size(), english.data(), english.size());
}

// Characters GBK cannot hold become "?", as the desktop's own conversion does for the window.
strcrypt::Text GbkText(std::string_view utf8) {
  return strcrypt::Text::FromBytes(
      strcrypt::EncodeToGbk(utf8, "UTF-8", strcrypt::OnUnencodable::kQuestionMark).bytes);
}

// A text box of the page gives line breaks as LF; the actions take them as the window gives them.
// The GBK has the room of the longer UTF-8 beyond it for the CRs.
std::string GbkBoxBytes(std::string_view utf8) {
  std::string gbk =
      strcrypt::EncodeToGbk(utf8, "UTF-8", strcrypt::OnUnencodable::kQuestionMark).bytes;
  strcrypt::WidenLineFeedsInPlace(gbk);
  return gbk;
}

// Running out of memory ends the action as it ends the window, with the same words; the
// worker then starts a fresh engine.
[[noreturn]] void OutOfMemory(std::int64_t requested_bytes) {
  const std::string message = strcrypt::OutOfMemoryMessage(requested_bytes);
  ReportError(strcrypt::FatalErrorText(message), "");
  std::abort();
}

// The page as the actions see it: the inputs as they were when the button was pressed, the
// results handed on to the worker's script, and progress in place of a window's events (the
// worker's click messages wait in its queue until the action has returned).
class PageHost final : public strcrypt::ActionHost {
 public:
  PageHost(Stages stages, std::int32_t selection, strcrypt::Text input, strcrypt::Text password)
      : stages_(stages),
        selection_(selection),
        input_(std::move(input)),
        password_(std::move(password)) {
    PageProgress(stages_.input_ready);
  }

  strcrypt::Text ReadText(std::string_view box) override {
    // An action reads its input once: it is handed over rather than copied, megabytes less.
    if (box == strcrypt::control::kInput) return std::exchange(input_, strcrypt::Text());
    if (box == strcrypt::control::kPassword) return password_;
    return strcrypt::Text();
  }

  std::int32_t ReadSelection(std::string_view /*list*/) override { return selection_; }

  void WriteText(std::string_view box, strcrypt::Text text) override {
    // The list the code line was made of, still the same bytes in the same place.
    const std::string_view view = text.View();
    const char* const code_line_box = std::exchange(code_line_box_, nullptr);
    if (code_line_box != nullptr && view.data() == code_line_list_.data() &&
        view.size() == code_line_list_.size()) {
      PageWritePart(PageElement(box), code_line_box, code_line_list_at_, view.size());
      return;
    }
    WriteGbk(PageElement(box), text.View());
    if (box == strcrypt::control::kResultText) PageProgress(stages_.list_from);
  }

  // The code line as the page gets it: its list goes out as it is, ASCII already, and the same
  // bytes then serve as the list too, which comes next.
  void WriteCodeLineParts(std::string_view box, std::string_view head, const strcrypt::Text& list,
                          const strcrypt::Text& end) override {
    const std::string head_utf8 = Utf8(head);
    const std::string end_utf8 = Utf8(end.View());
    PageWrite(PageElement(box), head_utf8.data(), head_utf8.size(), list.View().data(),
              list.View().size(), end_utf8.data(), end_utf8.size());
    code_line_list_ = list.View();
    code_line_list_at_ = head_utf8.size();
    code_line_box_ = PageElement(box);
  }

  // A closed page ends its worker with it: while an action runs, the page is there.
  void RequireWindow() override {}

  // No event can come during an action: the list tells only its progress, now and then.
  std::size_t ListEntriesPerEvents() const override { return kEntriesPerReport; }

  void ProcessEvents() override {
    if (entries_ == 0) total_ = static_cast<double>(strcrypt::WorkBuffer().View().size());
    entries_ += kEntriesPerReport;
    PageProgress(stages_.list_from +
                 (1 - stages_.list_from) * std::min(1.0, static_cast<double>(entries_) / total_));
  }

 private:
  Stages stages_;
  std::int32_t selection_;
  strcrypt::Text input_;
  strcrypt::Text password_;
  std::string_view code_line_list_;
  std::size_t code_line_list_at_ = 0;
  const char* code_line_box_ = nullptr;
  double total_ = 0;
  std::size_t entries_ = 0;
};

std::string_view View(const char* bytes, std::size_t length) { return {bytes, length}; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void strcrypt_start() { strcrypt::SetOutOfMemoryHandler(OutOfMemory, 1); }

// The two buttons. `selection` is the algorithm list's index; texts are UTF-8.
// The text is the engine's to free (malloc'd by the worker): it goes as soon as it is converted.
EMSCRIPTEN_KEEPALIVE void strcrypt_encrypt(std::int32_t selection, char* text,
                                           std::size_t text_length, const char* password,
                                           std::size_t password_length) {
  const std::string gbk = GbkBoxBytes(View(text, text_length));
  // Freed before the text is made of the GBK, which then takes the memory the UTF-8 had:
  // memory the engine has used before costs the browser far less than new memory.
  std::free(text);
  PageHost host(kEncryptStages, selection, strcrypt::Text::FromBytes(gbk),
                GbkText(View(password, password_length)));
  strcrypt::EncryptAction(host);
}

EMSCRIPTEN_KEEPALIVE void strcrypt_decrypt(std::int32_t selection, const char* password,
                                           std::size_t password_length) {
  PageHost host(kDecryptStages, selection, strcrypt::Text(),
                GbkText(View(password, password_length)));
  strcrypt::DecryptAction(host);
}

// A pasted byte list or code line, read as `strcrypt decrypt` reads it.
EMSCRIPTEN_KEEPALIVE void strcrypt_decrypt_pasted(std::int32_t selection, const char* pasted,
                                                  std::size_t pasted_length,
                                                  const char* page_password,
                                                  std::size_t page_password_length) {
  // Conversion must not alter a pasted line: "?" in place of a character would change it.
  const strcrypt::GbkEncoding gbk =
      strcrypt::EncodeToGbk(View(pasted, pasted_length), "UTF-8", strcrypt::OnUnencodable::kFail);
  if (gbk.error) {
    ReportError(strcrypt::web::ChineseUnencodable(gbk.error->position),
                "character " + std::to_string(gbk.error->position) +
                    " of the pasted input has no GBK form");
    return;
  }
  strcrypt::ParseOutcome parsed = strcrypt::ParseListOrCodeLine(gbk.bytes);
  if (const auto* error = std::get_if<strcrypt::ParseError>(&parsed)) {
    // The English message quotes the pasted input in GBK.
    ReportError(strcrypt::web::ChineseParseError(*error),
                strcrypt::DecodeFromGbk(error->message, "UTF-8").value_or(""));
    return;
  }
  PageHost host(kPastedStages, selection, strcrypt::Text(),
                GbkText(View(page_password, page_password_length)));
  strcrypt::DecryptPastedAction(host, std::get<strcrypt::ParsedResult>(std::move(parsed)));
}

// The expression that gives the last encryption's text back in another language ("c",
// "python", "javascript"), made from the work buffer that encryption left with its algorithm
// index and password: the expression `strcrypt encrypt -f LANGUAGE` prints.
EMSCRIPTEN_KEEPALIVE void strcrypt_decryptor_call(const char* language, std::size_t language_length,
                                                  std::int32_t selection, const char* password,
                                                  std::size_t password_length) {
  const std::optional<strcrypt::DecryptorLanguage> named =
      strcrypt::DecryptorLanguageNamed(View(language, language_length));
  if (!named) return;
  const strcrypt::Text call = strcrypt::FormatDecryptorCall(
      *named, strcrypt::WorkBuffer().View(), GbkText(View(password, password_length)),
      strcrypt::KindFromSelection(selection));
  // ASCII whatever the password, so already the UTF-8 the page takes.
  PageWrite("result-call", call.View().data(), call.View().size(), nullptr, 0, nullptr, 0);
}

// A failure outside the engine's own code (the worker's memory running out), told as the
// window tells a fatal error.
EMSCRIPTEN_KEEPALIVE void strcrypt_report_failure(const char* message, std::size_t length) {
  ReportError(strcrypt::FatalErrorText(GbkText(View(message, length)).View()),
              View(message, length));
}

// WorkBuffer outlives the engine's memory, which only a fresh engine gives back: the worker
// takes the buffer from the old engine and hands it to the new one.
EMSCRIPTEN_KEEPALIVE const char* strcrypt_work_buffer() {
  return strcrypt::WorkBuffer().View().data();
}

EMSCRIPTEN_KEEPALIVE std::size_t strcrypt_work_buffer_size() {
  return strcrypt::WorkBuffer().View().size();
}

EMSCRIPTEN_KEEPALIVE void strcrypt_restore_work_buffer(const char* bytes, std::size_t length) {
  strcrypt::ReplaceWorkBuffer(strcrypt::ByteString::FromBytes(View(bytes, length)));
}

}  // extern "C"
