#include "core/actions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codec/gbk_codec.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"
#include "core/work_buffer.hpp"

namespace strcrypt {
namespace {

Text T(std::string_view bytes) { return Text::FromBytes(bytes); }

// The window as a script: boxes in a map, a selection, a log of writes, and a hook run by
// ProcessEvents for a chosen call.
class ScriptedHost : public ActionHost {
 public:
  struct WindowGone {};

  Text ReadText(std::string_view box) override {
    CheckLoaded();
    return boxes[std::string(box)];
  }
  std::int32_t ReadSelection(std::string_view /*list*/) override {
    CheckLoaded();
    return selection;
  }
  void WriteText(std::string_view box, Text text) override {
    CheckLoaded();
    boxes[std::string(box)] = std::move(text);
    writes.push_back(std::string(box));
  }
  void WriteCodeLineParts(std::string_view box, std::string_view head, const Text& list,
                          const Text& end) override {
    WriteText(box, ConcatTexts(T(head), list, end));
  }
  void ProcessEvents() override {
    ++process_events_calls;
    if (const auto hook = pending.find(process_events_calls); hook != pending.end()) {
      auto run = std::move(hook->second);
      pending.erase(hook);
      run();
    }
  }

  void AnswerWindow() override {
    answered_holding.emplace_back(WorkBuffer().View());
    if (during_answer) std::exchange(during_answer, nullptr)();
  }

  void RequireWindow() override {
    ++window_checks;
    CheckLoaded();
  }

  std::string Box(std::string_view name) { return std::string(boxes[std::string(name)].View()); }

  std::map<std::string, Text, std::less<>> boxes;
  std::int32_t selection = 0;
  bool loaded = true;
  std::vector<std::string> writes;
  int process_events_calls = 0;
  std::vector<std::string> answered_holding;  // what the buffer held at each AnswerWindow
  std::function<void()> during_answer;
  int window_checks = 0;
  std::map<int, std::function<void()>> pending;  // by ProcessEvents call number

 private:
  void CheckLoaded() const {
    if (!loaded) throw WindowGone{};
  }
};

class Actions : public testing::Test {
 protected:
  void SetUp() override { ReleaseWorkBuffer(); }
  void TearDown() override { ReleaseWorkBuffer(); }
  ScriptedHost host;
};

const std::string kEncryptHead(kEncryptCodeLineHead);
const std::string kDecryptHead(kDecryptCodeLineHead);

TEST_F(Actions, DecryptRightAfterStartWorksOnTheEmptyBuffer) {
  host.boxes["编辑框5"] = T("pw");
  DecryptAction(host);
  EXPECT_EQ(host.Box("编辑框3"), "");
  EXPECT_EQ(host.Box("编辑框4"), "{}");
  EXPECT_EQ(host.Box("编辑框2"), kDecryptHead + "{},pw,1 ))");
  EXPECT_EQ(host.writes, (std::vector<std::string>{"编辑框3", "编辑框2", "编辑框4"}));
  EXPECT_EQ(host.process_events_calls, 0);
}

TEST_F(Actions, EncryptOfOnlySpacesPublishesTheEmptyResult) {
  host.boxes["编辑框1"] = T(" \xA1\xA1  ");
  EncryptAction(host);
  EXPECT_TRUE(WorkBuffer().IsEmpty());
  EXPECT_EQ(host.Box("编辑框2"), kEncryptHead + "{},,1 ))");
}

TEST_F(Actions, EncryptPublishesTheKnownListAndCodeLine) {
  host.boxes["编辑框1"] = T("hel lo");
  host.boxes["编辑框5"] = T("123");
  EncryptAction(host);
  const std::string list = "{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}";
  EXPECT_EQ(host.Box("编辑框4"), list);
  EXPECT_EQ(host.Box("编辑框2"), kEncryptHead + list + ",123,1 ))");
  EXPECT_EQ(host.process_events_calls, 16);
  // Once, with the input read and not yet encrypted.
  EXPECT_EQ(host.answered_holding, std::vector<std::string>{"hello"});
}

TEST_F(Actions, EncryptThenDecryptGivesTheInputBackWithoutSpaces) {
  // "你好 世界", a full-width space, a tab and a line break, under a GBK password.
  host.boxes["编辑框1"] = T("\xC4\xE3\xBA\xC3 \xCA\xC0\xBD\xE7\xA1\xA1x\ty\r\nz");
  host.boxes["编辑框5"] = T("\xC3\xDC\xC2\xEB, ()");
  for (const std::int32_t selection : {0, 1}) {
    host.selection = selection;
    EncryptAction(host);
    DecryptAction(host);
    EXPECT_EQ(host.Box("编辑框3"), "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7x\ty\r\nz");
    const std::string digit = selection == 0 ? "1" : "2";
    EXPECT_TRUE(host.Box("编辑框2").ends_with(",\xC3\xDC\xC2\xEB, ()," + digit + " ))"));
  }
}

TEST_F(Actions, PastedCodeLineBringsItsPasswordAndAlgorithmABareListTakesTheHosts) {
  // "hel lo" under "123" with DES, as EncryptPublishesTheKnownListAndCodeLine lists it.
  const std::string list = "{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}";
  const ByteString bytes = std::get<ParsedResult>(ParseByteList(list)).data;
  struct Case {
    std::string pasted;
    std::string host_password;
    std::int32_t selection;
    std::string used_password;
    CipherKind used_kind;
  };
  const Case cases[] = {
      {kEncryptHead + list + ",123,1 ))", "other", 1, "123", kDesKind},
      {kEncryptHead + list + ",other,2 ))", "123", 0, "other", kRc4Kind},
      {list, "123", 0, "123", kDesKind},
      {list, "pw", 1, "pw", kRc4Kind},
  };
  for (const Case& c : cases) {
    host.boxes["编辑框5"] = T(c.host_password);
    host.selection = c.selection;
    DecryptPastedAction(host, std::get<ParsedResult>(ParseListOrCodeLine(c.pasted)));
    const ByteString expected = DecryptData(bytes, T(c.used_password), c.used_kind);
    EXPECT_EQ(WorkBuffer().View(), expected.View()) << c.pasted;
    const std::string digit = c.used_kind == kDesKind ? "1" : "2";
    EXPECT_EQ(host.Box("编辑框2"),
              kDecryptHead + host.Box("编辑框4") + "," + c.used_password + "," + digit + " ))")
        << c.pasted;
  }
  host.boxes["编辑框5"] = T("other");
  DecryptPastedAction(host, std::get<ParsedResult>(ParseListOrCodeLine(cases[0].pasted)));
  EXPECT_EQ(host.Box("编辑框3"), "hello");
}

TEST_F(Actions, PastedKindPrefersAChoiceMadeOutrightThenTheCodeLineThenTheDefault) {
  ParsedResult list;
  ParsedResult line;
  line.kind = kRc4Kind;
  EXPECT_EQ(PastedKind(list, std::nullopt, kDesKind), kDesKind);
  EXPECT_EQ(PastedKind(list, kRc4Kind, kDesKind), kRc4Kind);
  EXPECT_EQ(PastedKind(line, std::nullopt, kDesKind), kRc4Kind);
  EXPECT_EQ(PastedKind(line, kDesKind, kDesKind), kDesKind);
}

TEST_F(Actions, KindFromSelectionIsDesOnlyForIndexZero) {
  const std::pair<std::int32_t, CipherKind> cases[] = {{0, 1}, {1, 2}, {-1, 2}, {7, 2}};
  for (const auto& [selection, kind] : cases) EXPECT_EQ(KindFromSelection(selection), kind);
  host.selection = -1;
  host.boxes["编辑框1"] = T("abc");
  EncryptAction(host);
  EXPECT_EQ(WorkBuffer().View().size(), 3U);  // RC4: as long as the input
  EXPECT_TRUE(host.Box("编辑框2").ends_with(",,2 ))"));
}

TEST_F(Actions, ResultWithZeroBytesListsEveryByteButShowsTextUpToTheFirstZero) {
  ReplaceWorkBuffer(ByteString::FromBytes(std::string_view("A\0\xFF", 3)));
  PublishResult(host, kDesKind, kDecryptCodeLineHead, T("pw"));
  EXPECT_EQ(host.Box("编辑框3"), "A");
  EXPECT_EQ(host.Box("编辑框4"), "{65,0,255}");
  EXPECT_EQ(host.Box("编辑框2"), kDecryptHead + "{65,0,255},pw,1 ))");
}

TEST_F(Actions, CodeLineCarriesThePasswordTheCipherUsedEvenWhenTheBoxWasEdited) {
  host.boxes["编辑框1"] = T("text");
  host.boxes["编辑框5"] = T("old");
  host.pending[3] = [this] { host.boxes["编辑框5"] = T("new"); };
  EncryptAction(host);
  EXPECT_TRUE(host.Box("编辑框2").ends_with(",old,1 ))")) << host.Box("编辑框2");
  // What the line carries decrypts what the list holds.
  host.boxes["编辑框5"] = T("old");
  DecryptAction(host);
  EXPECT_EQ(host.Box("编辑框3"), "text");
}

TEST_F(Actions, NestedActionDuringTheListLeavesItsOwnConsistentResult) {
  // The outer encryption lists its bytes, one ProcessEvents after each. A nested decryption
  // meanwhile replaces the buffer: the outer action stops and writes nothing more, so the three
  // boxes and WorkBuffer are the nested action's and agree with one another.
  const std::string input = "a text of 12";
  host.boxes["编辑框1"] = T(input);
  host.boxes["编辑框5"] = T("pw");
  host.pending[2] = [this] { DecryptAction(host); };
  EncryptAction(host);
  const Text text = RemoveAllSpaces(T(input));
  const std::string list(FormatByteList(text.View()).View());
  EXPECT_EQ(host.Box("编辑框3"), text.View());
  EXPECT_EQ(host.Box("编辑框4"), list);
  EXPECT_EQ(host.Box("编辑框2"), kDecryptHead + list + ",pw,1 ))");
  EXPECT_EQ(WorkBuffer().View(), text.View());
  EXPECT_EQ(host.writes, (std::vector<std::string>{"编辑框3", "编辑框3", "编辑框2", "编辑框4"}));
  // The outer action stopped at the nested one, whose list is short.
  EXPECT_EQ(host.process_events_calls, 2 + static_cast<int>(text.View().size()));
}

TEST_F(Actions, AnActionRunWhileTheWindowAnswersLeavesItsOwnResult) {
  // Between its read and its cipher the encryption lets the window answer; a decryption run
  // then takes the bytes just read, which are no DES frame, and the encryption stops.
  host.boxes["编辑框1"] = T("a text of 12");
  host.during_answer = [this] { DecryptAction(host); };
  EncryptAction(host);
  EXPECT_EQ(host.writes, (std::vector<std::string>{"编辑框3", "编辑框2", "编辑框4"}));
  EXPECT_EQ(host.Box("编辑框3"), "");
  EXPECT_EQ(host.Box("编辑框4"), "{}");
  EXPECT_TRUE(WorkBuffer().IsEmpty());
}

TEST_F(Actions, CodeLineHeadsAreTheGbkOfTheirReadableText) {
  EXPECT_EQ(EncodeToGbk("到文本 (解密数据 (", "UTF-8", OnUnencodable::kFail).bytes,
            kEncryptCodeLineHead);
  EXPECT_EQ(EncodeToGbk("到文本 (加密数据 (", "UTF-8", OnUnencodable::kFail).bytes,
            kDecryptCodeLineHead);
}

TEST_F(Actions, WindowClosedDuringTheListEndsAtTheWindowCheckAfterIt) {
  host.boxes["编辑框1"] = T("closing");
  host.pending[1] = [this] { host.loaded = false; };
  EXPECT_THROW(EncryptAction(host), ScriptedHost::WindowGone);
  EXPECT_EQ(host.process_events_calls, 16);  // the list still runs to its end
  EXPECT_EQ(host.window_checks, 1);
  EXPECT_EQ(host.writes, (std::vector<std::string>{"编辑框3"}));
}

}  // namespace
}  // namespace strcrypt
