#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/strcrypt_command.hpp"
#include "codec/gbk_codec.hpp"
#include "tests/cli/quiet_environment.hpp"

namespace strcrypt::cli {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with all it holds when the test ends.
class TempTree {
 public:
  explicit TempTree(const std::string& name)
      : root_(fs::temp_directory_path() /
              ("strcrypt_scan_test_" + std::to_string(getpid()) + "_" + name)) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  fs::path operator/(const std::string& name) const { return root_ / name; }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

// Standard output that tells the test each time a line is written, so that the test can
// change the tree between what scan has read and what it has still to read.
class WatchedOutput : public std::stringbuf {
 public:
  explicit WatchedOutput(std::function<void()> on_line) : on_line_(std::move(on_line)) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::streamsize put = std::stringbuf::xsputn(bytes, count);
    if (std::string_view(bytes, static_cast<std::size_t>(count)).find('\n') !=
        std::string_view::npos) {
      on_line_();
    }
    return put;
  }

 private:
  std::function<void()> on_line_;
};

Outcome RunOn(std::vector<std::string> arguments, std::streambuf& out_buffer) {
  arguments.insert(arguments.begin(), "strcrypt");
  std::istringstream in;
  std::ostream out(&out_buffer);
  std::ostringstream err;
  const int status = RunStrcrypt(arguments, in, out, err, QuietEnvironment());
  return {status, "", err.str()};
}

Outcome Strcrypt(std::vector<std::string> arguments) {
  std::stringbuf out;
  Outcome outcome = RunOn(std::move(arguments), out);
  outcome.out = out.str();
  return outcome;
}

// What `strcrypt encrypt` prints, its line feed taken off: the finds are made by the real
// formats, as a user's files hold them.
std::string Encrypted(const std::string& format, const std::string& text,
                      const std::string& password, const std::string& algorithm = "des") {
  const Outcome outcome =
      Strcrypt({"encrypt", "-f", format, "-a", algorithm, "-p", password, "--keep-spaces", text});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.out.substr(0, outcome.out.size() - 1);
}

std::string Gbk(const std::string& utf8) {
  return EncodeToGbk(utf8, "UTF-8", OnUnencodable::kFail).bytes;
}

// Characters of UTF-8 text, as a column counts them.
std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1U : 0U;
  return count;
}

struct Expected {
  std::string path;
  std::size_t line;
  std::size_t column;
  std::string text;
};

std::string Lines(const TempTree& tree, const std::vector<Expected>& finds) {
  std::string lines;
  for (const Expected& find : finds) {
    lines += tree.path() + "/" + find.path + ":" + std::to_string(find.line) + ":" +
             std::to_string(find.column) + ": " + find.text + "\n";
  }
  return lines;
}

// The fixture: every form, in UTF-8 and GBK files, LF and CR LF, several finds on a line, and
// what scan leaves alone (.git, a binary file) or cannot decrypt.
class ScanTree : public testing::Test {
 protected:
  void SetUp() override {
    const std::string code_utf8 = Encrypted("code", "你好, world", "密码");
    tree.Write("utf8.txt", "// 注释\n" + code_utf8 + "\n");
    const std::string code_world = Encrypted("code", "世界", "123");
    const std::string code_rc4 = Encrypted("code", "rc4 文本", "k,e y", "rc4");
    tree.Write("gbk.txt", Gbk("注释\r\n  x = " + code_world + " " + code_rc4 + "\r\n"));
    rc4_column = 7 + Characters(code_world) + 1;
    const std::string c_call = Encrypted("c", "hello", "pw");
    const std::string c_rc4 = Encrypted("c", "tab\there", "密码", "rc4");
    tree.Write("src/a.c", "const char *s = " + c_call + ", *t = " + c_rc4 + ";\n");
    c_rc4_column = 17 + c_call.size() + 7;
    tree.Write("src/b.py",
               "#!/usr/bin/env python3\ns = " + Encrypted("python", "py 文本", "密码") + "\n");
    tree.Write("src/c.js", "let s = " + Encrypted("javascript", "js", "密码") + ";\r\nlet t = " +
                               Encrypted("javascript", "back\\slash", "a\"b") + ";\r\n");
    // The same call with another password: DES refuses it.
    std::string wrong = Encrypted("c", "hello", "pw");
    wrong.replace(wrong.rfind("\"pw\""), 4, "\"px\"");
    tree.Write("src/wrong.c", "int x;\n  " + wrong + "\n");
    std::string damaged = Encrypted("code", "hello", "pw");
    damaged.insert(damaged.find('{') + 1, "999,");
    tree.Write("src/damaged.txt", damaged + "\n");
    tree.Write(".git/objects/ab", code_utf8);
    tree.Write("sub/.svn/pristine", code_utf8);
    tree.Write("bin.dat", std::string("\x7f"
                                      "ELF\0\0",
                                      6) +
                              code_utf8);
  }

  TempTree tree{"tree"};
  std::size_t rc4_column = 0;
  std::size_t c_rc4_column = 0;
};

TEST_F(ScanTree, ListsEveryFindWithItsPlaceAndTextAndReportsWhatDoesNotDecrypt) {
  const Outcome outcome = Strcrypt({"scan", tree.path()});
  EXPECT_EQ(outcome.out, Lines(tree, {
                                         {"gbk.txt", 2, 7, "世界"},
                                         {"gbk.txt", 2, rc4_column, "rc4 文本"},
                                         {"src/a.c", 1, 17, "hello"},
                                         {"src/a.c", 1, c_rc4_column, "tab\\there"},
                                         {"src/b.py", 2, 5, "py 文本"},
                                         {"src/c.js", 1, 9, "js"},
                                         {"src/c.js", 2, 9, "back\\\\slash"},
                                         {"utf8.txt", 2, 1, "你好, world"},
                                     }));
  EXPECT_EQ(outcome.err,
            "strcrypt: " + tree.path() +
                "/src/damaged.txt:1:1: code line: entry 1 (999) is above 255\n"
                "strcrypt: " +
                tree.path() +
                "/src/wrong.c:2:3: C expression: decryption failed: wrong password, wrong "
                "algorithm, or not a DES ciphertext\n");
  EXPECT_EQ(outcome.status, 2);
}

TEST_F(ScanTree, JsonLinesCarryEverythingInUtf8) {
  const Outcome outcome = Strcrypt({"scan", "--json", (tree / "gbk.txt").string(),
                                    (tree / "src/c.js").string(), (tree / "src/wrong.c").string()});
  const std::string gbk = (tree / "gbk.txt").string();
  const std::string js = (tree / "src/c.js").string();
  const std::string wrong = (tree / "src/wrong.c").string();
  EXPECT_EQ(outcome.out,
            "{\"path\":\"" + gbk +
                "\",\"line\":2,\"column\":7,\"kind\":\"code\",\"algorithm\":\"des\","
                "\"password\":\"123\",\"text\":\"世界\"}\n"
                "{\"path\":\"" +
                gbk + "\",\"line\":2,\"column\":" + std::to_string(rc4_column) +
                ",\"kind\":\"code\",\"algorithm\":\"rc4\",\"password\":\"k,e y\",\"text\":\"rc4 "
                "文本\"}\n"
                "{\"path\":\"" +
                js +
                "\",\"line\":1,\"column\":9,\"kind\":\"javascript\",\"algorithm\":\"des\","
                "\"password\":\"密码\",\"text\":\"js\"}\n"
                "{\"path\":\"" +
                js +
                "\",\"line\":2,\"column\":9,\"kind\":\"javascript\",\"algorithm\":\"des\","
                "\"password\":\"a\\\"b\",\"text\":\"back\\\\slash\"}\n"
                "{\"path\":\"" +
                wrong +
                "\",\"line\":2,\"column\":3,\"kind\":\"c\",\"algorithm\":\"des\","
                "\"password\":\"px\",\"error\":\"decryption failed: wrong password, wrong "
                "algorithm, or not a DES ciphertext\"}\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 2);
}

TEST_F(ScanTree, StatusIsGrepsAndTheEncodingCanBeGiven) {
  EXPECT_EQ(Strcrypt({"scan", (tree / "src/a.c").string()}).status, 0);
  // sub holds only .svn.
  const Outcome nothing = Strcrypt({"scan", (tree / "bin.dat").string(), (tree / "sub").string()});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.out, "");
  // Named, a version-control folder is looked through: the user asked for it.
  EXPECT_EQ(Strcrypt({"scan", (tree / ".git").string()}).status, 0);
  // Read as UTF-8, the GBK file has no code line; as GBK, the UTF-8 file has none.
  EXPECT_EQ(Strcrypt({"scan", "--encoding", "utf-8", (tree / "gbk.txt").string()}).status, 1);
  EXPECT_EQ(Strcrypt({"scan", "--encoding", "gbk", (tree / "utf8.txt").string()}).status, 1);
  EXPECT_EQ(Strcrypt({"scan", "--encoding", "GBK", (tree / "gbk.txt").string()}).out,
            Lines(tree, {{"gbk.txt", 2, 7, "世界"}, {"gbk.txt", 2, rc4_column, "rc4 文本"}}));
  const Outcome latin = Strcrypt({"scan", "--encoding", "latin1", tree.path()});
  EXPECT_EQ(latin.status, 2);
  EXPECT_NE(latin.err.find("utf-8 or gbk"), std::string::npos) << latin.err;
}

TEST(Scan, AFileNameThatIsNoUtf8StaysValidJson) {
  const TempTree tree("names");
  tree.Write("a\xFF\x1b.py", "x = " + Encrypted("python", "hi", "pw") + "\n");
  // As the name is: bytes that are no character kept, the control character escaped.
  EXPECT_EQ(Strcrypt({"scan", tree.path()}).out, tree.path() + "/a\xFF\\x1b.py:1:5: hi\n");
  EXPECT_EQ(Strcrypt({"scan", "--json", tree.path()}).out,
            "{\"path\":\"" + tree.path() +
                "/a\xEF\xBF\xBD\\u001b.py\",\"line\":1,\"column\":5,\"kind\":\"python\","
                "\"algorithm\":\"des\",\"password\":\"pw\",\"text\":\"hi\"}\n");
}

TEST(Scan, ADashIsStandardInput) {
  const TempTree tree("dash");
  tree.Write("a.js", "f(" + Encrypted("javascript", "js", "pw") + ")\n");
  std::stringbuf out;
  std::vector<std::string> arguments = {"strcrypt", "scan", "-", (tree / "a.js").string()};
  std::istringstream in("x = " + Encrypted("python", "py", "pw") + "\n");
  std::ostream out_stream(&out);
  std::ostringstream err;
  EXPECT_EQ(RunStrcrypt(arguments, in, out_stream, err, QuietEnvironment()), 0) << err.str();
  EXPECT_EQ(out.str(), "(standard input):1:5: py\n" + tree.path() + "/a.js:1:3: js\n");
}

TEST(Scan, BareListsNeedListsAndAPassword) {
  const TempTree tree("lists");
  const std::string list = Encrypted("list", "hi", "pw", "rc4");
  tree.Write("a.c", "unsigned char a[] = " + list + ";\nint b[] = {1, 2};\n");
  EXPECT_EQ(Strcrypt({"scan", tree.path()}).status, 1);
  const Outcome lists = Strcrypt({"scan", "--lists", "-a", "rc4", "-p", "pw", tree.path()});
  EXPECT_EQ(lists.out.substr(0, lists.out.find('\n') + 1), tree.path() + "/a.c:1:21: hi\n");
  // {1, 2} is a list too: decrypted under RC4 it gives two bytes, whatever they are.
  EXPECT_EQ(lists.out.find(tree.path() + "/a.c:2:11: "), lists.out.find('\n') + 1);
  const Outcome des = Strcrypt({"scan", "--lists", "-p", "pw", tree.path()});
  EXPECT_EQ(des.status, 2);  // neither is a DES ciphertext under pw
  for (const auto& words : {std::vector<std::string>{"scan", "-p", "pw", tree.path()},
                            std::vector<std::string>{"scan", "-a", "rc4", tree.path()}}) {
    const Outcome refused = Strcrypt(words);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--lists"), std::string::npos) << refused.err;
  }
}

// The hostile cases each give a defined result: what can be read is reported, what cannot is
// named on standard error, and the status is 2.
TEST(Scan, AFileGoneBetweenTheListingAndItsReadingIsReportedAndTheRestListed) {
  const TempTree tree("vanishing");
  const std::string line = Encrypted("code", "x", "pw") + "\n";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) tree.Write(name, line);
  WatchedOutput out([&tree] { fs::remove(tree / "b.txt"); });
  const Outcome outcome = RunOn({"scan", tree.path()}, out);
  EXPECT_EQ(out.str(), tree.path() + "/a.txt:1:1: x\n" + tree.path() + "/c.txt:1:1: x\n");
  EXPECT_EQ(outcome.err, "strcrypt: " + tree.path() + "/b.txt: No such file or directory\n");
  EXPECT_EQ(outcome.status, 2);
}

TEST(Scan, AFileCutShortWhileBeingReadIsReportedWithWhatWasRead) {
  const TempTree tree("shrinking");
  // A GBK file (the comment's bytes are no UTF-8): its finds are told as they are read, and the
  // first one, told after the first piece, cuts the file short before the second is read.
  const std::string line = Gbk(Encrypted("code", "x", "pw")) + "\n";
  tree.Write("a.txt", Gbk("// 注释\n") + line + std::string(1 << 20, '\n') + line);
  tree.Write("b.txt", line);
  WatchedOutput out([&tree] { fs::resize_file(tree / "a.txt", 10); });
  const Outcome outcome = RunOn({"scan", tree.path()}, out);
  EXPECT_EQ(out.str(), tree.path() + "/a.txt:2:1: x\n" + tree.path() + "/b.txt:1:1: x\n");
  EXPECT_EQ(outcome.err, "strcrypt: " + tree.path() +
                             "/a.txt: the file was cut short while it was read (" +
                             std::to_string(8 + 2 * line.size() + (1 << 20)) +
                             " bytes when opened, 262144 read)\n");
  EXPECT_EQ(outcome.status, 2);
  // A file removed while it is read is still read whole, as the system keeps it until it is
  // closed.
  tree.Write("a.txt", Gbk("// 注释\n") + line + std::string(1 << 20, '\n') + line);
  WatchedOutput removing([&tree] { fs::remove(tree / "a.txt"); });
  const Outcome removed = RunOn({"scan", (tree / "a.txt").string()}, removing);
  EXPECT_EQ(removing.str(), tree.path() + "/a.txt:2:1: x\n" + tree.path() +
                                "/a.txt:" + std::to_string(3 + (1 << 20)) + ":1: x\n");
  EXPECT_EQ(removed.status, 0);
}

TEST(Scan, LinksAreNotFollowedBelowAFolderAndWhatCannotBeOpenedIsNamed) {
  const TempTree tree("links");
  const std::string line = Encrypted("code", "x", "pw") + "\n";
  tree.Write("a.txt", line);
  tree.Write("sub/z.txt", line);
  fs::create_symlink("loop2", tree / "loop1");
  fs::create_symlink("loop1", tree / "loop2");
  fs::create_directory_symlink("..", tree / "sub/up");
  fs::create_symlink("../a.txt", tree / "sub/same.txt");
  fs::create_symlink("missing", tree / "dangling");
  ASSERT_EQ(mkfifo((tree / "pipe").c_str(), 0600), 0);  // read, it would wait for a writer
  const Outcome walked = Strcrypt({"scan", tree.path()});
  EXPECT_EQ(walked.out, tree.path() + "/a.txt:1:1: x\n" + tree.path() + "/sub/z.txt:1:1: x\n");
  EXPECT_EQ(walked.err, "");
  EXPECT_EQ(walked.status, 0);
  // Named, a link is followed: a loop and a dangling link cannot be opened.
  const Outcome named = Strcrypt({"scan", (tree / "loop1").string(),
                                  (tree / "sub/same.txt").string(), (tree / "dangling").string()});
  EXPECT_EQ(named.out, tree.path() + "/sub/same.txt:1:1: x\n");
  EXPECT_EQ(named.err, "strcrypt: " + tree.path() + "/loop1: Too many levels of symbolic links\n" +
                           "strcrypt: " + tree.path() + "/dangling: No such file or directory\n");
  EXPECT_EQ(named.status, 2);
}

TEST(Scan, TheHelpNamesTheCommandAndItsStatuses) {
  const std::string help = Strcrypt({"scan", "--help"}).out;
  for (const char* word :
       {"PATH:LINE:COLUMN: TEXT", "--json", "--lists", "--encoding", "Exit status, as grep's"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  EXPECT_NE(Strcrypt({"--help"}).out.find("scan"), std::string::npos);
}

// Runs of the real binary, through bash as a script would run them.
Outcome Shell(const std::string& command, const TempTree& tree) {
  const std::string err = (tree / "stderr").string();
  FILE* pipe = popen(("export LC_ALL=C.UTF-8; " + command + " 2>" + err).c_str(), "r");
  std::string out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  const int status = pclose(pipe);
  std::ifstream file(err, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  fs::remove(err);
  return {WEXITSTATUS(status), out, text};
}

const std::string kStrcrypt = STRCRYPT_BINARY;

// The peak memory (maximum resident set size) of a run of `command`, in kilobytes.
long PeakKilobytes(const std::string& command) {
  const std::string line = "exec " + command + " >/dev/null 2>&1";
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

TEST(ScanBinary, WithoutAPathItLooksThroughTheCurrentFolderAsGrepDoes) {
  const TempTree tree("binary");
  tree.Write("sub/a.py", "x = " + Encrypted("python", "hello", "pw") + "\n");
  const Outcome outcome = Shell("cd " + tree.path() + "/sub && " + kStrcrypt + " scan", tree);
  EXPECT_EQ(outcome.out, "a.py:1:5: hello\n");
  EXPECT_EQ(outcome.status, 0);
}

TEST(ScanBinary, ALineOfAHundredMegabytesIsReadInAFewMegabytes) {
  const TempTree tree("long_line");
  const std::string line = Encrypted("code", "x", "pw");
  {
    std::ofstream file(tree / "long.txt", std::ios::binary);
    const std::string filler(1 << 20, 'x');
    file << line;
    for (int k = 0; k < 100; ++k) file << filler;
    file << line << "\n";
  }
  tree.Write("short.txt", line + "\n");
  const Outcome outcome = Shell(kStrcrypt + " scan " + tree.path(), tree);
  EXPECT_EQ(outcome.out, tree.path() + "/long.txt:1:1: x\n" + tree.path() + "/long.txt:1:" +
                             std::to_string(Characters(line) + 100 * (1 << 20) + 1) + ": x\n" +
                             tree.path() + "/short.txt:1:1: x\n");
  EXPECT_EQ(outcome.status, 0);
  // Against the same program on the short file, so that a sanitizer's own memory counts alike:
  // a held line alone would be 100 MB more.
  const long short_file = PeakKilobytes(kStrcrypt + " scan " + (tree / "short.txt").string());
  const long long_line = PeakKilobytes(kStrcrypt + " scan " + (tree / "long.txt").string());
  EXPECT_LT(long_line, short_file + 16 * 1024) << "peak kilobytes, the short file's " << short_file;
}

// Root reads a file whatever its mode: the run drops to nobody's rights, as a user's would be.
TEST(ScanBinary, AnUnreadableFileIsNamedAndTheRestListed) {
  const TempTree tree("unreadable");
  fs::permissions(tree.path(), fs::perms::all);
  const std::string line = Encrypted("code", "x", "pw") + "\n";
  tree.Write("a.txt", line);
  tree.Write("locked.txt", line);
  tree.Write("z.txt", line);
  fs::permissions(tree / "locked.txt", fs::perms::none);
  // A copy nobody may run, wherever the build is (a checkout under /root is closed to others).
  fs::create_directory(tree / "bin");
  fs::copy_file(kStrcrypt, tree / "bin/strcrypt");
  const std::string as_user =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const Outcome outcome =
      Shell(as_user + (tree / "bin/strcrypt").string() + " scan " + tree.path(), tree);
  EXPECT_EQ(outcome.out, tree.path() + "/a.txt:1:1: x\n" + tree.path() + "/z.txt:1:1: x\n");
  EXPECT_EQ(outcome.err, "strcrypt: " + tree.path() + "/locked.txt: Permission denied\n");
  EXPECT_EQ(outcome.status, 2);
}

}  // namespace
}  // namespace strcrypt::cli
