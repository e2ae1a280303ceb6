// What a window system gives the shared part of ui. A program without windows has none: its
// modal requests are answered by a responder or not at all, and no cursor is drawn.
#pragma once

#include "ui/Cursor.h"
#include "ui/ModalRun.h"

namespace ui {

struct Platform {
  // Shows the request (a box or a modal window) and waits for the answer; a test responder,
  // when there is one, stands in for the user.
  TModalResult (*runModal)(const ModalRequest& request, const ModalResponder& responder);
  void (*showCursor)(TCursor cursor);
};

// Set once the window system is there; never unset, the platform lives as long as the process.
void SetPlatform(const Platform* platform);
const Platform* CurrentPlatform();

// The platform of this build's windows: Qt Widgets, or Win32.
const Platform& WindowSystemPlatform();

}  // namespace ui
