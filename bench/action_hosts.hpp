#pragma once

#include <string>
#include <string_view>

#include "core/action_host.hpp"

namespace strcrypt::bench {

// The shell's own host with ProcessEvents switched off: what an action costs without its
// event pump.
class NoPumpHost final : public ActionHost {
 public:
  explicit NoPumpHost(ActionHost& real) : real_(real) {}
  Text ReadText(std::string_view box) override { return real_.ReadText(box); }
  std::int32_t ReadSelection(std::string_view list) override { return real_.ReadSelection(list); }
  void WriteText(std::string_view box, const Text& text) override { real_.WriteText(box, text); }
  void ProcessEvents() override {}
  void RequireWindow() override { real_.RequireWindow(); }

 private:
  ActionHost& real_;
};

// Lines of 62 letters: no spaces for encryption to remove, and short lines for the input box.
inline Text InputOf(std::size_t size) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    text.append(62, static_cast<char>('a' + text.size() % 26));
    text.append("\r\n");
  }
  text.resize(size);
  return Text::FromBytes(text);
}

}  // namespace strcrypt::bench
