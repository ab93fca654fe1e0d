#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "core/values.hpp"

namespace strcrypt::app {

// Bytes a box is given to show: all of a text, or a part of one that another box shows too. The
// code line holds the byte list whole, and the list box shows that part of it, so that the
// window holds megabytes of list once. Each box keeps the text alive while it shows it.
class SharedText {
 public:
  SharedText() = default;
  // A text of its own, moved in, not copied; implicit, as it is how a box's text is written.
  SharedText(Text text)
      : whole_(std::make_shared<const Text>(std::move(text))), view_(whole_->View()) {}
  // `part` lies within `whole`.
  SharedText(std::shared_ptr<const Text> whole, std::string_view part)
      : whole_(std::move(whole)), view_(part) {}

  std::string_view View() const { return view_; }

 private:
  std::shared_ptr<const Text> whole_;
  std::string_view view_;
};

}  // namespace strcrypt::app
