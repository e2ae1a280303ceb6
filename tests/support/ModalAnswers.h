// Answers for modal runs: a recorder that stands in for the user, and a helper that works a
// real modal window of the toolkit once it is up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/ModalRun.h"

namespace testing_support {

// Records every request and answers it; restores the previous responder when it ends.
class ModalRecorder {
 public:
  using Answer = std::function<ui::TModalResult(const ui::ModalRequest&)>;

  explicit ModalRecorder(Answer answer = nullptr) : answer_(std::move(answer)) {
    previous_ = ui::SetModalResponder([this](const ui::ModalRequest& request) {
      requests.push_back(request);
      if (answer_) return answer_(request);
      return request.buttons.empty() ? ui::mrCancel : request.buttons.front().result;
    });
  }
  ~ModalRecorder() { ui::SetModalResponder(previous_); }
  ModalRecorder(const ModalRecorder&) = delete;
  ModalRecorder& operator=(const ModalRecorder&) = delete;

  std::vector<ui::ModalRequest> requests;

 private:
  Answer answer_;
  ui::ModalResponder previous_;
};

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
