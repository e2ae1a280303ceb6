// What a window does on every platform: its handlers, showing, closing, the modal run's
// request and result, and the buttons that Enter and Esc press.
#include <algorithm>
#include <string>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/HandlerGuard.h"
#include "ui/ModalRun.h"

namespace ui {
namespace {

template <typename Predicate>
TButton* FindButton(const TControl& parent, Predicate predicate) {
  for (TControl* child : parent.Controls()) {
    if (auto* button = dynamic_cast<TButton*>(child)) {
      if (predicate(*button) && button->Visible() && button->Enabled()) return button;
    }
    if (TButton* found = FindButton(*child, predicate)) return found;
  }
  return nullptr;
}

}  // namespace

TForm::~TForm() {
  DestroyComponents();
  ReleaseIcon();
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  ApplyBorder();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyBorder();
}

void TForm::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) FitToControls();
}

void TForm::DoCreate() {
  if (OnCreate) RunGuarded([this] { OnCreate(this); });
}

void TForm::Show() {
  if (Visible()) return;
  bool wasTerminated = Application() != nullptr && Application()->Terminated();
  if (OnShow) RunGuarded([this] { OnShow(this); });
  // Closed while it was being shown: the main window's close ended the application.
  bool endedMeanwhile = !wasTerminated && Application() != nullptr && Application()->Terminated() &&
                        Application()->MainForm() == this;
  if (endedMeanwhile) return;
  PlaceAndShow();
}

void TForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (Application() != nullptr && Application()->MainForm() == this) {
    // The main window stays on the screen until the program has ended.
    Application()->Terminate();
    return;
  }
  Hide();
}

void TForm::CloseRequested() {
  RunGuarded([this] { Close(); });
}

bool TForm::AnswerEscape() {
  if (TButton* cancel = CancelButton()) {
    cancel->Click();
    return true;
  }
  if (!escapeCloses_) return false;
  CloseRequested();
  return true;
}

TModalResult TForm::ShowModal() {
  ModalRequest request;
  request.kind = ModalKind::Window;
  request.caption = Caption();
  request.window = this;
  return RunModal(request);
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
}

TButton* TForm::DefaultButton() const {
  return FindButton(*this, [](const TButton& button) { return button.Default(); });
}

TButton* TForm::CancelButton() const {
  return FindButton(*this, [](const TButton& button) { return button.Cancel(); });
}

// An auto-sized window takes the size that holds all its controls.
void TForm::FitToControls() {
  int right = 0;
  int bottom = 0;
  for (TControl* child : Controls()) {
    right = std::max(right, child->Left() + child->Width());
    bottom = std::max(bottom, child->Top() + child->Height());
  }
  ResizeToFit(right, bottom);
}

}  // namespace ui
