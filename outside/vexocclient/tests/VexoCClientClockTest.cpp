// The client library on a clock the test moves: the client is made as vexo_cclient_create makes
// it, but with the test's clock, and everything else goes through the exported functions against
// the device simulator. A quiet link is sent keep-alives; answered, it stays up however long the
// quiet lasts; unanswered, it is lost once nothing came for the lost time, reported down once and
// logged once. No test waits for real time to pass: the clock moves a pass period at a time, and
// each step waits for the client's thread to have looked at the channel at the new time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CVexoCChannel.h"
#include "CVexoCClient.h"
#include "CVexoCClock.h"
#include "CVexoCLibrary.h"
#include "VexoCClientTestKit.h"
#include "VexoTLVTypes.h"
#include "VexoTestKit.h"

namespace {

using namespace VexoCTest;
using VexoTest::WaitFor;

// A clock that stands still until Advance. Its waits end when the time reaches their deadline
// (Advance wakes them) or their condition holds.
class CTestClock : public VexoC::IClock {
 public:
  uint64_t NowMs() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_qwNowMs;
  }

  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t qwDeadlineMs,
                 const std::function<bool()>& fnDone) override {
    std::list<tagWaiter>::iterator itWaiter;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      itWaiter = m_listWaiters.insert(m_listWaiters.end(), tagWaiter{lock.mutex(), &cv, qwDeadlineMs});
    }
    m_cvWaiters.notify_all();
    while (!fnDone() && NowMs() < qwDeadlineMs) cv.wait(lock);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_listWaiters.erase(itWaiter);
  }

  // Moves the time on and wakes every wait (under its own lock, so that none misses it).
  void Advance(uint32_t dwMs) {
    std::vector<tagWaiter> vecWaiters;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_qwNowMs += dwMs;
      vecWaiters.assign(m_listWaiters.begin(), m_listWaiters.end());
    }
    for (const tagWaiter& stWaiter : vecWaiters) {
      std::lock_guard<std::mutex> guard(*stWaiter.pMutex);
      stWaiter.pCondition->notify_all();
    }
  }

  // True once somebody waits for a time after qwMs: a thread that waits a period after each of
  // its passes has made its pass at qwMs (with 60 s as the hang guard).
  bool WaitForWaitAfter(uint64_t qwMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cvWaiters.wait_for(lock, std::chrono::seconds(60), [&] {
      return std::any_of(m_listWaiters.begin(), m_listWaiters.end(),
                         [&](const tagWaiter& stWaiter) { return stWaiter.qwDeadlineMs > qwMs; });
    });
  }

 private:
  struct tagWaiter {
    std::mutex* pMutex;
    std::condition_variable* pCondition;
    uint64_t qwDeadlineMs;
  };

  std::mutex m_mutex;
  std::condition_variable m_cvWaiters;
  uint64_t m_qwNowMs = 0;
  std::list<tagWaiter> m_listWaiters;
};

// Captures the standard output (the library's log) for its life. What nobody took is written to
// the error output at the end, so that failures reported meanwhile are not lost with it.
class CCapturedOutput {
 public:
  CCapturedOutput() { testing::internal::CaptureStdout(); }
  ~CCapturedOutput() {
    if (!m_bTaken) std::fputs(testing::internal::GetCapturedStdout().c_str(), stderr);
  }
  CCapturedOutput(const CCapturedOutput&) = delete;
  CCapturedOutput& operator=(const CCapturedOutput&) = delete;
  std::string Take() {
    m_bTaken = true;
    return testing::internal::GetCapturedStdout();
  }

 private:
  bool m_bTaken = false;
};

class ClockFixture : public ClientFixture {
 protected:
  int32_t MakeClient(VexoCHandle* phClient, const VexoCClientListenerTable* pTable) override {
    return VexoC::CreateClient(phClient, pTable, nullptr, m_pClock);
  }
  std::vector<int32_t> LinkStates() const {
    return m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates; });
  }
  std::size_t KeepAlives() const { return Received(VexoTLV::TLV_T_KEEP_ALIVE_REQ).size(); }
  // The log lines of the channels in the output.
  static std::vector<std::string> ChannelLines(const std::string& strOutput) {
    std::vector<std::string> vecLines;
    std::istringstream stream(strOutput);
    for (std::string strLine; std::getline(stream, strLine);) {
      if (strLine.find("VexoCChannel") != std::string::npos) vecLines.push_back(strLine);
    }
    return vecLines;
  }

  const std::shared_ptr<CTestClock> m_pClock = std::make_shared<CTestClock>();
};

struct QuietLink {
  const char* pszName;
  bool bAnswered;         // the device answers keep-alives
  uint64_t qwRunToMs;     // how far the clock is moved
  uint64_t qwLostAtMs;    // when the link is lost (0: never)
  std::size_t nKeepAlives;
};

void PrintTo(const QuietLink& c, std::ostream* pStream) { *pStream << c.pszName; }

class QuietLinks : public ClockFixture, public ::testing::WithParamInterface<QuietLink> {};

TEST_P(QuietLinks, AreKeptAliveAndLostOnlyWhenNothingComes) {
  const QuietLink& c = GetParam();
  constexpr uint32_t kStepMs = VexoC::CClient::kKeepAlivePassMs;
  static_assert(VexoC::CChannel::kQuietMs % kStepMs == 0 && VexoC::CChannel::kLinkLostMs % kStepMs == 0);
  StartDevice();
  if (!c.bAnswered) Device().Faults().SetReplyDelay(VexoTLV::TLV_T_KEEP_ALIVE_RSP, -1);
  ASSERT_EQ(vexo_cclient_start(m_hClient), 0);
  ASSERT_TRUE(m_pClock->WaitForWaitAfter(0));
  // A replay channel gets nothing after its login until it asks.
  ASSERT_EQ(StartChannel(VEXOC_MODE_REPLAY), 0);
  const std::shared_ptr<VexoC::CChannel> pChannel = VexoC::FindChannel(m_hChannel);
  ASSERT_NE(pChannel, nullptr);
  ASSERT_EQ(pChannel->LastReceiveMs(), 0u);

  CCapturedOutput output;
  for (uint64_t qwNowMs = kStepMs; qwNowMs <= c.qwRunToMs; qwNowMs += kStepMs) {
    SCOPED_TRACE("at " + std::to_string(qwNowMs) + " ms");
    m_pClock->Advance(kStepMs);
    ASSERT_TRUE(m_pClock->WaitForWaitAfter(qwNowMs)) << "the client's thread made no pass";
    if (c.qwLostAtMs != 0 && qwNowMs >= c.qwLostAtMs) break;
    // The link is closed only by a pass that finds it quiet for the lost time.
    EXPECT_EQ(LinkStates(), std::vector<int32_t>{1});
    if (qwNowMs % VexoC::CChannel::kQuietMs != 0) continue;
    // Every quiet period a keep-alive; an answer is taken in before the clock moves on.
    ASSERT_TRUE(WaitFor([&] { return KeepAlives() == qwNowMs / VexoC::CChannel::kQuietMs; })) << KeepAlives();
    if (c.bAnswered) ASSERT_TRUE(WaitFor([&] { return pChannel->LastReceiveMs() == qwNowMs; }));
  }
  if (c.qwLostAtMs != 0) {
    ASSERT_TRUE(WaitFor([&] { return LinkStates().size() == 2; }));
    const std::string strOutput = output.Take();
    EXPECT_EQ(LinkStates(), (std::vector<int32_t>{1, 0}));
    const std::vector<std::string> vecLines = ChannelLines(strOutput);
    ASSERT_EQ(vecLines.size(), 1u) << strOutput;
    EXPECT_NE(vecLines[0].find(kDeviceId), std::string::npos) << vecLines[0];
    EXPECT_NE(vecLines[0].find("lost"), std::string::npos) << vecLines[0];
    EXPECT_EQ(vexo_cclient_vexochannel_searchRemoteFile(m_hChannel, 1, 0, 255, 2026, 12, 1, 0, 0, 0, 2026,
                                                        12, 1, 23, 59, 59), -1);
    EXPECT_EQ(KeepAlives(), c.nKeepAlives);
    return;
  }
  EXPECT_EQ(ChannelLines(output.Take()), std::vector<std::string>{});
  EXPECT_EQ(LinkStates(), std::vector<int32_t>{1});
  EXPECT_EQ(KeepAlives(), c.nKeepAlives);
  // The link still carries a search and its answers.
  EXPECT_EQ(vexo_cclient_vexochannel_searchRemoteFile(m_hChannel, 1, 0, 255, 2026, 12, 1, 0, 0, 0, 2026,
                                                      12, 1, 23, 59, 59), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecFound.size() == 2; }); }));
}

// Answered, the link outlives two and a half lost times of quiet with a keep-alive every quiet
// period; unanswered, three keep-alives go out and the pass at the lost time closes the link.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuietLinks,
    ::testing::Values(QuietLink{"KeepAlivesAnswered", true, 5 * VexoC::CChannel::kLinkLostMs / 2, 0, 10},
                      QuietLink{"KeepAlivesUnanswered", false, VexoC::CChannel::kLinkLostMs,
                                VexoC::CChannel::kLinkLostMs, 3}),
    [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
