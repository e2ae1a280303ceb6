#include "ui/ModalRun.h"

#include <utility>

#include "ui/Platform.h"

namespace ui {
namespace {

ModalResponder& CurrentResponder() {
  static ModalResponder responder;
  return responder;
}

const Platform* platform = nullptr;

}  // namespace

void SetPlatform(const Platform* value) {
  platform = value;
}

const Platform* CurrentPlatform() {
  return platform;
}

ModalResponder SetModalResponder(ModalResponder responder) {
  return std::exchange(CurrentResponder(), std::move(responder));
}

TModalResult RunModal(const ModalRequest& request) {
  if (ApplicationEnded()) return mrCancel;
  if (platform != nullptr) return platform->runModal(request, CurrentResponder());
  // Without a window system a box can be answered by a responder only; nothing is shown.
  const ModalResponder& responder = CurrentResponder();
  if (responder && request.kind != ModalKind::Window) return responder(request);
  return mrCancel;
}

}  // namespace ui
