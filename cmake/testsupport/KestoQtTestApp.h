#pragma once

// The one QApplication of a Qt test program (offscreen, as CTest sets it; a run by hand gets it
// too) and a wait that runs the event loop until a condition holds.

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace KestoTest {

inline QApplication& QtApp() {
  static int s_argc = 1;
  static char s_name[] = "KestoQtTest";
  static char* s_argv[] = {s_name, nullptr};
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

// Runs the event loop until the condition holds; false when it did not within 60 s. The bound is
// for a condition that never comes: a program started under the sanitizers on a loaded machine
// took more than 10 s to take its lock.
inline bool ProcessEventsUntil(const std::function<bool()>& fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace KestoTest
