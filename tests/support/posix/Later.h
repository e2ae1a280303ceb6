// Work for the window system's loop to do while a test waits in it: once after a while, or
// at every interval until it says it is done.
#pragma once

#include <QTimer>
#include <functional>

namespace testing_support {

inline void RunLater(int ms, std::function<void()> act) {
  QTimer::singleShot(ms, std::move(act));
}

class Every {
 public:
  Every(int ms, std::function<bool()> tick) : tick_(std::move(tick)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (tick_()) timer_.stop();
    });
    timer_.start(ms);
  }
  Every(const Every&) = delete;
  Every& operator=(const Every&) = delete;

 private:
  std::function<bool()> tick_;
  QTimer timer_;
};

}  // namespace testing_support
