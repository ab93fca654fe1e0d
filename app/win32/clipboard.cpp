/*
 * Copies wide text to and reads it from the Windows clipboard, and also reads it on a worker
 * thread. ClipboardFetch starts a thread that runs ClipboardText, stores the text or the thrown
 * exception in a shared Result, marks it done and posts `message` to `told`. Ready polls that
 * mark; Take waits for the thread, then gives the text or rethrows.
 */
#include "app/win32/clipboard.hpp"

#include <algorithm>
#include <utility>

namespace strcrypt::app::win32 {

void CopyToClipboard(HWND owner, std::wstring_view text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return;
  auto* target = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), target);
  target[text.size()] = L'\0';
  GlobalUnlock(memory);
  if (OpenClipboard(owner) == FALSE) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  // On success the clipboard owns the block; only on failure is it freed here.
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

std::optional<std::wstring> ClipboardText() {
  std::optional<std::wstring> text;
  if (OpenClipboard(nullptr) == FALSE) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data)); units != nullptr) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

ClipboardFetch::ClipboardFetch(HWND told, UINT message) : result_(std::make_shared<Result>()) {
  result_->told = told;
  result_->message = message;
  // The thread gets its own heap copy of the shared pointer, so the Result outlives this object if
  // it is destroyed first; where no thread starts, Fetch runs here at once and the result is ready
  // on return.
  auto share = std::make_unique<std::shared_ptr<Result>>(result_);
  thread_ = CreateThread(nullptr, 0, Fetch, share.get(), 0, nullptr);
  if (thread_ != nullptr) {
    share.release();  // the thread's now
  } else {
    Fetch(share.release());
  }
}

ClipboardFetch::~ClipboardFetch() {
  if (thread_ != nullptr) CloseHandle(thread_);
}

DWORD WINAPI ClipboardFetch::Fetch(void* result) {
  const std::unique_ptr<std::shared_ptr<Result>> share(
      static_cast<std::shared_ptr<Result>*>(result));
  Result& fetched = **share;
  try {
    fetched.text = ClipboardText();
  } catch (...) {
    fetched.failure = std::current_exception();
  }
  fetched.done = true;
  PostMessageW(fetched.told, fetched.message, 0, 0);
  return 0;
}

bool ClipboardFetch::Ready() const { return result_->done; }

std::optional<std::wstring> ClipboardFetch::Take() {
  if (thread_ != nullptr) {
    // While waiting, messages sent to this thread are still handled, so a clipboard owner on this
    // thread that is asked to render its data can answer instead of both sides waiting on each
    // other.
    while (MsgWaitForMultipleObjects(1, &thread_, FALSE, INFINITE, QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }
  if (result_->failure) std::rethrow_exception(result_->failure);
  return std::move(result_->text);
}

}  // namespace strcrypt::app::win32
