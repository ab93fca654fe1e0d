#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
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
  void WriteText(std::string_view box, Text text) override {
    real_.WriteText(box, std::move(text));
  }
  void WriteCodeLineParts(std::string_view box, std::string_view head, const Text& list,
                          const Text& end) override {
    real_.WriteCodeLineParts(box, head, list, end);
  }
  void ProcessEvents() override {}
  void RequireWindow() override { real_.RequireWindow(); }

 private:
  ActionHost& real_;
};

// The shell's own host, timing its ProcessEvents and AnswerWindow and the longest stretch
// without either, in which the window answers nothing, with the reads and writes of boxes in that
// stretch.
class TimedPumpHost final : public ActionHost {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TimedPumpHost(ActionHost& real) : real_(real) {}
  void Start() {
    last_return_ = Clock::now();
    calls_.clear();
  }
  void Finish() { EndOfGap(); }
  Text ReadText(std::string_view box) override {
    const auto start = Clock::now();
    Text text = real_.ReadText(box);
    Note("read", box, start);
    return text;
  }
  std::int32_t ReadSelection(std::string_view list) override { return real_.ReadSelection(list); }
  void WriteText(std::string_view box, Text text) override {
    const auto start = Clock::now();
    real_.WriteText(box, std::move(text));
    Note("write", box, start);
  }
  void WriteCodeLineParts(std::string_view box, std::string_view head, const Text& list,
                          const Text& end) override {
    const auto start = Clock::now();
    real_.WriteCodeLineParts(box, head, list, end);
    Note("write", box, start);
  }
  void ProcessEvents() override {
    Pump([this] { real_.ProcessEvents(); });
  }
  void AnswerWindow() override {
    Pump([this] { real_.AnswerWindow(); });
  }
  void RequireWindow() override { real_.RequireWindow(); }

  Clock::duration pumping{};
  Clock::duration longest_gap{};
  std::string longest_gap_calls;  // the reads and writes in it, and the time between them

 private:
  template <typename Dispatch>
  void Pump(Dispatch&& dispatch) {
    const auto start = Clock::now();
    EndOfGap();
    dispatch();
    last_return_ = Clock::now();
    pumping += last_return_ - start;
  }
  void Note(const char* what, std::string_view box, Clock::time_point start) {
    calls_ += Milliseconds(start - last_call_end()) + " ms, " + what + " " + std::string(box) +
              " " + Milliseconds(Clock::now() - start) + " ms; ";
    last_call_ = Clock::now();
  }
  Clock::time_point last_call_end() const {
    return calls_.empty() ? last_return_ : std::max(last_call_, last_return_);
  }
  void EndOfGap() {
    const auto gap = Clock::now() - last_return_;
    if (gap > longest_gap) {
      longest_gap = gap;
      longest_gap_calls = calls_ + Milliseconds(Clock::now() - last_call_end()) + " ms";
    }
    calls_.clear();
  }
  static std::string Milliseconds(Clock::duration time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f",
                  std::chrono::duration<double, std::milli>(time).count());
    return text;
  }

  ActionHost& real_;
  Clock::time_point last_return_{};
  Clock::time_point last_call_{};
  std::string calls_;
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
