/*
 * Runs three caller-supplied functions around a worker thread: init on the thread that calls
 * start(), body repeatedly on the worker, uninit on the thread that calls stop(). m_info.state
 * steers the loop: run() goes on while it reads 1, and requestStop(), a failed thread start or the
 * loop's own end sets 2. m_lock keeps start() and stop() from overlapping, while m_pauseMutex and
 * its condition let a stop cut the worker's pause short.
 */
#include "GThread.h"

#include <chrono>
#include <mutex>
#include <sstream>

#include "QxLogger.h"
#include "QxRuntimeError.h"

namespace Technic {
namespace {

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(GThread::s_iPauseMs.load())); }

// The text of the exception being handled; nothing escapes the thread's functions.
std::string currentExceptionText() {
  // Rethrows to recover the exception's type, so it must be called inside a catch block; a bare
  // throw elsewhere ends the program.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

std::string idText(std::thread::id id) {
  std::ostringstream stream;
  stream << id;
  return stream.str();
}

}  // namespace

std::atomic<int32_t> GThread::s_iPauseMs{1000};

GThread::GThread(std::string strName, Function init, Function body, Function uninit)
    : QxThread(strName), m_init(std::move(init)), m_body(std::move(body)), m_uninit(std::move(uninit)) {
  if (!m_init || !m_body || !m_uninit) {
    std::string strText = "SafePointer Report:function_obj_base Construct from NULL <T>pointer";
    std::printf("%s\n", strText.c_str());
    throw QxRuntimeError(strText);
  }
  m_info.strName = std::move(strName);
}

GThread::~GThread() {
  // The worker uses members of this class, so it has to be over before they are destroyed.
  requestStop();
  QxThread::join();
}

std::string GThread::describe() const { return "(" + m_info.strName + "," + idText(std::this_thread::get_id()) + ")"; }

bool GThread::start() {
  QxLockGuard guard(m_lock, __FILE__, __LINE__);
  if (isRunning()) return true;
  m_qwIterations = 0;
  m_qwBodyCalls = 0;
  // Set before m_init runs, so a later stop() calls m_uninit even after a failed init.
  m_bInitialised = true;
  int result = 0;
  try {
    result = m_init();
  } catch (...) {
    writeErrorLog("Thread crush", describe() + " : init exception,massage[" + currentExceptionText() + "]");
    pause();
    writeRebootLog("GThread setup exception.");
    return false;
  }
  if (result != 0) {
    writeErrorLog("Thread crush", describe() + " : init failed. result= " + std::to_string(result));
    return false;
  }
  // Set before the thread starts: run() would otherwise find no 1 and leave its loop at once.
  m_info.state = 1;
  if (QxThread::start() != 0) {
    m_info.state = 2;
    return false;
  }
  return true;
}

bool GThread::stop() {
  QxLockGuard guard(m_lock, __FILE__, __LINE__);
  requestStop();
  QxThread::join();
  m_qwIterations = 0;
  if (!m_bInitialised) return true;
  m_bInitialised = false;
  try {
    int result = m_uninit();
    if (result != 0) {
      writeErrorLog("Thread crush", describe() + " : unInit failed,result=" + std::to_string(result));
      return false;
    }
  } catch (...) {
    writeErrorLog("Thread crush", describe() + " : unInit exception,massage[" + currentExceptionText() + "]");
    pause();
    writeRebootLog("GThread teardown exception.");
    return false;
  }
  return true;
}

void GThread::requestStop() {
  {
    // Changed under the mutex so that the waiter can't test the old state and then sleep through
    // the notification.
    std::lock_guard<std::mutex> lock(m_pauseMutex);
    m_info.state = 2;
  }
  m_pauseCondition.notify_all();
}

void GThread::pauseUnlessStopped() {
  // A stop ends the pause at once: stopping a pane never waits out a skipped pass.
  std::unique_lock<std::mutex> lock(m_pauseMutex);
  m_pauseCondition.wait_for(lock, std::chrono::milliseconds(s_iPauseMs.load()), [this] { return m_info.state != 1; });
}

int GThread::run() {
  m_info.threadId = std::this_thread::get_id();
  while (m_info.state == 1) {
    // With a skip factor of 2, passes 0, 3 and 6 call the body and the others pause. The 64-bit
    // sum keeps the largest 32-bit factor from wrapping to a division by zero.
    if (m_qwIterations % (uint64_t{m_dwSkipFactor} + 1) != 0) {
      pauseUnlessStopped();
    } else {
      try {
        m_iLastResult = m_body();
        ++m_qwBodyCalls;
      } catch (...) {
        writeErrorLog("Thread crush", describe() + " : crush ,message[" + currentExceptionText() + "]");
        pauseUnlessStopped();
        writeRebootLog("GThread running exception.");
        break;
      }
      if (m_iLastResult != 0) break;
    }
    ++m_qwIterations;
  }
  m_info.state = 2;
  return 0;
}

}  // namespace Technic
