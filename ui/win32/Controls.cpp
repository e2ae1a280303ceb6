/*
 * Makes the program's controls out of Win32 windows: the system's STATIC, EDIT, BUTTON and LISTBOX
 * classes, and the layer's own window class with a painter for panels, bevels and images.
 * TControl's constructor attaches the control to its window, puts it under the parent's and sets
 * the font; the destructor detaches it before the window goes. Bounds are given in the program's
 * units, scaled to screen pixels on the way in and unscaled on the way out. Text is UTF-8 outside
 * and UTF-16 in the window. Painters read the control's fields when they draw, so their setters
 * store the value and invalidate.
 */
#include "ui/Controls.h"

#include <algorithm>
#include <string>

#include "os/WindowsText.h"
#include "ui/Form.h"
#include "ui/win32/GraphicsData.h"
#include "ui/win32/WindowSystem.h"

#include <commctrl.h>

namespace ui {
namespace {

using win32::MakeChild;

std::wstring TextOf(HWND window) {
  int length = ::GetWindowTextLengthW(window);
  // One more for the terminating zero that GetWindowTextW writes. The second call returns the
  // length without it, or 0 when it fails, and the text is cut to that.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  length = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

void SetWindowTextUtf8(HWND window, const std::string& text) {
  ::SetWindowTextW(window, os::Widen(text).c_str());
}

LONG_PTR Style(HWND window) {
  return ::GetWindowLongPtrW(window, GWL_STYLE);
}

// Writing the style alone does not redo the window's frame: SWP_FRAMECHANGED makes the system work
// it out again, and the other flags keep place, size, order and activation as they are.
void SetStyleBit(HWND window, LONG_PTR bit, bool on) {
  LONG_PTR style = Style(window);
  ::SetWindowLongPtrW(window, GWL_STYLE, on ? style | bit : style & ~bit);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ::InvalidateRect(window, nullptr, TRUE);
}

// The size of a label's text in its font, lines and all.
SIZE TextSize(HWND window, const TFont& font) {
  std::wstring text = TextOf(window);
  HDC dc = ::GetDC(window);
  HGDIOBJ previous = ::SelectObject(dc, win32::FontFor(font));
  RECT area{0, 0, 0, 0};
  // An empty label still gets the height of a line, with no width. DT_CALCRECT below only
  // measures, and DT_NOPREFIX counts an & as a character, as the label's SS_NOPREFIX shows it.
  if (text.empty()) {
    TEXTMETRICW metrics;
    ::GetTextMetricsW(dc, &metrics);
    area.bottom = metrics.tmHeight;
  } else {
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(window, dc);
  return {area.right - area.left, area.bottom - area.top};
}

void FitLabel(TControl& label) {
  SIZE size = TextSize(label.Widget(), label.Font());
  ::SetWindowPos(label.Widget(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The bitmap buttons' pictures, drawn as small glyphs beside the caption.
// A 16-pixel glyph, scaled with the screen.
void DrawGlyph(HDC dc, TBitBtnKind kind, int x, int y) {
  COLORREF colour = kind == TBitBtnKind::bkOK ? RGB(0, 128, 0) : RGB(128, 0, 0);
  HPEN pen = ::CreatePen(PS_SOLID, win32::Scaled(2), colour);
  // Selected back at the end, as a pen must be out of the device context before it is deleted.
  HGDIOBJ previous = ::SelectObject(dc, pen);
  auto from = [&](int dx, int dy) {
    ::MoveToEx(dc, x + win32::Scaled(dx), y + win32::Scaled(dy), nullptr);
  };
  auto to = [&](int dx, int dy) { ::LineTo(dc, x + win32::Scaled(dx), y + win32::Scaled(dy)); };
  switch (kind) {
    case TBitBtnKind::bkOK:
      // A tick on the 16-pixel grid: down from (2, 8) to (6, 12), then up to (13, 3).
      from(2, 8);
      to(6, 12);
      to(13, 3);
      break;
    case TBitBtnKind::bkCancel:
    case TBitBtnKind::bkNo:
      from(3, 3);
      to(12, 12);
      from(12, 3);
      to(3, 12);
      break;
    case TBitBtnKind::bkAbort:
      ::Ellipse(dc, x + win32::Scaled(2), y + win32::Scaled(2), x + win32::Scaled(13),
                y + win32::Scaled(13));
      from(4, 11);
      to(11, 4);
      break;
    case TBitBtnKind::bkCustom:
      break;
  }
  ::SelectObject(dc, previous);
  ::DeleteObject(pen);
}

// The text box breaks lines at blanks only, whatever the system's own rule is.
int CALLBACK BreakAtBlanks(LPWSTR text, int current, int length, int action) {
  auto blank = [text](int i) { return text[i] == L' ' || text[i] == L'\t'; };
  switch (action) {
    case WB_ISDELIMITER:
      return current < length && blank(current) ? TRUE : FALSE;
    // The start of the word before current, going back over blanks first: in "ab cd" 4 gives 3,
    // and 3 gives 0.
    case WB_LEFT: {
      int i = std::min(current, length);
      while (i > 0 && blank(i - 1)) --i;
      while (i > 0 && !blank(i - 1)) --i;
      return i;
    }
    // The start of the next word: in "ab cd" 0 runs to the blank at 2 and past it to 3.
    case WB_RIGHT: {
      int i = current;
      while (i < length && !blank(i)) ++i;
      while (i < length && blank(i)) ++i;
      return i;
    }
    default:
      return 0;
  }
}

}  // namespace

// TControl

TControl::TControl(TComponent* owner, TControl* parent, TWindowHandle widget)
    : TComponent(owner), parent_(parent), widget_(widget) {
  win32::Attach(widget_, this);
  // SW_SHOWNA shows the child without activating it. A window without a parent is not shown here.
  if (parent_ != nullptr) {
    ::SetParent(widget_, parent_->widget_);
    ::ShowWindow(widget_, SW_SHOWNA);
  }
  EnterTree();
  ::SendMessageW(widget_, WM_SETFONT, reinterpret_cast<WPARAM>(win32::FontFor(font_)), FALSE);
}

TControl::~TControl() {
  LeaveTree();
  // DestroyWindow still sends the window messages, while the derived part of the control, whose
  // fields the painters read, is already gone. Control and painter are therefore taken off the
  // window first.
  win32::Attach(widget_, nullptr);
  win32::ClearPainter(widget_);
  ::DestroyWindow(widget_);
}

// The system would destroy a child's window with ours.
void TControl::Orphan() {
  ::SetParent(widget_, win32::ParkingWindow());
}

bool TControl::TakesFocus() const {
  return (::GetWindowLongPtrW(widget_, GWL_STYLE) & WS_TABSTOP) != 0;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  ::MoveWindow(widget_, win32::Scaled(left), win32::Scaled(top), win32::Scaled(width),
               win32::Scaled(height), TRUE);
}

int TControl::Left() const {
  RECT area;
  ::GetWindowRect(widget_, &area);
  // GetWindowRect answers in screen coordinates; a child's place is counted from its parent's
  // client area. The 2 stands for the rectangle's two corners.
  if (parent_ != nullptr)
    ::MapWindowPoints(HWND_DESKTOP, parent_->widget_, reinterpret_cast<POINT*>(&area), 2);
  return win32::Unscaled(area.left);
}
int TControl::Top() const {
  RECT area;
  ::GetWindowRect(widget_, &area);
  if (parent_ != nullptr)
    ::MapWindowPoints(HWND_DESKTOP, parent_->widget_, reinterpret_cast<POINT*>(&area), 2);
  return win32::Unscaled(area.top);
}
// A window's size is its client area's, as the toolkit's widgets count it.
int TControl::Width() const {
  RECT area;
  if (parent_ == nullptr) {
    ::GetClientRect(widget_, &area);
  } else {
    ::GetWindowRect(widget_, &area);
  }
  return win32::Unscaled(area.right - area.left);
}
int TControl::Height() const {
  RECT area;
  if (parent_ == nullptr) {
    ::GetClientRect(widget_, &area);
  } else {
    ::GetWindowRect(widget_, &area);
  }
  return win32::Unscaled(area.bottom - area.top);
}

void TControl::SetVisible(bool visible) {
  if (dynamic_cast<TForm*>(this) == nullptr) ::ShowWindow(widget_, visible ? SW_SHOWNA : SW_HIDE);
}
bool TControl::Visible() const {
  if (parent_ == nullptr) return ::IsWindowVisible(widget_) != 0;
  // The child's own bit: IsWindowVisible would also be false while the form is hidden.
  return (Style(widget_) & WS_VISIBLE) != 0;
}

void TControl::SetEnabled(bool enabled) {
  // A control that loses its use hands the keyboard on to the next one, as Tab would.
  if (!enabled && ::GetFocus() == widget_) {
    HWND next = ::GetNextDlgTabItem(::GetAncestor(widget_, GA_ROOT), widget_, FALSE);
    if (next != nullptr && next != widget_) ::SetFocus(next);
  }
  ::EnableWindow(widget_, enabled ? TRUE : FALSE);
}
bool TControl::Enabled() const {
  return (Style(widget_) & WS_DISABLED) == 0;
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ::SendMessageW(widget_, WM_SETFONT, reinterpret_cast<WPARAM>(win32::FontFor(font)), TRUE);
  if (auto* label = dynamic_cast<TLabel*>(this); label != nullptr && label->AutoSize()) {
    FitLabel(*this);
  }
}

void TControl::SetColor(TColor color) {
  color_ = color;
  ::InvalidateRect(widget_, nullptr, TRUE);
}

// TLabel

TLabel::TLabel(TComponent* owner, TControl* parent)
    : TControl(owner, parent, MakeChild(L"STATIC", SS_LEFT | SS_NOPREFIX)) {}

void TLabel::SetCaption(const std::string& caption) {
  SetWindowTextUtf8(Widget(), caption);
  if (autoSize_) FitLabel(*this);
  // The control drew the new text at once, cut at its old width: drawn again whole.
  ::InvalidateRect(Widget(), nullptr, TRUE);
}

std::string TLabel::Caption() const {
  return os::Narrow(TextOf(Widget()));
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) FitLabel(*this);
}

// TEdit

TEdit::TEdit(TComponent* owner, TControl* parent)
    : TControl(owner, parent,
               MakeChild(L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)) {
  SetColor(clWhite);
}

void TEdit::SetText(const std::string& text) {
  SetWindowTextUtf8(Widget(), text);
}

std::string TEdit::Text() const {
  return os::Narrow(TextOf(Widget()));
}

void TEdit::SetPasswordChar(char passwordChar) {
  // Zero shows the text as typed. The cast through unsigned char below keeps a character above 127
  // positive: code 183, held as -73 in a signed char, is sent as 183.
  passwordChar_ = passwordChar;
  ::SendMessageW(Widget(), EM_SETPASSWORDCHAR,
                 static_cast<WPARAM>(static_cast<unsigned char>(passwordChar)), 0);
  ::InvalidateRect(Widget(), nullptr, TRUE);
}

void TEdit::SetMaxLength(int maxLength) {
  ::SendMessageW(Widget(), EM_SETLIMITTEXT, maxLength > 0 ? maxLength : 0x7FFFFFFE, 0);
}

int TEdit::MaxLength() const {
  LRESULT length = ::SendMessageW(Widget(), EM_GETLIMITTEXT, 0, 0);
  // 0x7FFFFFFE is what SetMaxLength sends for no limit; it and 30000 both read back as 0.
  return length >= 0x7FFFFFFE || length == 30000 ? 0 : static_cast<int>(length);
}

// TButton

TButton::TButton(TComponent* owner, TControl* parent)
    : TControl(owner, parent, MakeChild(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP)) {}

void TButton::SetCaption(const std::string& caption) {
  SetWindowTextUtf8(Widget(), caption);
}

std::string TButton::Caption() const {
  return os::Narrow(TextOf(Widget()));
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  // BM_SETSTYLE would replace the owner-draw type of a bitmap button; that one looks at Default()
  // when it paints.
  if ((Style(Widget()) & BS_TYPEMASK) != BS_OWNERDRAW) {
    ::SendMessageW(Widget(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void TButton::Click() {
  if (Enabled()) win32::PressButton(*this);
}

// TBitBtn: drawn by us, so that it shows its picture beside its caption.

TBitBtn::TBitBtn(TComponent* owner, TControl* parent) : TButton(owner, parent) {
  ::SetWindowLongPtrW(Widget(), GWL_STYLE, (Style(Widget()) & ~BS_TYPEMASK) | BS_OWNERDRAW);
  // Runs when the button is drawn: face, default frame, glyph and caption, then the focus. It
  // holds this, so TControl's destructor clears it before the window goes.
  win32::SetPainter(Widget(), [this](HDC dc, const RECT& area) {
    RECT face = area;
    bool pressed = (::SendMessageW(Widget(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    if (Default()) ::FrameRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    HGDIOBJ previous = ::SelectObject(dc, win32::FontFor(Font()));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Both DrawTextW calls leave out DT_NOPREFIX, so an & underlines the letter after it and takes
    // no width of its own.
    std::wstring caption = os::Widen(Caption());
    RECT text = area;
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_CALCRECT | DT_SINGLELINE);
    int glyph = HasGlyph() ? win32::Scaled(18) : 0;
    int width = glyph + (text.right - text.left);
    // Glyph and caption are centred as one. On an unscaled screen, in a button 100 wide with a
    // caption of 40, width is 58, the glyph starts at 21 and the caption at 39.
    int left = area.left + (area.right - area.left - width) / 2;
    int middle = (area.top + area.bottom) / 2;
    if (HasGlyph()) DrawGlyph(dc, Kind(), left, middle - win32::Scaled(8));
    RECT place{left + glyph, area.top, area.right, area.bottom};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &place,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SelectObject(dc, previous);
    // Drawn last, as DrawFocusRect inverts the pixels beneath it.
    if (::GetFocus() == Widget()) {
      RECT focus = area;
      ::InflateRect(&focus, -win32::Scaled(4), -win32::Scaled(4));
      ::DrawFocusRect(dc, &focus);
    }
  });
}

void TBitBtn::ShowKind() {
  ::InvalidateRect(Widget(), nullptr, TRUE);
}

bool TBitBtn::HasGlyph() const {
  return kind_ != TBitBtnKind::bkCustom;
}

// TPanel

TPanel::TPanel(TComponent* owner, TControl* parent)
    : TControl(owner, parent,
               MakeChild(win32::kWindowClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT)) {
  // WS_EX_CONTROLPARENT above lets the dialog's Tab search go into the panel's children, and
  // WS_CLIPCHILDREN keeps this painter off them. With bvNone neither edge is drawn.
  win32::SetPainter(Widget(), [this](HDC dc, const RECT& area) {
    RECT edge = area;
    if (bevelOuter_ == TBevelCut::bvRaised) ::DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT);
    if (bevelOuter_ == TBevelCut::bvLowered) ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  });
  SetBevelOuter(TBevelCut::bvRaised);
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  ::InvalidateRect(Widget(), nullptr, TRUE);
}

// TBevel

TBevel::TBevel(TComponent* owner, TControl* parent)
    : TControl(owner, parent, MakeChild(win32::kWindowClass, 0)) {
  win32::SetPainter(Widget(), [this](HDC dc, const RECT& area) {
    RECT edge = area;
    switch (shape_) {
      case TBevelShape::bsTopLine:
        // An etched edge is two pixels thick, so the rectangle is cut to a band of two at the top.
        edge.bottom = edge.top + 2;
        ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_TOP);
        break;
      case TBevelShape::bsBottomLine:
        edge.top = edge.bottom - 2;
        ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_BOTTOM);
        break;
      case TBevelShape::bsBox:
        ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
        break;
    }
  });
}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  ::InvalidateRect(Widget(), nullptr, TRUE);
}

// TListBox: the system's list box.

namespace {

// The line under the mouse shown whole in a tooltip, as the text is (an & is no Alt letter).
// The tip is made when the mouse first comes, owned by the box's window then, and goes with
// the box.
struct LineTip {
  HWND tip = nullptr;
  // The line the tip was last set for; -1 means none.
  LRESULT line = -1;
};

// Names the subclass together with its procedure; removing it needs the same pair.
constexpr UINT_PTR kLineTipId = 1;

// Sets the tip's text for the line at a mouse position in the box's client coordinates. While the
// mouse stays on one line it returns early, so that the tip is not taken down and started again
// with every move.
void ShowLineTip(HWND box, LineTip& shown, LPARAM at) {
  LRESULT hit = ::SendMessageW(box, LB_ITEMFROMPOINT, 0, at);
  // The low word is the nearest line; the high word is 1 when the point lies outside the box.
  LRESULT line = HIWORD(hit) == 0 ? LOWORD(hit) : -1;
  if (line == shown.line) return;
  shown.line = line;
  if (shown.tip == nullptr) {
    shown.tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  ::GetAncestor(box, GA_ROOT), nullptr, nullptr, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // uId holds a window handle, and the tip subclasses that window to follow its mouse messages
    // itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = box;
    tool.uId = reinterpret_cast<UINT_PTR>(box);
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(shown.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A long path on several lines rather than past the screen's edge.
    ::SendMessageW(shown.tip, TTM_SETMAXTIPWIDTH, 0, win32::Scaled(600));
  }
  std::wstring text;
  if (line >= 0) {
    text.resize(
        static_cast<std::size_t>(::SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0)) +
        1);
    LRESULT length = ::SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(line),
                                    reinterpret_cast<LPARAM>(text.data()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  // hwnd and uId must be those the tool was added with, or the tip does not find it. The old tip
  // is taken down, the text replaced, and the tip switched off when the mouse is on no line.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = box;
  tool.uId = reinterpret_cast<UINT_PTR>(box);
  tool.lpszText = text.data();
  ::SendMessageW(shown.tip, TTM_POP, 0, 0);
  ::SendMessageW(shown.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(shown.tip, TTM_ACTIVATE, line >= 0 ? TRUE : FALSE, 0);
}

LRESULT CALLBACK LineTipProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR data) {
  auto* shown = reinterpret_cast<LineTip*>(data);
  if (message == WM_MOUSEMOVE) ShowLineTip(box, *shown, lParam);
  // The last message a window gets. The tip is owned by the root window, not by the box, so it is
  // destroyed here; shown must not be used after the delete.
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(box, &LineTipProcedure, id);
    if (shown->tip != nullptr) ::DestroyWindow(shown->tip);
    delete shown;
  }
  return ::DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

// LBS_NOTIFY makes the box tell its parent of double clicks, and without LBS_SORT the lines stay
// in the order given. The new LineTip belongs to the subclass, which deletes it with the box.
TListBox::TListBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent,
               MakeChild(L"LISTBOX",
                         LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                         WS_EX_CLIENTEDGE)) {
  ::SetWindowSubclass(Widget(), &LineTipProcedure, kLineTipId,
                      reinterpret_cast<DWORD_PTR>(new LineTip));
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  ::SendMessageW(Widget(), LB_RESETCONTENT, 0, 0);
  // The system's list box does not measure its lines, so the widest is found here, in the box's
  // own font, to give the sideways scroll its range.
  LRESULT widest = 0;
  HDC dc = ::GetDC(Widget());
  HGDIOBJ previous =
      ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(Widget(), WM_GETFONT, 0, 0)));
  for (const std::string& item : items) {
    std::wstring wide = os::Widen(item);
    ::SendMessageW(Widget(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    widest = std::max<LRESULT>(widest, size.cx);
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(Widget(), dc);
  // A line wider than the box scrolls sideways.
  ::SendMessageW(Widget(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
}

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> items;
  LRESULT count = ::SendMessageW(Widget(), LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = ::SendMessageW(Widget(), LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(Widget(), LB_GETTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    items.push_back(os::Narrow(text));
  }
  return items;
}

// -1 takes the selection away, and ItemIndex gives -1, which is LB_ERR, when there is none.
void TListBox::SetItemIndex(int index) {
  ::SendMessageW(Widget(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TListBox::ItemIndex() const {
  return static_cast<int>(::SendMessageW(Widget(), LB_GETCURSEL, 0, 0));
}

// Selects the line, then sends the parent the WM_COMMAND message that the box sends after a real
// double click, so both take the same path.
void TListBox::DblClickItem(int index) {
  SetItemIndex(index);
  HWND parent = ::GetParent(Widget());
  ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(Widget()), LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(Widget()));
}

// TMemo: the system's multi-line text box, which breaks lines at blanks only.

TMemo::TMemo(TComponent* owner, TControl* parent)
    : TControl(owner, parent, MakeChild(L"EDIT", ES_LEFT | ES_MULTILINE | WS_TABSTOP)) {
  ::SendMessageW(Widget(), EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&BreakAtBlanks));
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  // The edit control breaks lines at a carriage return with a line feed. The pair goes before
  // every line but the first, so nothing follows the last one.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  SetWindowTextUtf8(Widget(), text);
}

std::vector<std::string> TMemo::Lines() const {
  std::string text = os::Narrow(TextOf(Widget()));
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  for (std::size_t at = 0;;) {
    // With "a", an empty line and "b" the pairs stand at 1 and 3: the pieces start at 0, 3 and 5,
    // the middle one is empty, and the last runs to the end.
    std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

void TMemo::SetReadOnly(bool readOnly) {
  ::SendMessageW(Widget(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}
bool TMemo::ReadOnly() const {
  return (Style(Widget()) & ES_READONLY) != 0;
}

void TMemo::SetBorder(bool border) {
  SetStyleBit(Widget(), WS_BORDER, border);
}
bool TMemo::Border() const {
  return (Style(Widget()) & WS_BORDER) != 0;
}

void TMemo::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  SetStyleBit(Widget(), WS_VSCROLL, style == TScrollStyle::ssVertical);
}

// A multi-line box made without horizontal scrolling wraps its lines; one that scrolls
// does not.
void TMemo::SetWordWrap(bool wrap) {
  SetStyleBit(Widget(), ES_AUTOHSCROLL, !wrap);
}
bool TMemo::WordWrap() const {
  return (Style(Widget()) & ES_AUTOHSCROLL) == 0;
}

// The width, in the program's units, at which the longest line fits without wrapping; it is
// measured in screen pixels with the box's font and converted at the end.
int TMemo::UnbrokenWidth() const {
  HWND box = Widget();
  HDC dc = ::GetDC(box);
  HGDIOBJ previous =
      ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const std::string& line : Lines()) {
    std::wstring wide = os::Widen(line);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(box, dc);
  // The box's margins inside, its border and scroll bar, and a pixel for the caret.
  LRESULT margins = ::SendMessageW(box, EM_GETMARGINS, 0, 0);
  RECT window{};
  RECT client{};
  ::GetWindowRect(box, &window);
  ::GetClientRect(box, &client);
  int frame = (window.right - window.left) - client.right;
  // A frame narrower than a scroll bar cannot hold one yet, so the bar is added. With a border of
  // 2 in all and a bar of 17, frame becomes 19.
  if ((Style(box) & WS_VSCROLL) != 0 && frame < ::GetSystemMetrics(SM_CXVSCROLL))
    frame += ::GetSystemMetrics(SM_CXVSCROLL);
  // With a widest line of 200, no margins and a frame of 19 this gives 221.
  int screen = widest + LOWORD(margins) + HIWORD(margins) + frame + 2;
  // UnscaledUp here, where Width uses Unscaled: a width a pixel short would wrap the longest line.
  return win32::UnscaledUp(screen);
}

// TImage

TImage::TImage(TComponent* owner, TControl* parent)
    : TControl(owner, parent, MakeChild(win32::kWindowClass, 0)) {
  // The picture's size counts in the program's units, so it is drawn stretched by the screen's
  // scale; SetPicture and SetAutoSize size the window in the same way.
  win32::SetPainter(Widget(), [this](HDC dc, const RECT&) {
    win32::DrawPicture(dc, 0, 0, win32::Scaled(picture_.Width()), win32::Scaled(picture_.Height()),
                       picture_);
  });
}

void TImage::SetPicture(const TBitmap& picture) {
  // Stored before the resize and the repaint, which both use it. An empty picture leaves the
  // window's size as it was.
  picture_ = picture;
  if (autoSize_ && !picture_.Empty()) {
    ::SetWindowPos(Widget(), nullptr, 0, 0, win32::Scaled(picture_.Width()),
                   win32::Scaled(picture_.Height()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(Widget(), nullptr, TRUE);
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_ && !picture_.Empty()) {
    ::SetWindowPos(Widget(), nullptr, 0, 0, win32::Scaled(picture_.Width()),
                   win32::Scaled(picture_.Height()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace ui
