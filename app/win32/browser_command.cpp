#include "app/win32/browser_command.hpp"

namespace strcrypt::app::win32 {

std::optional<std::wstring> BrowserCommandLine(std::wstring_view registered_command,
                                               std::wstring_view target) {
  // The browser is given the address without quotes, so a quoted placeholder goes with its
  // quotes; a bare one goes alone; a command without one is kept whole.
  std::wstring_view head = registered_command;
  if (const std::size_t quoted = head.find(L"\"%1\""); quoted != std::wstring_view::npos) {
    head = head.substr(0, quoted);
  } else if (const std::size_t bare = head.find(L"%1"); bare != std::wstring_view::npos) {
    head = head.substr(0, bare);
  }
  if (head.size() + 1 + target.size() + 1 > kCommandLineCapacity) return std::nullopt;
  std::wstring line;
  line.reserve(head.size() + 1 + target.size());
  line.append(head).append(1, L' ').append(target);
  return line;
}

}  // namespace strcrypt::app::win32
