/*
 * Holds the process's one application pointer without owning it; null until SetApplication.
 */
#include "ui/Application.h"

namespace ui {
namespace {

TApplication* theApplication = nullptr;

}  // namespace

TApplication* Application() {
  return theApplication;
}

void SetApplication(TApplication* application) {
  theApplication = application;
}

}  // namespace ui
