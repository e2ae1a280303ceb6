/*
 * Tries passwords on one entry until an attempt ends in something other than a wrong password, be
 * it success or another failure. A password that worked is remembered and tried first on the next
 * entry, so the user is not asked again while it keeps working.
 */
#include "unzlib/PasswordReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace unzlib {

Outcome PasswordReader::Read(const std::string& name, EntrySink& sink,
                             const std::function<Outcome(const char* password)>& read) {
  std::vector<std::string> tried;
  auto attempt = [&](const std::string& password) {
    tried.push_back(password);
    // The sink starts over for each attempt, since a wrong password may have put bytes into it
    // before it failed.
    if (!sink.Restart()) return Outcome::NotWritten;
    Outcome outcome = read(password.c_str());
    if (outcome == Outcome::CrcMismatch) outcome = Outcome::WrongPassword;
    if (outcome == Outcome::Ok) goodPassword_ = password;
    return outcome;
  };
  auto untried = [&](const std::string& password) {
    return !password.empty() && std::find(tried.begin(), tried.end(), password) == tried.end();
  };
  for (const std::string& known : {goodPassword_, callerPassword_}) {
    if (!untried(known)) continue;
    Outcome outcome = attempt(known);
    if (outcome != Outcome::WrongPassword) return outcome;
  }
  std::int32_t requests = std::max<std::int32_t>(requests_, 0);
  for (std::int32_t r = 0; r < requests && !cancelled_; ++r) {
    UnzipCallbackRecord request = reporter_.Record(kUnzPassword, name, 0, requests - r);
    reporter_.Call(request);
    if (reporter_.Stopped()) return Outcome::Stopped;
    if (request.ActionCode == 0) {
      // Known passwords are still tried on later entries; only the asking ends.
      cancelled_ = true;
      break;
    }
    // Any other reply gives up on this entry alone.
    if (request.AuxValue != 1) break;
    std::string answer(request.TextBuffer, strnlen(request.TextBuffer, sizeof request.TextBuffer));
    Outcome outcome = attempt(answer);
    if (outcome != Outcome::WrongPassword) return outcome;
  }
  return Outcome::WrongPassword;
}

}  // namespace unzlib
