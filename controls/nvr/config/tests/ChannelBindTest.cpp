// The channel-binding dialog without Qt: the source list, the bindings of the decoder channels,
// the dropping of stale bindings, and the preview worker against the fake unit.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "ChannelBind.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Valid and Enable are both raised because a slot needs Enable to count as taken. The texts go
// into fixed arrays through strcpy, so an address or password given here has to fit its array.
void Source(SourceDevInfoStruct& stSlot, const char* pszAddress, uint32_t dwChannels, const char* pszPassword = "pw") {
  stSlot.Valid = 1;
  stSlot.Enable = 1;
  stSlot.UserLoginInfo.Valid = 1;
  std::strcpy(stSlot.UserLoginInfo.ServerIP, pszAddress);
  stSlot.UserLoginInfo.CommandPort = 5000;
  std::strcpy(stSlot.UserLoginInfo.UName, "admin");
  std::strcpy(stSlot.UserLoginInfo.UPass, pszPassword);
  stSlot.VideoInNumber = dwChannels;
}

// The two sources sit in slots 0 and 3 with free slots between them, so a place in the device list
// and a slot number differ: list entry 1 is slot 3. SetUp only prepares the blocks; nothing
// reaches the store until a test calls Load.
class ChannelBindTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    Source(m_stBlocks.stSources.SourceDevInfo[0], "10.0.0.7", 2);
    Source(m_stBlocks.stSources.SourceDevInfo[3], "10.0.0.9", 100000);  // clamped
  }
  // A reference into the store's working copy, so a test sees what StoreBinding wrote and can also
  // put a damaged value there itself.
  DecoderChannelInfo& Record(int n) { return CConfigStore::Instance().m_stDecoderChannels.astWorking[n]; }
  tagDeviceBlocks m_stBlocks;
};

TEST_F(ChannelBindTest, SourcesAndBindings) {
  ASSERT_EQ(0, Load(m_stBlocks));
  const std::vector<tagSourceDevice> vecDevices = CChannelBindModel::Devices();
  ASSERT_EQ(vecDevices.size(), 2u);
  EXPECT_EQ(vecDevices[1].nSlot, 3);
  EXPECT_EQ(vecDevices[1].nChannels, kMaxSourceChannels);
  // The entries run slot by slot. Slot 0 has two channels and takes entries 0 and 1, so entry 2 is
  // the first channel of slot 3. The text counts channels from 1 while the key counts from 0,
  // hence "- 2" for channel 1.
  const auto vecEntries = CChannelBindModel::SourceEntries();
  ASSERT_EQ(vecEntries.size(), 2u + kMaxSourceChannels);
  EXPECT_EQ(vecEntries[1].first, "10.0.0.7 - 2");
  EXPECT_EQ(vecEntries[2].second, SourceKey(3, 0));

  EXPECT_EQ(CChannelBindModel::BoundKey(1), kNoSource);
  CChannelBindModel::StoreBinding(1, SourceKey(3, 5));
  EXPECT_EQ(Record(1).m_dwGetStreamMode, 1u);
  EXPECT_EQ(Record(1).m_stPrivateServer.m_dwEnable, 1u);
  EXPECT_STREQ(Record(1).m_stPrivateServer.m_stUserLogin.ServerIP, "10.0.0.9");
  EXPECT_STREQ(Record(1).m_stPrivateServer.m_stUserLogin.UPass, "pw");
  EXPECT_EQ(Record(1).m_stPrivateServer.m_stRealStream.m_dwChannel, 5u);
  EXPECT_EQ(CChannelBindModel::BoundKey(1), SourceKey(3, 5));
  // The record still has its stream mode and enable set, but it names a channel the source does
  // not offer. Reading it back must give no source rather than a key that is absent from the list.
  Record(1).m_stPrivateServer.m_stRealStream.m_dwChannel = 0xFFFF;
  EXPECT_EQ(CChannelBindModel::BoundKey(1), kNoSource);
  // Bound again first, so that the clearing below starts from a valid record; it has to take back
  // both the stream mode and the enable.
  CChannelBindModel::StoreBinding(1, SourceKey(3, 5));
  CChannelBindModel::StoreBinding(1, kNoSource);
  EXPECT_EQ(Record(1).m_dwGetStreamMode, 0u);
  EXPECT_EQ(Record(1).m_stPrivateServer.m_dwEnable, 0u);
  // A key of a free slot or a channel outside the count binds nothing.
  CChannelBindModel::StoreBinding(2, SourceKey(5, 0));
  EXPECT_EQ(Record(2).m_dwGetStreamMode, 0u);
  // Slot 0 is a real source here, so it is the decoder channel 9 alone that makes this call do
  // nothing.
  CChannelBindModel::StoreBinding(9, SourceKey(0, 0));
  EXPECT_EQ(Record(9).m_dwGetStreamMode, 0u);
}

TEST_F(ChannelBindTest, DeletingASourceDropsItsBindingsAndAFullListHasNoFreeSlot) {
  ASSERT_EQ(0, Load(m_stBlocks));
  // Channels 0 and 2 take different channels of slot 0, and channel 3 takes one of slot 3.
  // Deleting slot 0 must therefore unbind the first two whatever their source channel, and leave
  // the third alone.
  CChannelBindModel::StoreBinding(0, SourceKey(0, 1));
  CChannelBindModel::StoreBinding(2, SourceKey(0, 0));
  CChannelBindModel::StoreBinding(3, SourceKey(3, 1));
  // The lowest free slot is given, here the gap after slot 0, not the one behind the last source.
  EXPECT_EQ(CChannelBindModel::FreeSlot(), 1);
  CChannelBindModel::DeleteSlot(0);
  EXPECT_EQ(CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[0].Enable, 0);
  EXPECT_EQ(Record(0).m_dwGetStreamMode, 0u);
  EXPECT_EQ(Record(2).m_dwGetStreamMode, 0u);
  EXPECT_EQ(Record(3).m_dwGetStreamMode, 1u);
  // Raising Enable alone in every slot is enough to leave none free, which FreeSlot answers with
  // -1.
  for (SourceDevInfoStruct& stSlot : CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo) stSlot.Enable = 1;
  EXPECT_EQ(CChannelBindModel::FreeSlot(), -1);
  EXPECT_EQ(std::string(PreviewStateKey(22)), "IDS_STATE_CONT_PASS_ERR");
  EXPECT_EQ(std::string(PreviewStateKey(21)), "IDS_STATE_CONT_USER_ERR");
  EXPECT_EQ(std::string(PreviewStateKey(3)), "IDS_STRTE_CONT_FAIL");
  // Success has no text. The null pointer is compared as it is, since building a std::string from
  // it, as the lines above do, would be undefined.
  EXPECT_EQ(PreviewStateKey(0), nullptr);
}

// The fake unit whose DeviceIsOnline takes its time, as a source that does not answer does.
class CSlowSourceCiu : public NCL::CFakeCiu {
 public:
  // The entry is counted and announced before the delay, and the lock is released before the
  // sleep. A test can thus wake in WaitEntered and act while this call is still under way on the
  // worker's thread.
  int32_t DeviceIsOnline(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) override {
    {
      std::unique_lock<std::mutex> lock(m_lock);
      ++m_nEntered;
      m_cv.notify_all();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nDelayMs));
    return CFakeCiu::DeviceIsOnline(pszAddress, dwPort, dwTimeoutMs);
  }
  // The predicate looks at the count, so an entry made before the wait began is not missed. After
  // 60 seconds it returns false and the test fails instead of hanging.
  bool WaitEntered(int nCount) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cv.wait_for(lock, std::chrono::seconds(60), [&] { return m_nEntered >= nCount; });
  }
  // Read without the lock, so set it before the worker starts. Zero adds no delay.
  int m_nDelayMs = 0;

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  int m_nEntered = 0;
};

// Carries results from the worker's callback to the test's thread, in the order they were
// reported; the lock covers both sides.
class CReports {
 public:
  void Add(int32_t nResult) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecResults.push_back(nResult);
    m_cv.notify_all();
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cv.wait_for(lock, std::chrono::seconds(60), [&] { return m_vecResults.size() >= count; });
  }
  // Returns a copy made under the lock, so the caller can compare it while the worker may still be
  // adding.
  std::vector<int32_t> Results() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecResults;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::vector<int32_t> m_vecResults;
};

TEST_F(ChannelBindTest, WorkerPlaysTheRequestAndRetriesARefusal) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CSlowSourceCiu ciu;
  CReports reports;
  // The worker keeps using the unit and the callback from its own thread, so both are declared
  // before it and outlive it.
  CChannelBindWorker worker(ciu, 77, [&](int32_t nResult) { reports.Add(nResult); });
  ASSERT_EQ(worker.Start(), 0);
  // The queued 22 meets only the first login. The worker reports it, tries again by itself and
  // then reports 0, which makes two logins but a single stream and a single play.
  ciu.QueueResult("KestoCIU_UserLogin", 22);
  worker.Request(CChannelBindModel::Request(SourceKey(0, 1)));
  ASSERT_TRUE(reports.WaitFor(2));
  EXPECT_EQ(reports.Results(), (std::vector<int32_t>{22, 0}));
  EXPECT_EQ(worker.ShownKey(), SourceKey(0, 1));
  const std::vector<NCL::tagCiuCall> vecLogins = ciu.CallsOf("KestoCIU_UserLogin");
  ASSERT_EQ(vecLogins.size(), 2u);
  const std::vector<NCL::tagCiuCall> vecStreams = ciu.CallsOf("KestoCIU_RealStreamConnect");
  ASSERT_EQ(vecStreams.size(), 1u);
  const std::vector<NCL::tagCiuCall> vecPlays = ciu.CallsOf("KestoCIU_StreamPlay");
  ASSERT_EQ(vecPlays.size(), 1u);
  // The 77 handed to the worker's constructor arrives as the last argument of the play call.
  EXPECT_EQ(vecPlays[0].vecArguments.back(), 77);
  // No request: the preview stays; a new one replaces it.
  worker.Request(tagPreviewRequest{});
  // The empty request adds no report, so the third result belongs to this one. Showing slot 3
  // closes the stream of slot 0, hence one disconnect so far.
  worker.Request(CChannelBindModel::Request(SourceKey(3, 0)));
  ASSERT_TRUE(reports.WaitFor(3));
  EXPECT_EQ(worker.ShownKey(), SourceKey(3, 0));
  EXPECT_EQ(ciu.CallsOf("KestoCIU_RealStreamDisconnect").size(), 1u);
  // Stop closes the stream still shown, the second disconnect. The refused login left nothing to
  // log out of, so the logouts number two.
  worker.Stop();
  EXPECT_EQ(ciu.CallsOf("KestoCIU_RealStreamDisconnect").size(), 2u);
  EXPECT_EQ(ciu.CallsOf("KestoCIU_UserLogout").size(), 2u);
}

TEST_F(ChannelBindTest, StopDuringAnAttemptEndsAtItsNextStep) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CSlowSourceCiu ciu;
  ciu.m_nDelayMs = 300;
  CReports reports;
  CChannelBindWorker worker(ciu, 77, [&](int32_t nResult) { reports.Add(nResult); });
  ASSERT_EQ(worker.Start(), 0);
  worker.Request(CChannelBindModel::Request(SourceKey(0, 0)));
  // Without this wait Stop could come before the worker had taken up the request, and the empty
  // call list below would prove nothing.
  ASSERT_TRUE(ciu.WaitEntered(1));
  const auto start = std::chrono::steady_clock::now();
  worker.Stop();
  // Stop returns (a hang guard); that it stopped the attempt shows in the calls below.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // The attempt went no further than the step under way and reported nothing.
  EXPECT_TRUE(ciu.CallsOf("KestoCIU_UserLogin").empty());
  EXPECT_TRUE(reports.Results().empty());
}

TEST_F(ChannelBindTest, EachRequestCarriesItsOwnCopyOfTheLogin) {
  ASSERT_EQ(0, Load(m_stBlocks));
  tagPreviewRequest stRequest = CChannelBindModel::Request(SourceKey(0, 0));
  // The UI edits the slot afterwards: the request keeps what it was given.
  std::strcpy(CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[0].UserLoginInfo.UPass, "new");
  EXPECT_EQ(stRequest.strPassword, "pw");
  EXPECT_EQ(stRequest.strAddress, "10.0.0.7");
  EXPECT_EQ(stRequest.dwPort, 5000u);
  // Slot 1 holds no source, so the request comes back without a key, the same as asking for no
  // preview.
  EXPECT_EQ(CChannelBindModel::Request(SourceKey(1, 0)).nKey, kNoSource);
}

}  // namespace
}  // namespace NvrConfigTest
