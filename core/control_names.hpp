#pragma once

#include <array>
#include <string_view>

namespace strcrypt::control {

// The controls of the main window that the actions read and write, by the names the window
// definition gives them: the keys an action uses with its host.
inline constexpr std::string_view kInput = "编辑框1";
inline constexpr std::string_view kCodeLine = "编辑框2";
inline constexpr std::string_view kResultText = "编辑框3";
inline constexpr std::string_view kByteList = "编辑框4";
inline constexpr std::string_view kPassword = "编辑框5";
inline constexpr std::string_view kAlgorithm = "组合框1";

// What a window must offer before the actions can run against it.
inline constexpr std::array<std::string_view, 5> kTextBoxes = {kInput, kCodeLine, kResultText,
                                                               kByteList, kPassword};
inline constexpr std::array<std::string_view, 1> kLists = {kAlgorithm};

}  // namespace strcrypt::control
