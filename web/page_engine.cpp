// The page's side of the actions: the same EncryptAction and DecryptAction as the window,
// run inside the page's worker against the values the page sent with the click. Texts arrive
// and leave as UTF-8 and are GBK in between, converted by the same codec as the programs.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "codec/gbk_codec.hpp"
#include "core/action_host.hpp"
#include "core/actions.hpp"
#include "core/control_names.hpp"
#include "core/data_cipher.hpp"
#include "core/decryptor_calls.hpp"
#include "core/result_formats.hpp"
#include "core/result_reader.hpp"
#include "core/work_buffer.hpp"

namespace {

// The result boxes as the page numbers them (page_worker.js knows the same numbers).
enum class ResultBox : int { kText = 0, kCodeLine = 1, kByteList = 2, kDecryptorCall = 3 };

// Entries between two progress reports: often enough for a smooth bar, rare enough that
// posting them costs nothing against the list itself.
constexpr std::uint32_t kEntriesPerReport = 1 << 16;

// clang-format off
EM_JS(void, PageWrite, (int box, const char* utf8, std::size_t length), {
  Module.onWrite(box, Module.decodeUtf8(utf8, length));
});
EM_JS(void, PageProgress, (double done, double total), {
  Module.onProgress(done, total);
});
EM_JS(void, PageError, (const char* utf8, std::size_t length), {
  Module.onError(Module.decodeUtf8(utf8, length));
});
// clang-format on

// Characters GBK cannot hold become "?", as the desktop's own conversion does for the window.
strcrypt::Text GbkText(std::string_view utf8) {
  return strcrypt::Text::FromBytes(
      strcrypt::EncodeToGbk(utf8, "UTF-8", strcrypt::OnUnencodable::kQuestionMark).bytes);
}

std::string Utf8(std::string_view gbk) {
  return strcrypt::DecodeFromGbk(gbk, "UTF-8").value_or(std::string());
}

// The page as the actions see it: the inputs as they were when the button was pressed, the
// results handed on to the worker's script, and progress in place of a window's events (the
// worker's click messages wait in its queue until the action has returned).
class PageHost final : public strcrypt::ActionHost {
 public:
  PageHost(std::int32_t selection, strcrypt::Text input, strcrypt::Text password)
      : selection_(selection), input_(std::move(input)), password_(std::move(password)) {}

  strcrypt::Text ReadText(std::string_view box) override {
    if (box == strcrypt::control::kInput) return input_;
    if (box == strcrypt::control::kPassword) return password_;
    return strcrypt::Text();
  }

  std::int32_t ReadSelection(std::string_view /*list*/) override { return selection_; }

  void WriteText(std::string_view box, const strcrypt::Text& text) override {
    const std::string utf8 = Utf8(text.View());
    PageWrite(static_cast<int>(BoxNumber(box)), utf8.data(), utf8.size());
  }

  // A closed page ends its worker with it: while an action runs, the page is there.
  void RequireWindow() override {}

  void ProcessEvents() override {
    if (entries_ == 0) total_ = static_cast<double>(strcrypt::WorkBuffer().View().size());
    if (++entries_ % kEntriesPerReport == 0) PageProgress(entries_, total_);
  }

 private:
  static ResultBox BoxNumber(std::string_view box) {
    if (box == strcrypt::control::kCodeLine) return ResultBox::kCodeLine;
    if (box == strcrypt::control::kByteList) return ResultBox::kByteList;
    return ResultBox::kText;
  }

  std::int32_t selection_;
  strcrypt::Text input_;
  strcrypt::Text password_;
  double total_ = 0;
  std::uint32_t entries_ = 0;
};

std::string_view View(const char* bytes, std::size_t length) { return {bytes, length}; }

}  // namespace

extern "C" {

// The two buttons. `selection` is the algorithm list's index; texts are UTF-8 with CR LF line
// breaks, as the window's boxes give them.
EMSCRIPTEN_KEEPALIVE void strcrypt_encrypt(std::int32_t selection, const char* text,
                                           std::size_t text_length, const char* password,
                                           std::size_t password_length) {
  PageHost host(selection, GbkText(View(text, text_length)),
                GbkText(View(password, password_length)));
  strcrypt::EncryptAction(host);
}

EMSCRIPTEN_KEEPALIVE void strcrypt_decrypt(std::int32_t selection, const char* password,
                                           std::size_t password_length) {
  PageHost host(selection, strcrypt::Text(), GbkText(View(password, password_length)));
  strcrypt::DecryptAction(host);
}

// A pasted byte list or code line, read as `strcrypt decrypt` reads it: a code line brings its
// own password and algorithm, a bare list takes the page's. The outcome replaces the work
// buffer and is shown like any decryption, so that the buttons go on from there.
EMSCRIPTEN_KEEPALIVE void strcrypt_decrypt_pasted(std::int32_t selection, const char* pasted,
                                                  std::size_t pasted_length,
                                                  const char* page_password,
                                                  std::size_t page_password_length) {
  // Conversion must not alter a pasted line: "?" in place of a character would change it.
  const strcrypt::GbkEncoding gbk =
      strcrypt::EncodeToGbk(View(pasted, pasted_length), "UTF-8", strcrypt::OnUnencodable::kFail);
  if (gbk.error) {
    const std::string message =
        "character " + std::to_string(gbk.error->position) + " of the pasted input has no GBK form";
    PageError(message.data(), message.size());
    return;
  }
  const strcrypt::ParseOutcome parsed = strcrypt::ParseListOrCodeLine(gbk.bytes);
  if (const auto* error = std::get_if<strcrypt::ParseError>(&parsed)) {
    PageError(error->message.data(), error->message.size());
    return;
  }
  const auto& input = std::get<strcrypt::ParsedResult>(parsed);
  const strcrypt::CipherKind kind = input.kind.value_or(strcrypt::KindFromSelection(selection));
  const strcrypt::Text password =
      input.password.value_or(GbkText(View(page_password, page_password_length)));
  strcrypt::ReplaceWorkBuffer(strcrypt::DecryptData(input.data, password, kind));
  PageHost host(selection, strcrypt::Text(), password);
  strcrypt::PublishResult(host, kind, strcrypt::kDecryptCodeLineHead, password);
}

// The expression that gives the encrypted text back in another language (0 C, 1 Python,
// 2 JavaScript), for the work buffer as the encryption with this algorithm index and password
// left it: the same expression as `strcrypt encrypt -f LANGUAGE` prints.
EMSCRIPTEN_KEEPALIVE void strcrypt_decryptor_call(std::int32_t language, std::int32_t selection,
                                                  const char* password,
                                                  std::size_t password_length) {
  const strcrypt::DecryptorLanguage languages[] = {strcrypt::DecryptorLanguage::kC,
                                                   strcrypt::DecryptorLanguage::kPython,
                                                   strcrypt::DecryptorLanguage::kJavaScript};
  if (language < 0 || language > 2) return;
  const strcrypt::Text call = strcrypt::FormatDecryptorCall(
      languages[language], strcrypt::WorkBuffer().View(), GbkText(View(password, password_length)),
      strcrypt::KindFromSelection(selection));
  PageWrite(static_cast<int>(ResultBox::kDecryptorCall), call.View().data(), call.View().size());
}

}  // extern "C"
