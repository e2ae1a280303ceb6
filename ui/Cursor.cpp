#include "ui/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {
namespace {

TCursor current = crDefault;

}  // namespace

TCursor ScreenCursor() {
  return current;
}

void SetScreenCursor(TCursor cursor) {
  if (cursor == current) return;
  current = cursor;
  if (QGuiApplication::instance() == nullptr) return;
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  if (cursor == crHourGlass) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

}  // namespace ui
