#pragma once

#include <QString>
#include <QWidget>

#include "app/shared_text.hpp"
#include "core/values.hpp"

namespace strcrypt::app::qt {

// A multi-line box: wraps at its right edge, vertical scroll bar only, Tab moves the focus,
// black on white even when read-only (read-only boxes can still be selected and copied).
QWidget* CreateMultiLineBox(bool read_only, QWidget* parent);
// A single-line, unmasked box.
QWidget* CreateSingleLineBox(QWidget* parent);
// Makes a single-line box at least one text line plus its frame high, growing downward.
void GrowToOneTextLine(QWidget& box);

// The text of a box, and its replacement, as GBK: the boxes convert at their edge.
Text BoxText(const QWidget& box);
void SetBoxText(QWidget& box, SharedText text);

}  // namespace strcrypt::app::qt
