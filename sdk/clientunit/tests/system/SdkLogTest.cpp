#include "SdkLog.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Sample {
struct CThing {
  void Check() { SDK_LOG_FAILED(); }
  template <typename T>
  void Generic() { SDK_LOG_WARNING(); }
};
template <typename T, unsigned N>
struct TBox {
  void Check() { SDK_LOG_FAILED(); }
};
}  // namespace Sample

namespace {

// Collects the lines that reach the output and console sinks.
class SdkLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdkLogging::SetOutputSink(&Collect, &m_output);
  }
  void TearDown() override {
    SdkLogging::SetOutputSink(nullptr, nullptr);
    SdkLogging::SetConsoleSink(nullptr, nullptr);
  }
  static void Collect(const char* pszLine, std::size_t length, void* pUser) {
    EXPECT_EQ('\0', pszLine[length]);
    static_cast<std::vector<std::string>*>(pUser)->emplace_back(pszLine, length);
  }

  std::vector<std::string> m_output;
  std::vector<std::string> m_console;
};

TEST_F(SdkLogTest, LineShapeNamesFileQualifiedFunctionAndWord) {
  Sample::CThing thing;
  thing.Check();
  thing.Generic<std::vector<int>>();
  ASSERT_EQ(2u, m_output.size());
  EXPECT_EQ(0u, m_output[0].find("[Sarvik] SdkLogTest.cpp Sample::CThing::Check "));
  EXPECT_NE(std::string::npos, m_output[0].find(" Failed.\n"));
  EXPECT_EQ(0u, m_output[1].find("[Sarvik] SdkLogTest.cpp Sample::CThing::Generic "));
  EXPECT_NE(std::string::npos, m_output[1].find(" Warning.\n"));
}

TEST_F(SdkLogTest, MemberOfAClassTemplateIsNamedWithItsArguments) {
  Sample::TBox<Sample::TBox<Sample::CThing, 2>, 1> box;
  box.Check();
  ASSERT_EQ(1u, m_output.size());
  EXPECT_EQ(0u, m_output[0].find(
                    "[Sarvik] SdkLogTest.cpp Sample::TBox<Sample::TBox<Sample::CThing, 2>, 1>::Check "))
      << m_output[0];
}

TEST_F(SdkLogTest, LongTextIsCutTo1023Characters) {
  std::string longText(3000, 'x');
  SdkLog("%s", longText.c_str());
  ASSERT_EQ(1u, m_output.size());
  EXPECT_EQ(1023u, m_output[0].size());
}

TEST_F(SdkLogTest, TextIsNeverFormattedTwice) {
  SdkLog("%s", "100% %d %s");
  ASSERT_EQ(1u, m_output.size());
  EXPECT_EQ("100% %d %s", m_output[0]);
}

TEST_F(SdkLogTest, SinksReceiveWhatEachFunctionPromises) {
  SdkLogging::SetConsoleSink(&Collect, &m_console);
  SdkLog("both\n");
  SdkSysLog("output only\n");
  CommandRPC::ConsolePrint("console only\n");
  EXPECT_EQ((std::vector<std::string>{"both\n", "output only\n"}), m_output);
  EXPECT_EQ((std::vector<std::string>{"both\n", "console only\n"}), m_console);
}

TEST_F(SdkLogTest, ConsolePrintWithoutPeerHasNoEffect) {
  EXPECT_EQ(0, CommandRPC::ConsolePrint("nobody listens\n"));
  EXPECT_TRUE(m_output.empty());
}

TEST_F(SdkLogTest, SystemErrorLineCarriesTheErrorNumber) {
  errno = 13;
  SDK_LOG_SYSERR();
  ASSERT_EQ(1u, m_output.size());
  EXPECT_NE(std::string::npos, m_output[0].find(" Failed syserr:13\n"));
  EXPECT_EQ(0u, m_output[0].find("[Sarvo] SdkLogTest.cpp "));
}

// A sink's owner may go as soon as it is swapped out: the swap waits for a line that is being
// written to it, and no line reaches it afterwards.
struct tagSlowSink {
  std::mutex mutex;
  std::condition_variable cv;
  bool bEntered = false;
  bool bRelease = false;
  std::atomic<int> nLines{0};
  static void Write(const char*, std::size_t, void* pUser) {
    auto* pSelf = static_cast<tagSlowSink*>(pUser);
    std::unique_lock<std::mutex> lock(pSelf->mutex);
    pSelf->bEntered = true;
    pSelf->cv.notify_all();
    pSelf->cv.wait(lock, [&] { return pSelf->bRelease; });
    ++pSelf->nLines;
  }
};

// Waits for the condition; the bound only ends a hang.
bool WaitUntil(const std::function<bool()>& fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// True while the thread nThread of this process sleeps waiting for a mutex that the thread
// nOwner holds: the kernel shows a futex wait for it, on a word that is the lock word of a locked
// mutex whose owner field names nOwner (the mutex layout of the C library: lock word, count,
// owner). Nothing but nOwner's unlock ends such a wait.
bool WaitsForLockOf(pid_t nThread, pid_t nOwner) {
  std::ifstream file("/proc/self/task/" + std::to_string(nThread) + "/syscall");
  long nCall = -1;
  std::string strAddress;
  if (!(file >> nCall >> strAddress) || nCall != SYS_futex) return false;
  const auto nAddress = static_cast<uintptr_t>(std::stoull(strAddress, nullptr, 16));
  auto* pnWord = reinterpret_cast<int*>(nAddress);
  return pnWord != nullptr && __atomic_load_n(&pnWord[0], __ATOMIC_RELAXED) != 0 &&
         __atomic_load_n(&pnWord[2], __ATOMIC_RELAXED) == nOwner;
}

TEST_F(SdkLogTest, SwappingASinkOutWaitsForTheLineItIsWriting) {
  tagSlowSink stSink;
  SdkLogging::SetOutputSink(&tagSlowSink::Write, &stSink);
  std::atomic<pid_t> nWriter{0};
  std::thread writer([&] {
    nWriter = ThisThread();
    SdkLog("a line on its way\n");
  });
  {
    std::unique_lock<std::mutex> lock(stSink.mutex);
    ASSERT_TRUE(stSink.cv.wait_for(lock, std::chrono::seconds(60), [&] { return stSink.bEntered; }));
  }
  std::atomic<bool> bSwapped{false};
  std::atomic<pid_t> nSwapper{0};
  std::thread swapper([&] {
    nSwapper = ThisThread();
    SdkLogging::SetOutputSink(&Collect, &m_output);
    bSwapped = true;
  });
  // The swap may not end while the line is in the sink: the swapper goes no further than a wait
  // for a lock that the writer holds, and stays there until the writer lets it go.
  ASSERT_TRUE(WaitUntil([&] {
    return bSwapped.load() || (nSwapper.load() != 0 && WaitsForLockOf(nSwapper, nWriter));
  }));
  EXPECT_FALSE(bSwapped.load());
  {
    std::lock_guard<std::mutex> lock(stSink.mutex);
    stSink.bRelease = true;
  }
  stSink.cv.notify_all();
  writer.join();
  swapper.join();
  EXPECT_TRUE(bSwapped.load());
  SdkLog("after the swap\n");
  EXPECT_EQ(1, stSink.nLines.load());
  ASSERT_EQ(1u, m_output.size());
  EXPECT_EQ("after the swap\n", m_output[0]);
}

}  // namespace
