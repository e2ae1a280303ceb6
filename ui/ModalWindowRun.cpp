/*
 * Answers a request in one of two ways: a box is a single call, while a window is shown, answered,
 * ended and left holding its result.
 */
#include "ui/ModalWindowRun.h"

#include "ui/Form.h"

namespace ui {

// TForm names this struct as a friend, which opens its private ShowForModalRun and EndModalRun; it
// must therefore stay in namespace ui itself, not in an unnamed one.
struct PlatformModalRun {
  static TModalResult Run(const ModalRequest& request, const ModalResponder& responder,
                          TModalResult (*box)(const ModalRequest&),
                          TModalResult (*window)(TForm&)) {
    if (request.kind != ModalKind::Window) {
      return responder ? responder(request) : box(request);
    }
    TForm& form = *request.window;
    form.ShowForModalRun();
    TModalResult result = form.ModalResult();
    // A result already set during showing skips both the responder and the modal loop.
    if (result == mrNone) {
      if (responder) {
        TModalResult answer = responder(request);
        // The window's own result wins: if the responder's work sets mrOk and it then returns
        // mrCancel, the run gives mrOk.
        result = form.ModalResult() != mrNone ? form.ModalResult() : answer;
      } else {
        result = window(form);
      }
    }
    form.EndModalRun();
    form.SetModalResult(result);
    return result;
  }
};

TModalResult RunModalRequest(const ModalRequest& request, const ModalResponder& responder,
                             TModalResult (*box)(const ModalRequest&),
                             TModalResult (*window)(TForm&)) {
  return PlatformModalRun::Run(request, responder, box, window);
}

}  // namespace ui
