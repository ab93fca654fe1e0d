/*
 * Holds the built-in description of the program's one window (its title, outer size and the table
 * of its controls), finds a control in it by name, and checks a definition before a toolkit builds
 * from it. WindowDefinitions hands out the static table; Find searches a window's controls in
 * creation order; FindDefinitionFault walks the same controls and reports the first broken rule it
 * meets as text, or nothing when all hold.
 */
#include "app/window_definition.hpp"

#include <array>
#include <set>

#include "core/control_names.hpp"

namespace strcrypt::app {
namespace {

using enum ControlKind;

// "DES算法", "RC4算法"
constexpr std::array<std::string_view, 2> kAlgorithmItems = {"DES\xCB\xE3\xB7\xA8",
                                                             "RC4\xCB\xE3\xB7\xA8"};

// One control a line, as in a table.
// clang-format off
constexpr std::array<ControlDefinition, 14> kMainWindowControls = {{
    {control::kInput, kMultiLineEdit, 0x16010002, 8, 32, 200, 144, "", {}, false, 1},
    {control::kCodeLine, kMultiLineEdit, 0x16010006, 8, 208, 200, 144, "", {}, true, 2},
    {control::kResultText, kMultiLineEdit, 0x16010007, 224, 32, 200, 144, "", {}, true, 3},
    {control::kByteList, kMultiLineEdit, 0x16010008, 224, 208, 200, 144, "", {}, true, 4},
    // "加  密", "解  密"
    {control::kEncryptButton, kPushButton, 0x16010009, 440, 16, 80, 32, "\xBC\xD3  \xC3\xDC", {}, false, 5},
    {control::kDecryptButton, kPushButton, 0x1601000a, 440, 56, 80, 32, "\xBD\xE2  \xC3\xDC", {}, false, 6},
    // "输入密码："
    {"标签1", kLabel, 0x1601000b, 448, 136, 80, 24, "\xCA\xE4\xC8\xEB\xC3\xDC\xC2\xEB\xA3\xBA", {}, false, 0},
    {control::kPassword, kSingleLineEdit, 0x1601000c, 440, 160, 96, 20, "", {}, false, 7},
    {control::kAlgorithm, kDropDownList, 0x1601000d, 440, 104, 100, 20, "", {kAlgorithmItems, 160, 1}, false, 8},
    // "待加密/解密文本"
    {"标签2", kLabel, 0x1601000e, 16, 8, 80, 24, "\xB4\xFD\xBC\xD3\xC3\xDC/\xBD\xE2\xC3\xDC\xCE\xC4\xB1\xBE", {}, false, 0},
    // "加密/解密 后文本"
    {"标签3", kLabel, 0x1601000f, 224, 8, 144, 24, "\xBC\xD3\xC3\xDC/\xBD\xE2\xC3\xDC \xBA\xF3\xCE\xC4\xB1\xBE", {}, false, 0},
    // "加密/解密后带命令型"
    {"标签4", kLabel, 0x16010010, 16, 184, 192, 24, "\xBC\xD3\xC3\xDC/\xBD\xE2\xC3\xDC\xBA\xF3\xB4\xF8\xC3\xFC\xC1\xEE\xD0\xCD", {}, false, 0},
    // "加密/解密后不带命令型"
    {"标签5", kLabel, 0x16010011, 224, 184, 200, 24, "\xBC\xD3\xC3\xDC/\xBD\xE2\xC3\xDC\xBA\xF3\xB2\xBB\xB4\xF8\xC3\xFC\xC1\xEE\xD0\xCD", {}, false, 0},
    {"超级链接框1", kHyperlink, 0x1601002c, 440, 208, 96, 16, "Lumaren", {}, false, 0},
}};
// clang-format on

// "Lumaren字符串加密工具 v1.0"
constexpr std::array<WindowDefinition, 1> kWindows = {{
    {kMainWindowNumber, "Lumaren\xD7\xD6\xB7\xFB\xB4\xAE\xBC\xD3\xC3\xDC\xB9\xA4\xBE\xDF v1.0", 555,
     392, kMainWindowControls},
}};

// Edges are half-open, so controls that only touch do not overlap: the input box spans tops 32 to
// 176 and the box below starts at 208, and a box at left 8 with width 200 ends exactly where one
// at left 208 begins.
bool Overlap(const ControlDefinition& a, const ControlDefinition& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

}  // namespace

// The pointer points into the static table and stays valid for the whole program; with names
// checked unique, the first match is the only one.
const ControlDefinition* WindowDefinition::Find(std::string_view name) const {
  for (const ControlDefinition& control : controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

// The span covers the constant array, so its size is fixed at one window.
std::span<const WindowDefinition> WindowDefinitions() { return kWindows; }

// Rules are checked control by control in table order, so the message names the first offending
// control; the Tab-order gap check runs only after every control has passed.
std::optional<std::string> FindDefinitionFault(const WindowDefinition& window) {
  std::set<std::string_view> names;
  std::set<int> tab_places;
  std::uint32_t previous_number = 0;
  for (const ControlDefinition& control : window.controls) {
    const std::string name(control.name);
    if (!names.insert(control.name).second) return "two controls named " + name;
    // Starting from 0 means a first control numbered 0 is also reported as out of order.
    if (control.number <= previous_number) return "control numbers out of order at " + name;
    previous_number = control.number;
    if (control.width <= 0 || control.height <= 0) return "empty control " + name;
    if (control.tab_place != 0 && !tab_places.insert(control.tab_place).second) {
      return "two controls at Tab place " + std::to_string(control.tab_place);
    }
    // A drop-down list must have items and any other kind must have none; the algorithm list
    // passes with its two items.
    if ((control.kind == ControlKind::kDropDownList) != !control.list.items.empty()) {
      return "items on a control that is not a list, or a list without items: " + name;
    }
    // The open list must reach below the closed box: 160 against a box height of 20.
    if (control.kind == ControlKind::kDropDownList &&
        (control.list.open_height <= control.height || control.list.row_padding < 0)) {
      return "a list that cannot open below its box: " + name;
    }
    // Every pair is compared twice, once from each side; the control itself is skipped by address,
    // not by name.
    for (const ControlDefinition& other : window.controls) {
      if (&other != &control && Overlap(control, other)) return name + " overlaps another control";
    }
  }
  // Places are distinct and nonzero, so for positive places a largest place equal to their count
  // means 1 through n are all taken: eight places with a largest of 8.
  if (!tab_places.empty() && *tab_places.rbegin() != static_cast<int>(tab_places.size())) {
    return "gaps in the Tab order";
  }
  return std::nullopt;
}

}  // namespace strcrypt::app
