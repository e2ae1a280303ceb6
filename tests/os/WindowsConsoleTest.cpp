// ziparch in a Windows console: its UTF-8 text shows as the characters it stands for, a
// progress line's control sequence moves the cursor instead of showing, and the console's
// input opens while the standard handles hold it.
#include <gtest/gtest.h>

#include "os/Windows.h"

#include <cstdlib>
#include <string>

#include "os/Console.h"
#include "os/WindowsText.h"

namespace {

// The console the test runs in: under Wine a terminal gives the program one (the test entry
// that runs these under script(1) says that it must be there).
class OwnConsole {
 public:
  OwnConsole() : out_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    made_ = ::GetConsoleMode(out_, &mode) != FALSE;
    ::SetStdHandle(STD_ERROR_HANDLE, out_);
  }
  bool made() const { return made_; }
  // Where the next text goes.
  SHORT Row() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(out_, &info);
    return info.dwCursorPosition.Y;
  }
  // A line of the console's screen, without the blanks after it.
  std::wstring Line(SHORT row) const {
    wchar_t text[200];
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(out_, text, 200, COORD{0, row}, &read);
    std::wstring line(text, read);
    return line.substr(0, line.find_last_not_of(L' ') + 1);
  }

 private:
  HANDLE out_;
  bool made_ = false;
};

void NeedConsole(const OwnConsole& console) {
  if (console.made()) return;
  if (std::getenv("KV7_CONSOLE") != nullptr) FAIL() << "the test runs without its console";
  GTEST_SKIP() << "standard output is no console here";
}

TEST(WindowsConsole, TextAndProgressShowAsTheyMean) {
  OwnConsole console;
  NeedConsole(console);
  if (HasFatalFailure() || IsSkipped()) return;
  SHORT row = console.Row();
  os::WriteText(os::Stream::Out, "t\xC3\xA9st \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.txt\r\n");
  EXPECT_EQ(console.Line(row), L"t\u00e9st \u03a9\u03bc\u03ad\u03b3\u03b1.txt");
  // A line drawn over a longer one leaves nothing of it, and no escape shows: a console is
  // told to take none, and blanks erase what is left.
  EXPECT_FALSE(os::ErrorTakesControlSequences());
  const std::string longer = "100%  1.0 MiB  9.5 MiB/s";
  os::WriteText(os::Stream::Error, longer);
  os::WriteText(os::Stream::Error, "\r 50%" + std::string(longer.size() - 4, ' '));
  EXPECT_EQ(console.Line(row + 1), L" 50%");
  os::WriteText(os::Stream::Error, "\r\n");
}

TEST(WindowsConsole, AHiddenAnswerIsReadWhileTheStandardHandlesHoldTheConsole) {
  OwnConsole console;
  NeedConsole(console);
  if (HasFatalFailure() || IsSkipped()) return;
  SHORT row = console.Row();
  // Typed before the question: the console's input keeps it.
  HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  std::wstring typed = L"s\u00e9cret\r";
  for (wchar_t c : typed) {
    INPUT_RECORD key[2]{};
    for (int i = 0; i < 2; ++i) {
      key[i].EventType = KEY_EVENT;
      key[i].Event.KeyEvent.bKeyDown = i == 0;
      key[i].Event.KeyEvent.wRepeatCount = 1;
      key[i].Event.KeyEvent.uChar.UnicodeChar = c;
      key[i].Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
    }
    DWORD written = 0;
    ::WriteConsoleInputW(in, key, 2, &written);
  }
  std::string line;
  ASSERT_TRUE(os::ReadHiddenLine("Password: ", line));
  EXPECT_EQ(line,
            "s\xC3\xA9"
            "cret");
  EXPECT_EQ(console.Line(row), L"Password:") << "the answer was shown";
  ::CloseHandle(in);
}

}  // namespace
