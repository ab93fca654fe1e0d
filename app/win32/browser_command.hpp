#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strcrypt::app::win32 {

// Room for the registry's .htm file type and its open command, terminating zero included.
inline constexpr std::size_t kRegistryValueCapacity = 260;
// Room for the command line that opens the link in the browser, terminating zero included.
inline constexpr std::size_t kCommandLineCapacity = 520;

// The command line that opens `target` with the browser registered for .htm files, made from
// that registration's open command: everything before its "%1" (before the opening quote of a
// "%1" that stands in quotes), a blank, and the target. Empty when it would not fit
// kCommandLineCapacity: a browser started with a cut-off address would open the wrong page.
// Free of any Windows call, so the rule can be checked on every system.
std::optional<std::wstring> BrowserCommandLine(std::wstring_view registered_command,
                                               std::wstring_view target);

}  // namespace strcrypt::app::win32
