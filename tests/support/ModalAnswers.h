// Answers for modal runs: the recorder that stands in for the user, and a helper that works a
// real modal window of the toolkit once it is up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "ModalRecorder.h"

namespace testing_support {

// Once the toolkit's active modal window is up, hands it to act. A watchdog closes every
// window after timeoutMs, so a window that never comes fails the test instead of hanging.
class WhenModal {
 public:
  WhenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000) : act_(std::move(act)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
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

  bool acted = false;

 private:
  std::function<void(QWidget*)> act_;
  QTimer poll_;
  QTimer watchdog_;
};

}  // namespace testing_support
