// The controls of a window: each one a component of the window, shown inside a parent.
#pragma once

#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Graphics.h"
#include "ui/WindowHandle.h"

namespace ui {

class TControl : public TComponent {
 public:
  ~TControl() override;

  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  // Lower numbers come first when the user tabs through a window; -1 takes no focus.
  void SetTabOrder(int order);
  int TabOrder() const { return tabOrder_; }
  void SetFont(const TFont& font);
  const TFont& Font() const { return font_; }
  void SetColor(TColor color);
  TColor Color() const { return color_; }

  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Controls() const { return children_; }
  // The window system's own window of the control (a Qt widget or an HWND); for the
  // layer's own code and for tests.
  TWindowHandle Widget() const { return widget_; }
  // Whether the user can tab to the control: the window system's own word for it.
  bool TakesFocus() const;
  // The controls below this one in the order the user tabs through them.
  std::vector<TControl*> TabOrderBelow() const;

 protected:
  TControl(TComponent* owner, TControl* parent, TWindowHandle widget);

 private:
  // The control tree, the same in every form: a control joins its parent's children and takes
  // its font; it leaves the tree with its components, and a child that outlives it is handed
  // to Orphan, which keeps its native window from going with this one's.
  void EnterTree();
  void LeaveTree();
  void Orphan();

  TControl* parent_;
  TWindowHandle widget_;
  std::vector<TControl*> children_;
  int tabOrder_ = -1;
  TFont font_;
  TColor color_ = clBtnFace;
};

class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, TControl* parent);
  // An auto-sized label takes the size of its text.
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }

 private:
  bool autoSize_ = true;
};

// A single-line text box.
class TEdit : public TControl {
 public:
  TEdit(TComponent* owner, TControl* parent);
  void SetText(const std::string& text);
  std::string Text() const;
  // Shown in place of each character typed; '\0' shows the text itself.
  void SetPasswordChar(char passwordChar);
  char PasswordChar() const { return passwordChar_; }
  // At most this many bytes of the program's text (one a character in a single-byte code
  // page, up to four in UTF-8), so that what is typed fits the record it goes into: a
  // character that would not fit cannot be typed. 0 for no limit.
  void SetMaxLength(int maxLength);
  int MaxLength() const;

 private:
  char passwordChar_ = '\0';
};

// A text shown as it is on a control whose caption takes "&" for its Alt letter (a button, a
// label): a folder's name "R&D" stays "R&D", and Alt+D chooses nothing.
inline std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

class TButton : public TControl {
 public:
  TButton(TComponent* owner, TControl* parent);
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // Enter presses the default button, Esc the cancel button of the window.
  void SetDefault(bool isDefault);
  bool Default() const { return default_; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
  bool Cancel() const { return cancel_; }
  // The window's modal result set by a press; mrNone leaves it.
  int ModalResult = 0;
  TNotifyEvent OnClick;
  // Presses the button as the user would: nothing happens while it is disabled.
  void Click();

 private:
  bool default_ = false;
  bool cancel_ = false;
};

// The kinds of bitmap buttons, each with its picture, modal result and role.
enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkNo, bkAbort };

class TBitBtn : public TButton {
 public:
  TBitBtn(TComponent* owner, TControl* parent);
  // Sets the kind's picture, caption, modal result and default or cancel role.
  void SetKind(TBitBtnKind kind);
  TBitBtnKind Kind() const { return kind_; }
  bool HasGlyph() const;

 private:
  // The kind's picture, as the window system shows it.
  void ShowKind();
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
 public:
  TPanel(TComponent* owner, TControl* parent);
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelOuter() const { return bevelOuter_; }

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};

enum class TBevelShape { bsBox, bsTopLine, bsBottomLine };

class TBevel : public TControl {
 public:
  TBevel(TComponent* owner, TControl* parent);
  void SetShape(TBevelShape shape);
  TBevelShape Shape() const { return shape_; }

 private:
  TBevelShape shape_ = TBevelShape::bsBox;
};

enum class TScrollStyle { ssNone, ssVertical };

class TMemo : public TControl {
 public:
  TMemo(TComponent* owner, TControl* parent);
  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;
  // Every line followed by CR LF.
  std::string Text() const;
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;
  void SetBorder(bool border);
  bool Border() const;
  void SetScrollBars(TScrollStyle style);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetWordWrap(bool wrap);
  bool WordWrap() const;
  // The width the box needs to show each of its lines on one line, in its font, with its
  // margins and scroll bar: the layout's pixels, rounded up.
  int UnbrokenWidth() const;

 private:
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

// Lines to pick one from, in a box that scrolls when they do not fit; each line is shown as it
// is (an & in it is no Alt letter).
class TListBox : public TControl {
 public:
  TListBox(TComponent* owner, TControl* parent);
  void SetItems(const std::vector<std::string>& items);
  std::vector<std::string> Items() const;
  // The line picked, from 0; -1 for none.
  void SetItemIndex(int index);
  int ItemIndex() const;
  // A double click on a line.
  TNotifyEvent OnDblClick;
  // Picks the line and double-clicks it, as the user does.
  void DblClickItem(int index);
};

class TImage : public TControl {
 public:
  TImage(TComponent* owner, TControl* parent);
  // The image keeps its own copy of the picture.
  void SetPicture(const TBitmap& picture);
  const TBitmap& Picture() const { return picture_; }
  // Sizes the control to its picture.
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }

 private:
  TBitmap picture_;
  bool autoSize_ = false;
};

}  // namespace ui
