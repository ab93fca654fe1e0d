#pragma once

#include <windows.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace strcrypt::app::win32 {

// Puts `text` on the clipboard as Unicode text, as WM_COPY of an edit control does.
void CopyToClipboard(HWND owner, std::wstring_view text);

// The clipboard's Unicode text, as WM_PASTE of an edit control takes it; none when it holds none.
std::optional<std::wstring> ClipboardText();

// The clipboard's text, fetched on a thread of its own: another program's clipboard owner may
// take long to hand over megabytes (under Wine the text comes over X, some 90 ms a megabyte),
// and the window answers meanwhile. `message` is posted to `told` once the text is there.
class ClipboardFetch {
 public:
  ClipboardFetch(HWND told, UINT message);
  ~ClipboardFetch();
  ClipboardFetch(const ClipboardFetch&) = delete;
  ClipboardFetch& operator=(const ClipboardFetch&) = delete;

  bool Ready() const;
  // Waits for the text, answering what is sent to this thread meanwhile: the clipboard's owner
  // may be a window of this thread, asked to render the text only now.
  std::optional<std::wstring> Take();

 private:
  struct Result {
    HWND told = nullptr;
    UINT message = 0;
    std::optional<std::wstring> text;
    std::exception_ptr failure;  // out of memory, given to the window's thread
    // Set as the message is posted, which may be handled before the thread has ended.
    std::atomic<bool> done{false};
  };
  static DWORD WINAPI Fetch(void* result);

  std::shared_ptr<Result> result_;  // the thread holds a share: a fetch may be dropped
  HANDLE thread_ = nullptr;
};

}  // namespace strcrypt::app::win32
