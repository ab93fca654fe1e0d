/*
 * Checks that BrowserCommandLine cuts a registered browser command at its placeholder, then
 * appends a blank and the target, and gives a result only when it fits the command-line buffer.
 * Each case holds a registered command, a target and the expected line, and all cases run through
 * one test; an empty expectation means the call must fail.
 */
#include "app/win32/browser_command.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt::app::win32 {
namespace {

struct CommandCase {
  const char* name;
  std::wstring registered;
  std::wstring target;
  // Either the whole command line to be built, or nullopt when the result would not fit the
  // buffer.
  std::optional<std::wstring> expected;
};

// Commands of the shapes browsers register for .htm files, and the edges of the buffer.
std::vector<CommandCase> Cases() {
  const std::wstring browser = L"\"C:\\Program Files\\Browser\\browser.exe\"";
  // What fits exactly: the command, a blank, the target and the terminating zero make 520.
  const std::wstring long_head(400, L'x');
  // The 2 subtracted are the blank and the terminating zero. Head, blank and target therefore fill
  // the buffer to its last slot, and one more 't' gives the failing case below.
  const std::wstring fitting_target(kCommandLineCapacity - long_head.size() - 2, L't');
  return {
      {"quoted placeholder is cut before its opening quote", browser + L" -osint -url \"%1\"",
       L"lumaren.example", browser + L" -osint -url  lumaren.example"},
      {"only the first quoted placeholder counts", browser + L" \"%1\" \"%1\"", L"a.example",
       browser + L"  a.example"},
      {"bare placeholder is cut alone", browser + L" %1 --new-window", L"lumaren.example",
       browser + L"  lumaren.example"},
      {"a quoted placeholder wins over an earlier bare one", browser + L" %1 \"%1\"", L"a.example",
       browser + L" %1  a.example"},
      {"a quote on one side only is a bare placeholder", browser + L" \"%1 -x", L"a.example",
       browser + L" \" a.example"},
      {"no placeholder keeps the whole command", browser + L" -nohome", L"lumaren.example",
       browser + L" -nohome lumaren.example"},
      {"empty command", L"", L"lumaren.example", L" lumaren.example"},
      {"%10 holds a placeholder too", L"b.exe %10", L"x", L"b.exe  x"},
      {"exactly filling the buffer", long_head, fitting_target, long_head + L" " + fitting_target},
      {"one character too long fails", long_head, fitting_target + L"t", std::nullopt},
      {"the part after the cut does not count", long_head + L"%1" + std::wstring(200, L'y'),
       fitting_target, long_head + L" " + fitting_target},
  };
}

TEST(BrowserCommandLine, CutsAtThePlaceholderAndAppendsTheTargetWithinTheBuffer) {
  for (const CommandCase& c : Cases()) {
    // All the cases run in one test, so this tags each failure with its case's name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BrowserCommandLine(c.registered, c.target), c.expected);
  }
}

}  // namespace
}  // namespace strcrypt::app::win32
