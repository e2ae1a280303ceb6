// The rules of controls that hold on every window system: the control tree, the tab order,
// the text box's text and what each kind of bitmap button is.
#include <algorithm>

#include "ui/Controls.h"
#include "ui/ModalResult.h"

namespace ui {

void TControl::EnterTree() {
  if (parent_ == nullptr) return;
  parent_->children_.push_back(this);
  font_ = parent_->font_;
}

void TControl::LeaveTree() {
  DestroyComponents();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (TControl* child : children_) {
    child->parent_ = nullptr;
    child->Orphan();
  }
}

std::vector<TControl*> TControl::TabOrderBelow() const {
  std::vector<TControl*> order;
  std::vector<TControl*> children = children_;
  std::stable_sort(children.begin(), children.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TControl* child : children) {
    if (child->TakesFocus()) order.push_back(child);
    std::vector<TControl*> below = child->TabOrderBelow();
    order.insert(order.end(), below.begin(), below.end());
  }
  return order;
}

// The text box's text: its lines, each with its CR LF.
std::string TMemo::Text() const {
  std::string text;
  for (const std::string& line : Lines()) text += line + "\r\n";
  return text;
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  switch (kind) {
    case TBitBtnKind::bkOK:
      SetCaption("OK");
      ModalResult = mrOk;
      SetDefault(true);
      break;
    case TBitBtnKind::bkCancel:
      SetCaption("Cancel");
      ModalResult = mrCancel;
      SetCancel(true);
      break;
    case TBitBtnKind::bkNo:
      SetCaption("&No");
      ModalResult = mrNo;
      SetCancel(true);
      break;
    case TBitBtnKind::bkAbort:
      SetCaption("Abort");
      ModalResult = mrAbort;
      break;
    case TBitBtnKind::bkCustom:
      break;
  }
  ShowKind();
}

}  // namespace ui
