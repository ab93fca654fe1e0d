#include <windows.h>

#include <string>
#include <system_error>

#include "app/executable_folder.hpp"

namespace strcrypt::app {

std::filesystem::path ExecutableFolder() {
  // A path may be longer than MAX_PATH; a full buffer means the path was cut, so try again
  // with twice the room.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      std::error_code ignored;
      return std::filesystem::current_path(ignored);
    }
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace strcrypt::app
