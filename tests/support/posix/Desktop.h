// The screen as the Qt form of the windows shows it, and a user's hands on it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "DesktopTypes.h"
#include "ui/Graphics.h"
#include "ui/ModalRun.h"

namespace testing_support {

// Drives Qt widgets as a user would and reads back what they show. The free functions work at once
// on the handle they are given; those that cast it to a message box, line edit, text box or button
// need a handle of that class. A modal window holds up its caller in a loop of its own, so a
// WhenModal has to exist before the call that opens the window. Its timer then fires inside that
// loop and passes the window to a callback, which can use the other functions on it.
inline void PressKey(ui::TWindowHandle target, Key key) {
  Qt::Key qtKey = key == Key::Return  ? Qt::Key_Return
                  : key == Key::Enter ? Qt::Key_Enter
                                      : Qt::Key_Escape;
  QTest::keyClick(target, qtKey);
}

// Alt and a letter, as a user reaches a button by the underlined letter of its caption.
inline void PressAltLetter(ui::TWindowHandle target, char letter) {
  // The letter must be lower case: 'c' - 'a' is 2, which gives Qt::Key_C.
  QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
}

inline void ClickWithMouse(ui::TWindowHandle control) {
  QTest::mouseClick(control, Qt::LeftButton);
}

inline void TypeText(ui::TWindowHandle control, const std::string& text) {
  // The text is read as UTF-8 and sent one UTF-16 unit at a time, so a character beyond U+FFFF
  // arrives as two key events.
  for (QChar c : QString::fromStdString(text)) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(control, c.toLatin1());
      continue;
    }
    // A letter no key of an ASCII keyboard gives, as an input method hands it over.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    // sendEvent delivers before it returns, so the events can live on the stack.
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
  }
}

// The window gets a close event and may refuse it, so it can still be open afterwards.
inline void CloseFromTitleBar(ui::TWindowHandle window) {
  window->close();
}

inline FrameButtons FrameButtonsOf(ui::TWindowHandle window) {
  Qt::WindowFlags flags = window->windowFlags();
  return {(flags & Qt::WindowCloseButtonHint) != 0, (flags & Qt::WindowMinimizeButtonHint) != 0,
          (flags & Qt::WindowMaximizeButtonHint) != 0};
}

inline bool FixedSize(ui::TWindowHandle window) {
  // Qt's setFixedSize sets both limits to the same size.
  return window->minimumSize() == window->maximumSize();
}

inline bool HasWindowIcon(ui::TWindowHandle window) {
  return !window->windowIcon().isNull();
}

inline ScreenRect WorkArea() {
  QRect area = QApplication::primaryScreen()->availableGeometry();
  return {area.left(), area.top(), area.width(), area.height()};
}

inline ScreenRect FrameOnScreen(ui::TWindowHandle window) {
  // For a top-level window geometry() leaves out the title bar and borders.
  QRect frame = window->geometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

inline ui::TWindowHandle FocusedWindow() {
  return QApplication::focusWidget();
}

// The control of a window that has the focus when the window is shown.
inline ui::TWindowHandle FocusedIn(ui::TWindowHandle window) {
  return window->focusWidget();
}

inline void TakeNoFocus(ui::TWindowHandle control) {
  control->setFocusPolicy(Qt::NoFocus);
}

inline bool HourGlassShown() {
  // Qt returns null while no override cursor is set.
  return QGuiApplication::overrideCursor() != nullptr &&
         QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

inline std::string ProgramFile() {
  return QCoreApplication::applicationFilePath().toStdString();
}

inline ui::TColor ShownPixel(ui::TWindowHandle control, int x, int y) {
  // grab() renders the widget itself, so x and y count from its own corner and windows above it
  // don't matter. Red goes in the low byte: red 0x12, green 0x34, blue 0x56 give 0x563412.
  QColor colour = control->grab().toImage().pixelColor(x, y);
  return ui::TColor(colour.red()) | ui::TColor(colour.green()) << 8 |
         ui::TColor(colour.blue()) << 16;
}

inline SeenFont FontOf(ui::TWindowHandle control) {
  QFont font = control->font();
  return {font.family().toStdString(), font.pixelSize(), font.bold()};
}

inline std::string WindowText(ui::TWindowHandle window) {
  // A message box gives its title here; BoxText gives its message.
  if (auto* box = qobject_cast<QMessageBox*>(window)) return box->windowTitle().toStdString();
  if (auto* label = qobject_cast<QLabel*>(window)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(window)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->text().toStdString();
  return window->windowTitle().toStdString();
}

inline std::string ShownText(ui::TWindowHandle edit) {
  // Unlike text(), displayText() follows the echo mode, so a password field gives its mask
  // characters.
  return qobject_cast<QLineEdit*>(edit)->displayText().toStdString();
}

// findChildren searches the whole tree below the window, not just its direct children.
inline std::vector<ui::TWindowHandle> ChildrenOf(ui::TWindowHandle window, ChildKind kind) {
  std::vector<ui::TWindowHandle> children;
  auto add = [&](auto found) {
    for (auto* child : found) children.push_back(child);
  };
  if (kind == ChildKind::Edit) add(window->findChildren<QLineEdit*>());
  if (kind == ChildKind::Button) add(window->findChildren<QPushButton*>());
  if (kind == ChildKind::Label) add(window->findChildren<QLabel*>());
  return children;
}

inline void Press(ui::TWindowHandle button) {
  qobject_cast<QAbstractButton*>(button)->click();
}

inline std::string BoxText(ui::TWindowHandle box) {
  return qobject_cast<QMessageBox*>(box)->text().toStdString();
}

inline std::string BoxDefaultButton(ui::TWindowHandle box) {
  return qobject_cast<QMessageBox*>(box)->defaultButton()->text().toStdString();
}

inline ui::BoxIcon BoxIconOf(ui::TWindowHandle box) {
  switch (qobject_cast<QMessageBox*>(box)->icon()) {
    case QMessageBox::Critical:
      return ui::BoxIcon::Error;
    case QMessageBox::Question:
      return ui::BoxIcon::Question;
    case QMessageBox::Warning:
      return ui::BoxIcon::Warning;
    case QMessageBox::Information:
      return ui::BoxIcon::Information;
    // Also reached for a box without an icon.
    default:
      return ui::BoxIcon::None;
  }
}

inline bool HasVerticalScrollBar(ui::TWindowHandle control) {
  return qobject_cast<QPlainTextEdit*>(control)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// The lines a text box broke itself, as it shows them.
inline std::vector<std::string> BrokenLines(ui::TWindowHandle memo) {
  // Lets pending resize and layout events run first, as the line counts below depend on them.
  QCoreApplication::processEvents();
  auto* edit = qobject_cast<QPlainTextEdit*>(memo);
  std::vector<std::string> broken;
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    QTextLayout* layout = block.layout();
    // The last line of a block ends at a real line break, so it is left out: a block shown as
    // three lines gives its first two, a one-line block none.
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
      QTextLine line = layout->lineAt(i);
      broken.push_back(block.text().mid(line.textStart(), line.textLength()).toStdString());
    }
  }
  return broken;
}

// The tip a list box shows with the mouse resting over a line of it; empty when none comes.
inline std::string TipOverLine(ui::TWindowHandle box, int line) {
  auto* list = qobject_cast<QListWidget*>(box);
  QRect place = list->visualItemRect(list->item(line));
  QPoint at(place.left() + 4, place.center().y());
  QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(list->viewport(), &rest);
  std::string shown = QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
  QToolTip::hideText();
  return shown;
}

// Selects a text box's whole text and copies it, as the user does; what the clipboard holds.
inline std::string CopiedText(ui::TWindowHandle memo) {
  auto* edit = qobject_cast<QPlainTextEdit*>(memo);
  edit->selectAll();
  edit->copy();
  return QGuiApplication::clipboard()->text().toStdString();
}

// What a test's act needs of the window before it comes: shown, or shown with the keyboard
// inside it.
enum class ModalReady { Shown, Keyboard };

// Once the toolkit's active modal window is up as `ready` says, hands it to act. A watchdog
// closes every window after timeoutMs, so a window that never comes fails the test instead of
// hanging.
class WhenModal {
 public:
  WhenModal(std::function<void(ui::TWindowHandle)> act, int timeoutMs = 5000,
            ModalReady ready = ModalReady::Shown)
      : act_(std::move(act)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this, ready] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      QWidget* focus = QApplication::focusWidget();
      // Offscreen, no widget holds the keyboard and keys go to the window itself: only a focus
      // still in another window is waited out.
      if (ready == ModalReady::Keyboard && focus != nullptr && focus != modal &&
          !modal->isAncestorOf(focus)) {
        return;
      }
      poll_.stop();
      acted = true;
      act_(modal);
    });
    poll_.start();
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        modal->hide();
      }
    });
    watchdog_.start(timeoutMs);
  }

  // Stays false when no modal window came up, which lets a test tell that from a callback that
  // ran.
  bool acted = false;

 private:
  // Declared before the timers and so destroyed after them: no tick can find it gone.
  std::function<void(ui::TWindowHandle)> act_;
  QTimer poll_;
  QTimer watchdog_;
};

}  // namespace testing_support
