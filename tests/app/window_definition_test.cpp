/*
 * Checks the built-in main window definition against its readable captions, list items and layout
 * rules, and checks that the fault finder reports a broken copy. Captions are compared as GBK
 * bytes, so each expected UTF-8 literal is encoded before comparing. A further test pins the
 * rounding of CentredOrigin.
 */
#include "app/window_definition.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/window_placement.hpp"
#include "codec/gbk_codec.hpp"

namespace strcrypt::app {
namespace {

// Encodes a UTF-8 literal to GBK with OnUnencodable::kFail, so each expected caption holds the
// same bytes the definition stores.
std::string Gbk(const char* utf8) { return EncodeToGbk(utf8, "UTF-8", OnUnencodable::kFail).bytes; }

// The first entry of WindowDefinitions is the one every test here calls the main window.
const WindowDefinition& Main() { return WindowDefinitions().front(); }

TEST(WindowDefinition, CaptionsAreTheGbkOfTheirReadableText) {
  EXPECT_EQ(Main().title, Gbk("Lumaren字符串加密工具 v1.0"));
  const std::pair<const char*, const char*> captions[] = {{"按钮1", "加  密"},
                                                          {"按钮2", "解  密"},
                                                          {"标签1", "输入密码："},
                                                          {"标签2", "待加密/解密文本"},
                                                          {"标签3", "加密/解密 后文本"},
                                                          {"标签4", "加密/解密后带命令型"},
                                                          {"标签5", "加密/解密后不带命令型"},
                                                          {"超级链接框1", "Lumaren"}};
  for (const auto& [name, text] : captions) {
    // Asserting first stops the loop before the next line would dereference a missing control.
    ASSERT_NE(Main().Find(name), nullptr) << name;
    EXPECT_EQ(Main().Find(name)->text, Gbk(text)) << name;
  }
  const auto items = Main().Find("组合框1")->list.items;
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0], Gbk("DES算法"));
  EXPECT_EQ(items[1], Gbk("RC4算法"));
}

TEST(WindowDefinition, TheBuiltInDefinitionIsSound) {
  // The number and the count of 14 controls are pinned as they stand, so adding or removing a
  // control fails here first.
  EXPECT_EQ(Main().number, 0x52010001U);
  EXPECT_EQ(Main().controls.size(), 14U);
  EXPECT_EQ(FindDefinitionFault(Main()), std::nullopt);
}

TEST(WindowDefinition, FaultsAreFound) {
  std::vector<ControlDefinition> controls(Main().controls.begin(), Main().controls.end());
  WindowDefinition broken = Main();
  // Putting control 1 ten units right of and below control 0's corner makes the two overlap; the
  // expected message names 编辑框1.
  controls[1].left = controls[0].left + 10;
  controls[1].top = controls[0].top + 10;
  broken.controls = controls;
  EXPECT_EQ(FindDefinitionFault(broken), "编辑框1 overlaps another control");

  // Each fault starts again from the sound controls, so only one fault is present when its message
  // is checked.
  controls.assign(Main().controls.begin(), Main().controls.end());
  controls[2].tab_place = 1;
  broken.controls = controls;
  EXPECT_EQ(FindDefinitionFault(broken), "two controls at Tab place 1");

  controls.assign(Main().controls.begin(), Main().controls.end());
  for (ControlDefinition& control : controls) {
    // An open height equal to the box's own height leaves no room for the list below the box.
    if (control.kind == ControlKind::kDropDownList) control.list.open_height = control.height;
  }
  broken.controls = controls;
  EXPECT_EQ(FindDefinitionFault(broken), "a list that cannot open below its box: 组合框1");
}

TEST(CentredOrigin, DividesTowardZeroOnTheWholeScreen) {
  const std::tuple<int, int, Point> cases[] = {
      {1024, 768, {234, 188}}, {800, 600, {122, 104}}, {320, 240, {-117, -76}}};
  for (const auto& [width, height, origin] : cases) {
    EXPECT_EQ(CentredOrigin(width, height, 555, 392), origin) << width;
  }
}

}  // namespace
}  // namespace strcrypt::app
