#include "app/qt/qt_toolkit.hpp"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/qt/gbk_text.hpp"

namespace strcrypt::app::qt {

bool QtToolkit::BuildWindow(const WindowDefinition& definition, WindowEvents events) {
  window_ = new MainWindow(definition, link_target_, std::move(events));
  // Qt has no failure result for creating a widget: it can only run out of memory, which
  // is the program's out-of-memory path, not this one.
  return true;
}

void QtToolkit::ShowWindow() { window_->ShowCentred(); }

void QtToolkit::CloseWindow() {
  if (!window_.isNull()) window_->close();
}

void QtToolkit::RunLoop() {
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

void QtToolkit::EndLoop() {
  if (loop_ != nullptr) loop_->exit(0);
}

void QtToolkit::DispatchPending() {
  // Timers carry the window's idle work (a result box filling a piece at a time), which is left
  // to the event loop: inside an action it would take turns of milliseconds between every two
  // of the action's. Despite its name, the flag keeps timers out on Qt's Linux dispatchers.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
}

void QtToolkit::DispatchWithoutInput() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::X11ExcludeTimers);
}

void QtToolkit::ShowFatalBox(std::string_view caption, std::string_view text) {
  QMessageBox box(QMessageBox::Critical, FromGbk(caption), FromGbk(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("fatalErrorBox"));
  box.exec();
}

namespace {

// Swallows every event of one window and of everything it owns (widgets, and the text
// controls inside them with their caret timers): focus changes, paints, timers, any of which
// may lay a megabyte text out again.
class EventsWithheld final : public QObject {
 public:
  explicit EventsWithheld(QWidget& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* /*event*/) override {
    if (watched == static_cast<QObject*>(window_.windowHandle())) return true;
    for (const QObject* owner = watched; owner != nullptr; owner = owner->parent()) {
      if (owner == &window_) return true;
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void QtToolkit::HoldWindow() {
  if (window_.isNull()) return;
  QCoreApplication::instance()->installEventFilter(new EventsWithheld(*window_));
}

void QtToolkit::EndProcess(int status) {
  std::fflush(nullptr);
  // No destructors and no exit hooks: the process ends here, as after a fatal error.
  std::_Exit(status);
}

Text QtToolkit::ReadText(std::string_view control) { return window_->ReadText(control); }

std::int32_t QtToolkit::ReadSelection(std::string_view control) {
  return window_->ReadSelection(control);
}

void QtToolkit::WriteText(std::string_view control, SharedText text) {
  window_->WriteText(control, std::move(text));
}

}  // namespace strcrypt::app::qt
