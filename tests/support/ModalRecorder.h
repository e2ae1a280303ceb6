// A recorder that stands in for the user: it answers every modal request, the window's
// own modal runs included, without a window system.
#pragma once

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

}  // namespace testing_support
