#include "ui/Application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStringList>
#include <QWidget>

#include "ui/ApplicationState.h"
#include "ui/Form.h"
#include "ui/ModalRun.h"
#include "ui/Platform.h"
#include "ui/qt/GraphicsData.h"

namespace ui {
namespace {

TApplication* theApplication = nullptr;

void ProcessQtMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
QtMessageHandler toolkitHandler = nullptr;

// Without a session (su, a service, CI) the toolkit tells on every start that it made its
// own runtime folder; that is no news to the person at the keyboard.
void QuietToolkitNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
  if (toolkitHandler != nullptr) toolkitHandler(type, context, text);
}

}  // namespace

TApplication* Application() {
  return theApplication;
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  if (toolkitHandler == nullptr) toolkitHandler = qInstallMessageHandler(QuietToolkitNotices);
  if (QApplication::instance() == nullptr) {
    new QApplication(argc, argv);
    ownsToolkit_ = true;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  // The windows' fonts by the names they were designed with, in their metric twins here.
  const QStringList sansSerif = {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"};
  QFont::insertSubstitutions("MS Sans Serif", sansSerif);
  QFont::insertSubstitutions("Arial", sansSerif);
  title_ = TitleFromProgramFile(QCoreApplication::applicationFilePath().toStdString());
  handle_ = new QWidget;
  SetPlatform(&WindowSystemPlatform());
  theApplication = this;
  SetApplicationState({&terminated_, &title_, handle_, &ProcessQtMessages});
}

TApplication::~TApplication() {
  DestroyComponents();
  delete handle_;
  if (theApplication == this) {
    theApplication = nullptr;
    ClearApplicationState();
  }
  if (ownsToolkit_) delete QCoreApplication::instance();
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) mainForm_->Show();
  if (terminated_) return;
  running_ = true;
  QApplication::exec();
  running_ = false;
}

void TApplication::SetIcon(const TBitmap& icon) {
  QApplication::setWindowIcon(QIcon(ToPixmap(icon)));
}

void TApplication::Terminate() {
  terminated_ = true;
  if (running_) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace ui
