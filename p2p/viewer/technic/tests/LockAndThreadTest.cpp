#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GThread.h"
#include "QxLogger.h"
#include "QxMutex.h"
#include "QxRuntimeError.h"
#include "QxThread.h"

using namespace Technic;

namespace {

std::string ReadText(const std::string& strPath) {
  std::ifstream file(strPath);
  std::stringstream stream;
  stream << file.rdbuf();
  return stream.str();
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

TEST(QxMutexTest, RecursiveOwnerCheckedAndClosed) {
  const struct {
    const char* pszName;
    int iLocks;
    int iUnlocks;
    bool bOtherThreadUnlocks;
    int32_t iLastUnlock;
  } kCases[] = {
      {"OnceOnce", 1, 1, false, 0},
      {"RecursiveThreeTimes", 3, 3, false, 0},
      {"UnlockWithoutLock", 0, 1, false, -2},
      {"OneUnlockTooMany", 2, 3, false, -2},
      {"OtherThreadMayNotUnlock", 1, 1, true, -2},
  };
  for (const auto& c : kCases) {
    QxMutex mutex;
    for (int i = 0; i < c.iLocks; ++i) mutex.lock(__FILE__, __LINE__);
    int32_t iLast = 0;
    for (int i = 0; i < c.iUnlocks; ++i) {
      if (c.bOtherThreadUnlocks) {
        std::thread([&] { iLast = mutex.unlock(__FILE__, __LINE__); }).join();
      } else {
        iLast = mutex.unlock(__FILE__, __LINE__);
      }
    }
    EXPECT_EQ(c.iLastUnlock, iLast) << c.pszName;
    if (c.bOtherThreadUnlocks) {
      EXPECT_EQ(0, mutex.unlock(__FILE__, __LINE__));
    }
  }
  QxMutex closed;
  closed.object().close();
  EXPECT_EQ(-2, closed.unlock("f.cpp", 7));
  try {
    closed.lock("f.cpp", 7);
    FAIL() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("not initialized,lock at line 7 of f.cpp"));
  }
  MutexObject object;
  EXPECT_EQ(0, object.create());
  EXPECT_EQ(-1, object.create());
}

TEST(QxMutexTest, ExcludesOtherThreads) {
  QxMutex mutex;
  int iCounter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10'000; ++i) {
        QxLockGuard guard(mutex, __FILE__, __LINE__);
        ++iCounter;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(40'000, iCounter);
}

namespace {

class CountingThread : public QxThread {
 public:
  std::atomic<bool> bRelease{false};
  std::atomic<int> iRuns{0};

 protected:
  int run() override {
    ++iRuns;
    while (!bRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 42;
  }
};

}  // namespace

TEST(QxThreadTest, StartJoinAndResults) {
  CountingThread thread;
  EXPECT_EQ(-4, thread.join());  // never started
  ASSERT_EQ(0, thread.start());
  EXPECT_EQ(-5, thread.start());
  ASSERT_TRUE(WaitUntil([&] { return thread.iRuns == 1; }));
  thread.bRelease = true;
  ASSERT_TRUE(WaitUntil([&] { return !thread.isRunning(); }));
  EXPECT_EQ(-4, thread.join());  // it had ended
  EXPECT_EQ(42, thread.exitCode());
  ASSERT_EQ(0, thread.start());  // a new start after the end
  ASSERT_TRUE(WaitUntil([&] { return thread.iRuns == 2; }));
  thread.join();
}

namespace {

// Logs go to a scratch folder; failures pause for 1 ms instead of a second.
class GThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/kesto-technic-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_strFolder = acTemplate;
    setErrorLogPath(m_strFolder + "/error.log");
    setRebootLogPath(m_strFolder + "/Reboot.log");
    GThread::s_iPauseMs = 1;
  }
  void TearDown() override {
    setErrorLogPath("");
    setRebootLogPath("");
    GThread::s_iPauseMs = 1000;
    std::error_code error;
    std::filesystem::remove_all(m_strFolder, error);
  }
  std::string m_strFolder;
};

}  // namespace

TEST_F(GThreadTest, StartRunsInitOnceAndStopRunsUninit) {
  std::atomic<int> iInit{0}, iBody{0}, iUninit{0};
  GThread thread("Worker", [&] { ++iInit; return 0; },
                 [&] { ++iBody; std::this_thread::sleep_for(std::chrono::milliseconds(1)); return 0; },
                 [&] { ++iUninit; return 0; });
  EXPECT_EQ(0, thread.info().state);
  ASSERT_TRUE(thread.start());
  EXPECT_TRUE(thread.start());  // running: init is not called again
  EXPECT_EQ(1, iInit);
  ASSERT_TRUE(WaitUntil([&] { return iBody > 3; }));
  EXPECT_EQ(1, thread.info().state);
  ASSERT_TRUE(thread.stop());
  EXPECT_EQ(2, thread.info().state);
  EXPECT_EQ(1, iUninit);
  EXPECT_TRUE(thread.stop());  // not initialised any more: uninit is not called twice
  EXPECT_EQ(1, iUninit);
}

TEST_F(GThreadTest, FailuresAndExceptionsAreLoggedNeverThrown) {
  const struct {
    const char* pszName;
    bool bInitFails, bInitThrows, bBodyThrows, bUninitThrows;
    bool bStarts, bStops;
    const char* pszErrorText;
    const char* pszRebootText;
  } kCases[] = {
      {"InitFails", true, false, false, false, false, true, ": init failed. result= 7", nullptr},
      {"InitThrows", false, true, false, false, false, true, ": init exception,massage[bad init]",
       "GThread setup exception."},
      {"BodyThrows", false, false, true, false, true, true, ": crush ,message[bad body]", "GThread running exception."},
      {"UninitThrows", false, false, false, true, true, false, ": unInit exception,massage[bad uninit]",
       "GThread teardown exception."},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove(m_strFolder + "/error.log");
    std::filesystem::remove(m_strFolder + "/Reboot.log");
    std::atomic<int> iBody{0};
    GThread thread(
        c.pszName,
        [&]() -> int {
          if (c.bInitThrows) throw std::runtime_error("bad init");
          return c.bInitFails ? 7 : 0;
        },
        [&]() -> int {
          ++iBody;
          if (c.bBodyThrows) throw std::runtime_error("bad body");
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return 0;
        },
        [&]() -> int {
          if (c.bUninitThrows) throw std::runtime_error("bad uninit");
          return 0;
        });
    EXPECT_EQ(c.bStarts, thread.start()) << c.pszName;
    if (c.bBodyThrows) {
      // The exception ends the loop: the thread stops by itself after one call.
      ASSERT_TRUE(WaitUntil([&] { return thread.info().state == 2; })) << c.pszName;
      EXPECT_EQ(1, iBody);
    }
    EXPECT_EQ(c.bStops, thread.stop()) << c.pszName;
    EXPECT_NE(std::string::npos, ReadText(m_strFolder + "/error.log").find(c.pszErrorText)) << c.pszName;
    EXPECT_NE(std::string::npos, ReadText(m_strFolder + "/error.log").find("[Thread crush] [ERROR ] :(" +
                                                                           std::string(c.pszName) + ","))
        << c.pszName;
    if (c.pszRebootText != nullptr) {
      EXPECT_NE(std::string::npos, ReadText(m_strFolder + "/Reboot.log").find(",[Reboot] " + std::string(c.pszRebootText)))
          << c.pszName;
    } else {
      EXPECT_FALSE(std::filesystem::exists(m_strFolder + "/Reboot.log")) << c.pszName;
    }
  }
}

TEST_F(GThreadTest, SkipFactorCallsTheBodyOnEveryOtherPassAndAResultEndsTheLoop) {
  std::atomic<int> iBody{0};
  GThread thread("Skipper", [] { return 0; }, [&] { return ++iBody == 3 ? 5 : 0; }, [] { return 0; });
  thread.setSkipFactor(1);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(thread.start());
  ASSERT_TRUE(WaitUntil([&] { return thread.info().state == 2; }));
  // Three calls (the third gives 5 and ends the loop) with two skipped passes between them.
  EXPECT_EQ(3, iBody);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
  EXPECT_TRUE(thread.stop());
}

TEST(GThreadConstruction, MissingFunctionIsReported) {
  EXPECT_THROW(GThread("x", nullptr, [] { return 0; }, [] { return 0; }), QxRuntimeError);
  EXPECT_THROW(GThread("x", [] { return 0; }, [] { return 0; }, nullptr), QxRuntimeError);
}

TEST(RebootLog, LiesInTheDataFolder) {
  setenv("KESTO_DATA_ROOT", "/tmp/kesto-technic-data", 1);
  const std::string strPath = rebootLogPath();
  unsetenv("KESTO_DATA_ROOT");
  EXPECT_EQ("/tmp/kesto-technic-data/log/Reboot.log", strPath);
}

TEST_F(GThreadTest, StopEndsASkippedPassAtOnce) {
  // Every pane's player and PTZ thread run their body on one pass in six and pause on the others;
  // the window thread stops them one after another. Here the pause is ten minutes: a stop that
  // waited out a pause would hang, and the bound only leaves room for a loaded machine.
  GThread::s_iPauseMs = 600000;
  std::vector<std::unique_ptr<GThread>> vecThreads;
  for (int i = 0; i < 36; ++i) {
    vecThreads.push_back(std::make_unique<GThread>("Pane" + std::to_string(i), [] { return 0; }, [] { return 0; },
                                                   [] { return 0; }));
    vecThreads.back()->setSkipFactor(5);
    ASSERT_TRUE(vecThreads.back()->start());
  }
  for (const auto& pThread : vecThreads) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pThread->bodyCalls() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(pThread->bodyCalls(), 1u) << "each loop is past its body, in its pauses";
  }
  const auto started = std::chrono::steady_clock::now();
  for (const auto& pThread : vecThreads) EXPECT_TRUE(pThread->stop());
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_LT(elapsed, std::chrono::seconds(60))
      << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms for 36 stops";
  for (const auto& pThread : vecThreads) EXPECT_EQ(pThread->info().state.load(), 2);
}
