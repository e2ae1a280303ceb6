/*
 * Makes the program's controls out of Qt widgets. A constructor creates the widget and hands it to
 * TControl, which puts it under the parent's widget, gives it the control's font and deletes it at
 * the end. Setters write into the widget, and what it does not give back in the same form, such as
 * the password character or the autosize flag, stays in a field. Clicks and double clicks reach
 * OnClick and OnDblClick through Qt's signals, for the user as for Click and DblClickItem. Memo
 * text is changed by Shown on its way in and restored by Unshown on its way out.
 */
#include "ui/Controls.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QValidator>
#include <QWidget>

#include "ui/Form.h"
#include "ui/HandlerGuard.h"
#include "ui/qt/GraphicsData.h"

namespace ui {
namespace {

QFont ToQFont(const TFont& font) {
  QFont qfont(QString::fromStdString(font.Name));
  qfont.setPixelSize(font.Height);
  qfont.setBold(font.Bold);
  return qfont;
}

// Climbs from the control itself, so a form is its own answer. The loop stops at a form or at
// null, which makes the static_cast sound; a control outside any form gives null.
TForm* FormOf(TControl* control) {
  while (control != nullptr && dynamic_cast<TForm*>(control) == nullptr) {
    control = control->Parent();
  }
  return static_cast<TForm*>(control);
}

// Paints an etched line or frame as a dark stroke with a light one a pixel further.
// TBevel::SetShape writes shape_ and then asks for a repaint.
class BevelWidget : public QWidget {
 public:
  TBevelShape shape_ = TBevelShape::bsBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor shadow = palette().color(QPalette::Dark);
    QColor light = palette().color(QPalette::Light);
    int w = width() - 1;
    int h = height() - 1;
    switch (shape_) {
      case TBevelShape::bsTopLine:
        painter.setPen(shadow);
        painter.drawLine(0, 0, w, 0);
        painter.setPen(light);
        painter.drawLine(0, 1, w, 1);
        break;
      case TBevelShape::bsBottomLine:
        painter.setPen(shadow);
        painter.drawLine(0, h - 1, w, h - 1);
        painter.setPen(light);
        painter.drawLine(0, h, w, h);
        break;
      case TBevelShape::bsBox:
        painter.setPen(shadow);
        // With a one-pixel pen drawRect covers one pixel more than its width and height. The dark
        // frame thus spans 0 to w - 1 and the light one below 1 to w, and both stay inside the
        // widget.
        painter.drawRect(0, 0, w - 1, h - 1);
        painter.setPen(light);
        painter.drawRect(1, 1, w - 1, h - 1);
        break;
    }
  }
};

// The system's text box breaks lines at blanks only: a word joiner after every hyphen keeps
// the toolkit from breaking there too. It is only shown, never read back or copied.
constexpr char16_t kWordJoiner = u'\u2060';

QString Shown(const QString& text) {
  QString shown = text;
  return shown.replace(QChar('-'), QString("-") + QChar(kWordJoiner));
}

QString Unshown(QString text) {
  return text.remove(QChar(kWordJoiner));
}

class MemoWidget : public QPlainTextEdit {
 protected:
  // Qt asks this for what is copied or dragged out, so the joiners are taken out here, as Lines
  // does for the program.
  QMimeData* createMimeDataFromSelection() const override {
    auto* data = new QMimeData;
    data->setText(Unshown(textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n')));
    return data;
  }
};

}  // namespace

// TControl

TControl::TControl(TComponent* owner, TControl* parent, QWidget* widget)
    : TComponent(owner), parent_(parent), widget_(widget) {
  if (parent_ != nullptr) widget_->setParent(parent_->widget_);
  EnterTree();
  widget_->setFont(ToQFont(font_));
  // A control does not take the keyboard by default; the edit, button, list box and memo
  // constructors turn it on afterwards, and TakesFocus reads this policy.
  widget_->setFocusPolicy(Qt::NoFocus);
}

// The tree is left while the widget still exists. Deleting the widget also takes it out of its Qt
// parent, so the parent does not delete it again.
TControl::~TControl() {
  LeaveTree();
  delete widget_;
}

// The toolkit would delete a child's widget with ours.
void TControl::Orphan() {
  widget_->setParent(nullptr);
}

bool TControl::TakesFocus() const {
  return widget_->focusPolicy() != Qt::NoFocus;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
}
int TControl::Left() const {
  return widget_->x();
}
int TControl::Top() const {
  return widget_->y();
}
int TControl::Width() const {
  return widget_->width();
}
int TControl::Height() const {
  return widget_->height();
}

void TControl::SetVisible(bool visible) {
  if (dynamic_cast<TForm*>(this) == nullptr) widget_->setVisible(visible);
}
// A window counts as visible when it is shown; a child when it has not been hidden itself, even
// while its form is not shown.
bool TControl::Visible() const {
  if (widget_->isWindow()) return widget_->isVisible();
  return !widget_->isHidden();
}

void TControl::SetEnabled(bool enabled) {
  widget_->setEnabled(enabled);
}
bool TControl::Enabled() const {
  // Tells the control's own setting. QWidget::isEnabled would also be false for a control whose
  // parent is disabled.
  return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetTabOrder(int order) {
  // Kept as a number; Qt's Tab chain is built by the form's ApplyTabOrderAndFocus when the form is
  // shown, not here.
  tabOrder_ = order;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  widget_->setFont(ToQFont(font));
  if (auto* label = dynamic_cast<QLabel*>(widget_)) label->adjustSize();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  // Window is the role that labels, panels and forms paint their background with, Base the one of
  // text boxes and lists; setting both lets one method serve either sort.
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  palette.setColor(QPalette::Base, ToQColor(color));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
}

// TLabel

TLabel::TLabel(TComponent* owner, TControl* parent) : TControl(owner, parent, new QLabel) {
  // Keeps Qt from guessing rich text: a caption that looks like HTML is shown as written.
  static_cast<QLabel*>(Widget())->setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const std::string& caption) {
  auto* label = static_cast<QLabel*>(Widget());
  label->setText(QString::fromUtf8(caption.c_str()));
  if (autoSize_) label->adjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) Widget()->adjustSize();
}

// TEdit

TEdit::TEdit(TComponent* owner, TControl* parent) : TControl(owner, parent, new QLineEdit) {
  Widget()->setFocusPolicy(Qt::StrongFocus);
}

void TEdit::SetText(const std::string& text) {
  static_cast<QLineEdit*>(Widget())->setText(QString::fromUtf8(text.c_str()));
}

std::string TEdit::Text() const {
  return static_cast<QLineEdit*>(Widget())->text().toUtf8().toStdString();
}

// Zero shows the text as typed. Another value hides it, and the style sheet wants the character's
// code as a number: '*' becomes 42.
void TEdit::SetPasswordChar(char passwordChar) {
  passwordChar_ = passwordChar;
  auto* edit = static_cast<QLineEdit*>(Widget());
  if (passwordChar == '\0') {
    edit->setEchoMode(QLineEdit::Normal);
    return;
  }
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(QString("lineedit-password-character: %1").arg(int(passwordChar)));
}

namespace {

// Refuses a text longer in UTF-8 bytes than the limit: the key that would pass it does nothing.
class ByteLimit : public QValidator {
 public:
  ByteLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override {
    // Invalid, not Intermediate, makes the line edit refuse the change. With a limit of 4, "abc"
    // fits at 3 bytes; adding an e with an acute accent, 2 bytes, would make 5 and is refused.
    return input.toUtf8().size() <= limit_ ? Acceptable : Invalid;
  }

 private:
  int limit_;
};

}  // namespace

void TEdit::SetMaxLength(int maxLength) {
  auto* edit = static_cast<QLineEdit*>(Widget());
  // Qt counts UTF-16 units here, of which a text has no more than it has UTF-8 bytes, so the
  // ByteLimit below is the stricter one. Zero or less lifts the limit; 32767 is the line edit's
  // own default.
  edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
  // setValidator does not delete the validator it replaces, so the old limit goes here; deleting
  // null does nothing.
  delete edit->validator();
  edit->setValidator(maxLength > 0 ? new ByteLimit(maxLength, edit) : nullptr);
}

int TEdit::MaxLength() const {
  int length = static_cast<QLineEdit*>(Widget())->maxLength();
  return length == 32767 ? 0 : length;
}

std::string TLabel::Caption() const {
  return static_cast<QLabel*>(Widget())->text().toUtf8().toStdString();
}

// TButton

namespace {

// A push button that shows where the keyboard is as Windows does, with a dotted frame inside its
// face: the toolkit's own mark of the focus is barely seen in the windows' colours.
class FocusFramedButton : public QPushButton {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    // The window's keyboard control, also while another window has the screen's keyboard.
    if (window()->focusWidget() != this) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::ButtonText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // Three pixels stay free on every side: in a button 80 wide the frame runs from 3 to 76, as
    // drawRect paints one pixel beyond the rectangle's width of 73.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
};

}  // namespace

TButton::TButton(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new FocusFramedButton) {
  auto* button = static_cast<QPushButton*>(Widget());
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, [this] {
    RunGuarded([this] {
      // The form gets its result before OnClick runs, so a handler that sets another comes last. A
      // ModalResult of 0 leaves the form's result untouched, and a button outside any form has
      // just its handler.
      if (ModalResult != 0) {
        if (TForm* form = FormOf(this)) form->SetModalResult(ModalResult);
      }
      if (OnClick) OnClick(this);
    });
  });
}

void TButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(Widget())->setText(QString::fromUtf8(caption.c_str()));
}

std::string TButton::Caption() const {
  return static_cast<QPushButton*>(Widget())->text().toUtf8().toStdString();
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  static_cast<QPushButton*>(Widget())->setDefault(isDefault);
}

void TButton::Click() {
  // Goes through Qt's click, so the handler connected in the constructor runs just as for the
  // mouse; a disabled button does nothing.
  if (Enabled()) static_cast<QPushButton*>(Widget())->click();
}

// TBitBtn

TBitBtn::TBitBtn(TComponent* owner, TControl* parent) : TButton(owner, parent) {}

void TBitBtn::ShowKind() {
  auto* button = static_cast<QPushButton*>(Widget());
  QStyle::StandardPixmap picture = QStyle::SP_CustomBase;
  switch (kind_) {
    case TBitBtnKind::bkOK:
      picture = QStyle::SP_DialogOkButton;
      break;
    case TBitBtnKind::bkCancel:
      picture = QStyle::SP_DialogCancelButton;
      break;
    case TBitBtnKind::bkNo:
      picture = QStyle::SP_DialogNoButton;
      break;
    case TBitBtnKind::bkAbort:
      picture = QStyle::SP_BrowserStop;
      break;
    case TBitBtnKind::bkCustom:
      button->setIcon(QIcon());
      return;
  }
  button->setIcon(button->style()->standardIcon(picture));
}

bool TBitBtn::HasGlyph() const {
  // Asks the widget, not kind_, so it is false also where the style has no icon for the kind.
  return !static_cast<QPushButton*>(Widget())->icon().isNull();
}

// TPanel

TPanel::TPanel(TComponent* owner, TControl* parent) : TControl(owner, parent, new QFrame) {
  SetBevelOuter(TBevelCut::bvRaised);
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  auto* frame = static_cast<QFrame*>(Widget());
  switch (cut) {
    case TBevelCut::bvNone:
      frame->setFrameStyle(QFrame::NoFrame);
      break;
    case TBevelCut::bvLowered:
      frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      break;
    case TBevelCut::bvRaised:
      frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
      break;
  }
  frame->setLineWidth(1);
}

// TBevel

TBevel::TBevel(TComponent* owner, TControl* parent) : TControl(owner, parent, new BevelWidget) {}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  static_cast<BevelWidget*>(Widget())->shape_ = shape;
  Widget()->update();
}

// TListBox

TListBox::TListBox(TComponent* owner, TControl* parent) : TControl(owner, parent, new QListWidget) {
  auto* list = static_cast<QListWidget*>(Widget());
  list->setFocusPolicy(Qt::StrongFocus);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setTextElideMode(Qt::ElideMiddle);
  QObject::connect(list, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    RunGuarded([this] {
      if (OnDblClick) OnDblClick(this);
    });
  });
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  auto* list = static_cast<QListWidget*>(Widget());
  // Deletes the old items, and the selection with them. Each new line is made with the list as its
  // parent, which appends it and owns it.
  list->clear();
  for (const std::string& item : items) {
    // A line cut short in the box shows whole in its tooltip.
    auto* line = new QListWidgetItem(QString::fromUtf8(item.c_str()), list);
    line->setToolTip(line->text());
  }
}

std::vector<std::string> TListBox::Items() const {
  auto* list = static_cast<QListWidget*>(Widget());
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

void TListBox::SetItemIndex(int index) {
  // -1 selects nothing, and ItemIndex gives -1 back when no line is current.
  static_cast<QListWidget*>(Widget())->setCurrentRow(index);
}

int TListBox::ItemIndex() const {
  return static_cast<QListWidget*>(Widget())->currentRow();
}

void TListBox::DblClickItem(int index) {
  auto* list = static_cast<QListWidget*>(Widget());
  // Selected first, so that a handler reading ItemIndex finds the line. For an index out of range
  // item returns null, and then no signal is sent.
  SetItemIndex(index);
  if (QListWidgetItem* item = list->item(index)) emit list->itemDoubleClicked(item);
}

// TMemo

TMemo::TMemo(TComponent* owner, TControl* parent) : TControl(owner, parent, new MemoWidget) {
  auto* edit = static_cast<QPlainTextEdit*>(Widget());
  edit->setFocusPolicy(Qt::StrongFocus);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Text from the box's edge, as a borderless text box shows it.
  edit->document()->setDocumentMargin(1);
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromUtf8(line.c_str());
  static_cast<QPlainTextEdit*>(Widget())->setPlainText(Shown(list.join('\n')));
}

std::vector<std::string> TMemo::Lines() const {
  QString text = Unshown(static_cast<QPlainTextEdit*>(Widget())->toPlainText());
  std::vector<std::string> lines;
  // split would give one empty line for an empty text; an empty memo has none. Blank lines inside
  // a text are kept.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(line.toUtf8().toStdString());
  return lines;
}

void TMemo::SetReadOnly(bool readOnly) {
  static_cast<QPlainTextEdit*>(Widget())->setReadOnly(readOnly);
}
bool TMemo::ReadOnly() const {
  return static_cast<QPlainTextEdit*>(Widget())->isReadOnly();
}

void TMemo::SetBorder(bool border) {
  static_cast<QPlainTextEdit*>(Widget())->setFrameShape(border ? QFrame::StyledPanel
                                                               : QFrame::NoFrame);
}
bool TMemo::Border() const {
  return static_cast<QPlainTextEdit*>(Widget())->frameShape() != QFrame::NoFrame;
}

void TMemo::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  static_cast<QPlainTextEdit*>(Widget())->setVerticalScrollBarPolicy(
      style == TScrollStyle::ssVertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool wrap) {
  static_cast<QPlainTextEdit*>(Widget())->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth
                                                               : QPlainTextEdit::NoWrap);
}
bool TMemo::WordWrap() const {
  return static_cast<QPlainTextEdit*>(Widget())->lineWrapMode() != QPlainTextEdit::NoWrap;
}

// The width at which the longest line fits without wrapping. With a widest line of 200, a document
// margin of 1, no frame and no scroll bar, around is 2 + 2 + 0 and the result 204.
int TMemo::UnbrokenWidth() const {
  auto* edit = static_cast<QPlainTextEdit*>(Widget());
  QFontMetrics metrics(edit->document()->defaultFont());
  int widest = 0;
  for (const QString& line : edit->toPlainText().split('\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  // The text's own margins and the cursor's pixel, the frame, and the scroll bar when shown.
  int around =
      2 * static_cast<int>(edit->document()->documentMargin()) + 2 + 2 * edit->frameWidth();
  if (edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
    around +=
        edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit->verticalScrollBar());
  }
  return widest + around;
}

// TImage

TImage::TImage(TComponent* owner, TControl* parent) : TControl(owner, parent, new QLabel) {
  static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetPicture(const TBitmap& picture) {
  picture_ = picture;
  auto* label = static_cast<QLabel*>(Widget());
  // An empty picture clears the label and leaves its size as it was.
  if (picture_.Empty()) {
    label->clear();
    return;
  }
  label->setPixmap(ToPixmap(picture_));
  if (autoSize_) label->resize(picture_.Width(), picture_.Height());
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_ && !picture_.Empty()) Widget()->resize(picture_.Width(), picture_.Height());
}

}  // namespace ui
