// strcrypt.exe's password prompt on a real console, typed into as a user types: what is typed
// is not shown and is the password; Ctrl+C at the prompt gives the console its echo back. The
// test opens a console of its own and starts strcrypt.exe, from the top of the build folder,
// in it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace {

constexpr DWORD kWaitMilliseconds = 30000;

std::wstring StrcryptExe() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.erase(folder.find_last_of(L'\\'));  // the tests' folder
  folder.erase(folder.find_last_of(L'\\') + 1);
  return folder + L"strcrypt.exe";
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The test itself stays when Ctrl+C reaches every process of the console.
BOOL WINAPI StayOnCtrlC(DWORD /*event*/) { return TRUE; }

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  HANDLE* put() { return &handle_; }

 private:
  HANDLE handle_;
};

struct Strcrypt {
  PROCESS_INFORMATION process{};
  Handle output_reader;
  ~Strcrypt() {
    if (process.hProcess != nullptr) {
      TerminateProcess(process.hProcess, 1);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
};

class ConsolePassword : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    SetConsoleCtrlHandler(StayOnCtrlC, TRUE);
  }

  void SetUp() override {
    *input_.put() = OpenConsole(L"CONIN$");
    *screen_.put() = OpenConsole(L"CONOUT$");
    ASSERT_NE(input_.get(), INVALID_HANDLE_VALUE);
    ASSERT_NE(screen_.get(), INVALID_HANDLE_VALUE);
    ASSERT_TRUE(GetConsoleMode(input_.get(), &mode_before_));
    ASSERT_NE(mode_before_ & ENABLE_ECHO_INPUT, 0u) << "a console echoes by default";
    FlushConsoleInputBuffer(input_.get());
  }

  DWORD Mode() const {
    DWORD mode = 0;
    GetConsoleMode(input_.get(), &mode);
    return mode;
  }

  // strcrypt.exe encrypt -f list hello, its output into a pipe, the console shared.
  void Start(Strcrypt& run) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle writer;
    ASSERT_TRUE(CreatePipe(run.output_reader.put(), writer.put(), &inherit, 0));
    SetHandleInformation(run.output_reader.get(), HANDLE_FLAG_INHERIT, 0);
    Handle nothing(CreateFileW(L"NUL", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing.get();
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    std::wstring command = L"\"" + StrcryptExe() + L"\" encrypt -f list hello";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &run.process));
  }

  // The prompt is up once the echo is off.
  bool PromptShows() const {
    for (DWORD waited = 0; waited < kWaitMilliseconds; waited += 50) {
      if ((Mode() & ENABLE_ECHO_INPUT) == 0) return true;
      Sleep(50);
    }
    return false;
  }

  void Type(std::wstring_view keys) {
    for (const wchar_t key : keys) {
      INPUT_RECORD records[2]{};
      for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
        event.bKeyDown = i == 0;
        event.wRepeatCount = 1;
        event.wVirtualKeyCode = key == L'\r' ? VK_RETURN : LOBYTE(VkKeyScanW(key));
        event.uChar.UnicodeChar = key;
      }
      DWORD written = 0;
      ASSERT_TRUE(WriteConsoleInputW(input_.get(), records, 2, &written));
    }
  }

  static DWORD Finish(Strcrypt& run, std::string* output) {
    EXPECT_EQ(WaitForSingleObject(run.process.hProcess, kWaitMilliseconds), WAIT_OBJECT_0);
    DWORD status = 0;
    GetExitCodeProcess(run.process.hProcess, &status);
    CloseHandle(run.process.hProcess);
    CloseHandle(run.process.hThread);
    run.process = {};
    char piece[512];
    DWORD got = 0;
    while (output != nullptr &&
           ReadFile(run.output_reader.get(), piece, sizeof piece, &got, nullptr) != FALSE &&
           got > 0) {
      output->append(piece, got);
    }
    return status;
  }

  std::wstring Screen() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_.get(), &info);
    const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_.get(), text.data(), cells, COORD{0, 0}, &read);
    text.resize(read);
    return text;
  }

  Handle input_;
  Handle screen_;
  DWORD mode_before_ = 0;
};

TEST_F(ConsolePassword, TypedPasswordIsUsedAndNotShown) {
  Strcrypt run;
  ASSERT_NO_FATAL_FAILURE(Start(run));
  ASSERT_TRUE(PromptShows());
  Type(L"s3cret\r");
  std::string output;
  EXPECT_EQ(Finish(run, &output), 0u);
  // DES of "hello" under "s3cret", from pycryptodome.
  EXPECT_EQ(output, "{41,93,113,19,86,83,198,98,36,63,22,82,89,182,85,220}\n");
  const std::wstring screen = Screen();
  EXPECT_NE(screen.find(L"strcrypt encrypt: password: "), std::wstring::npos);
  EXPECT_EQ(screen.find(L"s3cret"), std::wstring::npos);
  EXPECT_EQ(Mode(), mode_before_);
}

// Ctrl+Z is the console's end of input: no answer, so no password, not even the empty one.
TEST_F(ConsolePassword, EndOfInputAtThePromptIsARefusal) {
  for (const std::wstring_view keys : {L"\x1a\r", L"abc\x1a\r"}) {
    Strcrypt run;
    ASSERT_NO_FATAL_FAILURE(Start(run));
    ASSERT_TRUE(PromptShows());
    Type(keys);
    std::string output;
    EXPECT_EQ(Finish(run, &output), 2u);
    EXPECT_EQ(output,
              "strcrypt: cannot read the password from the terminal: end of input at the prompt\n");
    EXPECT_EQ(Mode(), mode_before_);
  }
}

TEST_F(ConsolePassword, CtrlCAtThePromptGivesTheEchoBack) {
  Strcrypt run;
  ASSERT_NO_FATAL_FAILURE(Start(run));
  ASSERT_TRUE(PromptShows());
  Type(L"half");
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  // Windows ends the process with STATUS_CONTROL_C_EXIT, Wine 8 with 0: what matters is that
  // nothing went on with the half-typed password.
  std::string output;
  Finish(run, &output);
  EXPECT_EQ(output, "");
  EXPECT_EQ(Mode(), mode_before_);
}

}  // namespace
