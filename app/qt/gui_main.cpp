#include "app/qt/gui_main.hpp"

#include <QApplication>

#include "app/program.hpp"
#include "app/qt/qt_toolkit.hpp"

namespace strcrypt::app::qt {

int RunStrcryptGui(const char* program_path) {
  int argc = 1;
  char* argv[] = {const_cast<char*>(program_path), nullptr};
  QApplication qt(argc, argv);
  // Ties the window to its desktop entry (icon and name on Wayland and in task bars).
  QGuiApplication::setDesktopFileName(QStringLiteral("example.lumaren.strcrypt"));

  const std::string_view address = MakerAddress();
  QtToolkit toolkit(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
  return RunProgram(toolkit);
}

}  // namespace strcrypt::app::qt
