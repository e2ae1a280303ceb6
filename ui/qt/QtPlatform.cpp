// Boxes and modal windows over Qt Widgets.
#include <QEventLoop>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "os/Paths.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/ModalWindowRun.h"
#include "ui/Platform.h"

namespace ui {
namespace {

QMessageBox::Icon ToQIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error:
      return QMessageBox::Critical;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::Warning:
      return QMessageBox::Warning;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The request's folder is both the starting point and the place for the answer, so it must be set
// for this kind. On cancelling, the dialog returns an empty string and the folder stays unchanged.
TModalResult RunFolderChooser(const ModalRequest& request) {
  QString chosen = QFileDialog::getExistingDirectory(
      request.owner, QString::fromUtf8(request.caption.c_str()),
      QString::fromUtf8(os::ToNativePath(*request.folder).c_str()));
  if (chosen.isEmpty()) return mrCancel;
  *request.folder = os::FromNativePath(chosen.toStdString());
  return mrOk;
}

TModalResult RunMessageBox(const ModalRequest& request) {
  if (request.kind == ModalKind::FolderChooser) return RunFolderChooser(request);
  QMessageBox box(request.owner);
  // In the windows' own font, not the toolkit's larger one.
  const TFont windows;
  QFont font(QString::fromStdString(windows.Name));
  font.setPixelSize(windows.Height);
  box.setFont(font);
  box.setWindowTitle(QString::fromUtf8(request.caption.c_str()));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(request.text.c_str()).replace("\r\n", "\n"));
  box.setIcon(ToQIcon(request.icon));
  std::vector<std::pair<QAbstractButton*, TModalResult>> buttons;
  for (std::size_t i = 0; i < request.buttons.size(); ++i) {
    const ModalButton& button = request.buttons[i];
    QPushButton* added =
        box.addButton(QString::fromUtf8(button.caption.c_str()),
                      button.result == mrCancel || button.result == mrNo ? QMessageBox::RejectRole
                                                                         : QMessageBox::AcceptRole);
    // Roles only guide where the platform places the buttons. Several may share one, so the answer
    // is found by the button itself.
    buttons.emplace_back(added, button.result);
    // An index that matches no button, such as -1, leaves the choice to Qt.
    if (static_cast<int>(i) == request.defaultButton) box.setDefaultButton(added);
    if (static_cast<int>(i) == request.escapeButton) box.setEscapeButton(added);
  }
  box.exec();
  for (const auto& [button, result] : buttons) {
    if (box.clickedButton() == button) return result;
  }
  // Reached when the box ended without one of its buttons. It then counts as the escape button, or
  // as a cancel if the request names none.
  if (request.escapeButton >= 0) return request.buttons[request.escapeButton].result;
  return mrCancel;
}

TModalResult RunWindow(TForm& form) {
  QEventLoop loop;
  // Waits without spinning and looks again after each batch of events. A window hidden or an
  // application ended without a result counts as a cancel. If OnShow already set a result, the
  // loop doesn't start.
  while (form.ModalResult() == mrNone && !ApplicationEnded() && form.Widget()->isVisible()) {
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
}

}  // namespace

namespace {

TModalResult RunQtModal(const ModalRequest& request, const ModalResponder& responder) {
  return RunModalRequest(request, responder, &RunMessageBox, &RunWindow);
}

void ShowQtCursor(TCursor cursor) {
  // Qt's override cursors need the application object.
  if (QGuiApplication::instance() == nullptr) return;
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  // Qt stacks these cursors, and the stack was emptied just before, so repeated calls don't pile
  // up. Any other cursor value simply leaves the widgets their own.
  if (cursor == crHourGlass) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

}  // namespace

// Callers keep the address through SetPlatform, so the table is static: built on the first call
// and at the same place for the rest of the run.
const Platform& WindowSystemPlatform() {
  static const Platform platform = {&RunQtModal, &ShowQtCursor};
  return platform;
}

}  // namespace ui
