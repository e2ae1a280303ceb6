/*
 * Shows a form as a top-level Qt widget and turns its window events into calls on the form.
 * FormWidget hands the close box to CloseRequested, and Enter, Escape and Alt with a letter to a
 * button or to AnswerEscape. ApplyBorder works out the window's flags and size limits, again after
 * SetClientSize. A modal run starts with ShowForModalRun, which clears modalResult_, and ends with
 * EndModalRun.
 */
#include "ui/Form.h"

#include "ui/Platform.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/Application.h"
#include "ui/HandlerGuard.h"
#include "ui/ModalRun.h"
#include "ui/qt/GraphicsData.h"

namespace ui {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm* form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignored, so that Qt leaves the window open; whether it closes is for the form to decide.
    event->ignore();
    form_->CloseRequested();
  }

  void keyPressEvent(QKeyEvent* event) override {
    TButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // A focused button comes before the default one: with the keyboard on Cancel, Enter presses
      // Cancel though OK is the default.
      if (auto* focused = dynamic_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
      }
      target = form_->DefaultButton();
    } else if (event->key() == Qt::Key_Escape) {
      if (form_->AnswerEscape()) return;
    } else if ((event->modifiers() & Qt::AltModifier) != 0 && PressMnemonic(event->key())) {
      return;
    }
    if (target != nullptr) {
      target->Click();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  // Alt and a letter press the button whose caption underlines it, as a dialog does, also
  // where the window system has made no window active.
  bool PressMnemonic(int key) {
    if (key < Qt::Key_A || key > Qt::Key_Z) return false;
    // Key_A to Key_Z are consecutive, so Key_C, two past Key_A, gives "&c", which matches
    // "&Cancel" without regard to case.
    QString mark = QString("&") + QChar('a' + (key - Qt::Key_A));
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
      // A doubled && shows a plain ampersand and marks no letter, so it is taken out first: "R&&D"
      // does not answer Alt+D.
      QString text = button->text().replace("&&", "");
      if (button->isVisible() && button->isEnabled() && text.contains(mark, Qt::CaseInsensitive)) {
        button->click();
        return true;
      }
    }
    return false;
  }

  TForm* form_;
};

TForm::TForm(TComponent* owner) : TControl(owner, nullptr, new FormWidget(this)) {
  // A window means a window system, also before any application object exists.
  SetPlatform(&WindowSystemPlatform());
  // The widget has to survive a close of the window, since TControl's destructor deletes it.
  Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
  SetColor(clBtnFace);
  ApplyBorder();
}

void TForm::SetCaption(const std::string& caption) {
  Widget()->setWindowTitle(QString::fromUtf8(caption.c_str()));
}

std::string TForm::Caption() const {
  return Widget()->windowTitle().toUtf8().toStdString();
}

void TForm::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  // A window of fixed size takes its new size too.
  Widget()->setMinimumSize(0, 0);
  Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Widget()->resize(width, height);
  ApplyBorder();
}

int TForm::ClientWidth() const {
  return Widget()->width();
}
int TForm::ClientHeight() const {
  return Widget()->height();
}

// Qt keeps the window's icon with the widget.
void TForm::ReleaseIcon() {}

void TForm::SetIcon(const TBitmap& icon) {
  icon_ = icon;
  Widget()->setWindowIcon(QIcon(ToPixmap(icon_)));
}

void TForm::ApplyBorder() {
  QWidget* widget = Widget();
  bool wasVisible = widget->isVisible();
  // CustomizeWindowHint drops Qt's default title bar buttons, so the hints added below decide
  // which ones are asked for.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (borderStyle_ == TBorderStyle::bsDialog) {
    if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  } else {
    if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  widget->setWindowFlags(flags);
  if (borderStyle_ == TBorderStyle::bsSizeable) {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    widget->setFixedSize(widget->size());
  }
  // setWindowFlags hides a visible window, so it has to be shown again.
  if (wasVisible) widget->show();
}

void TForm::ResizeToFit(int width, int height) {
  if (borderStyle_ != TBorderStyle::bsSizeable) {
    Widget()->setFixedSize(width, height);
  } else {
    Widget()->resize(width, height);
  }
}

void TForm::PlaceAndShow() {
  // Fitted before centring, which works from the final size.
  if (autoSize_) FitToControls();
  QWidget* widget = Widget();
  if (position_ == TPosition::poScreenCenter) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      // On an area of 1920 by 1040 at the origin the centre is (959, 519), so a window of 400 by
      // 300 goes to (759, 369).
      widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
    }
  }
  widget->show();
  ApplyTabOrderAndFocus();
}

void TForm::ApplyTabOrderAndFocus() {
  std::vector<TControl*> order = TabOrderBelow();
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
  }
  for (TControl* control : order) {
    if (control->Visible() && control->Enabled()) {
      // The Tab reason makes a line edit select its text, as if the user had tabbed into it.
      control->Widget()->setFocus(Qt::TabFocusReason);
      break;
    }
  }
}

void TForm::Hide() {
  Widget()->hide();
}

void TForm::ShowForModalRun() {
  modal_ = true;
  // Cleared before OnShow, so that an earlier run's answer does not count. A result that OnShow
  // sets stays, and then the window is not shown at all.
  modalResult_ = mrNone;
  Widget()->setWindowModality(Qt::ApplicationModal);
  if (OnShow) RunGuarded([this] { OnShow(this); });
  if (modalResult_ == mrNone) PlaceAndShow();
}

void TForm::EndModalRun() {
  Widget()->hide();
  // Changed after hiding, as Qt does not apply a new modality to a window that is visible.
  Widget()->setWindowModality(Qt::NonModal);
  modal_ = false;
}

}  // namespace ui
