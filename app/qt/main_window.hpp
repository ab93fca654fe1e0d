#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/shared_text.hpp"
#include "app/window_definition.hpp"
#include "app/window_events.hpp"
#include "core/values.hpp"

namespace strcrypt::app::qt {

// The main window built from its definition: controls where the table puts them, the Tab
// order, Esc and F1 handed to the shell, and the outer size kept at the defined one whatever frame
// the window manager adds.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  using Events = WindowEvents;

  MainWindow(const WindowDefinition& definition, const QString& link_target, Events events);

  QWidget* Control(std::string_view name) const;

  Text ReadText(std::string_view box) const;
  std::int32_t ReadSelection(std::string_view list) const;
  void WriteText(std::string_view box, SharedText text);

  // Shows the window centred on the primary screen; the first activation focuses the first
  // control of the Tab order.
  void ShowCentred();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* CreateControl(const ControlDefinition& control, const QString& link_target);
  void KeepOuterSize();
  void MoveToCentre();

  const WindowDefinition& definition_;
  Events events_;
  std::map<std::string, QWidget*, std::less<>> controls_;
  bool placing_ = false;
};

}  // namespace strcrypt::app::qt
