// A top-level window. Built in code; FormCreate-style handlers run once the derived
// window has made its controls (DoCreate).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/Controls.h"
#include "ui/ModalResult.h"
#include "ui/ModalRun.h"

namespace ui {

enum class TBorderStyle { bsSingle, bsSizeable, bsDialog };

using TBorderIcons = std::uint8_t;
inline constexpr TBorderIcons biSystemMenu = 1 << 0;
inline constexpr TBorderIcons biMinimize = 1 << 1;
inline constexpr TBorderIcons biMaximize = 1 << 2;

enum class TPosition { poDesigned, poScreenCenter };

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;
  void SetBorderStyle(TBorderStyle style);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderIcons(TBorderIcons icons);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetPosition(TPosition position) { position_ = position; }
  TPosition Position() const { return position_; }
  // Sizes the window to enclose its controls.
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }
  void SetIcon(const TBitmap& icon);
  const TBitmap& Icon() const { return icon_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  // The window was laid out again for a screen of another DPI (Windows): what fits its text
  // is fitted again.
  std::function<void(TObject* sender, int oldDpi, int newDpi)> OnAfterMonitorDpiChanged;

  // Runs OnShow, places the window and makes it visible; focus goes to the first enabled
  // control in tab order.
  void Show();
  void Hide();
  // A modal window ends its modal run with mrCancel; the application's main window asks
  // the application to end; any other window hides.
  void Close();
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  // Setting a result other than mrNone ends the modal run.
  void SetModalResult(TModalResult result);
  TModalResult ModalResult() const { return modalResult_; }

  // What Enter and Esc press.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;
  // Esc closes the window as its close box does, where no button answers it.
  void SetEscapeCloses(bool closes) { escapeCloses_ = closes; }
  bool EscapeCloses() const { return escapeCloses_; }
  // What Esc does in the window: presses its cancel button or closes it; false when neither.
  bool AnswerEscape();

 protected:
  // Runs OnCreate through the handler guard.
  void DoCreate();

 private:
  // The window system's part of a modal run.
  friend struct PlatformModalRun;
  friend class FormWidget;
  friend class FormWindow;
  void ShowForModalRun();
  void EndModalRun();
  // Gives the window system's copy of the icon back, before the window goes.
  void ReleaseIcon();
  void PlaceAndShow();
  void ApplyBorder();
  void ApplyTabOrderAndFocus();
  void FitToControls();
  // The window's inner area made that size, as the border allows.
  void ResizeToFit(int width, int height);
  void CloseRequested();

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  bool autoSize_ = false;
  bool escapeCloses_ = false;
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
  TBitmap icon_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

}  // namespace ui
