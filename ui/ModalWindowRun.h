// A modal request as every platform runs it: a box goes to the responder or to the system's
// box; a window is shown for its run and answered by the responder or by the user in the
// platform's modal loop, then hidden with its result.
#pragma once

#include "ui/ModalRun.h"

namespace ui {

TModalResult RunModalRequest(const ModalRequest& request, const ModalResponder& responder,
                             TModalResult (*box)(const ModalRequest&),
                             TModalResult (*window)(TForm&));

}  // namespace ui
