#include "ui/HandlerGuard.h"

#include <exception>
#include <new>

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {
namespace {

void Report(const std::string& message) {
  if (Application() == nullptr) return;
  try {
    Application()->ShowException(message);
  } catch (...) {
    // The report itself failed; nothing is left to tell the user with.
  }
}

}  // namespace

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    Report(error.Message());
  } catch (const std::bad_alloc&) {
    Report("Out of memory");
  } catch (const std::exception& error) {
    Report(error.what());
  } catch (...) {
    Report("Unknown error");
  }
}

}  // namespace ui
