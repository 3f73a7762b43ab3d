// The discovery result collector: devices found twice are listed once, ONVIF replies go to the
// open dialog's check (once), other kinds are dropped, the SDK's short records are widened.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "CDiscoveryCollector.h"
#include "DesktopTestSupport.h"
#include "MediaStreamFormat.h"

using namespace Orvane;
using Record = CDiscoveryCollector::Record;

namespace {

class CCountingObserver : public IEngineObserver {
 public:
  void OnDiscoveryListChanged() override { m_nChanges.fetch_add(1); }
  std::atomic<int> m_nChanges{0};
};

Record Reply(uint8_t byType, uint8_t byMacLast, const char* pszAddress, uint32_t dwOrigin) {
  Record stRecord{};
  stRecord[0] = byType;
  const uint8_t abyMac[6] = {0x00, 0x11, 0x22, 0xAB, 0xCD, byMacLast};
  std::memcpy(stRecord.data() + 4, abyMac, 6);
  std::strncpy(reinterpret_cast<char*>(stRecord.data() + 10), pszAddress, 15);
  MediaStreamFormat::PutLE32(stRecord.data() + 84, dwOrigin);
  return stRecord;
}

}  // namespace

TEST(DiscoveryCollectorTest, ListedOnceChecksOnceOthersDropped) {
  CCountingObserver observer;
  CDiscoveryCollector collector(observer);
  std::atomic<int> nChecks{0};
  // The check runs until both replies of the device have come: a reply during its check starts
  // none of its own (a reply after a check that did not list the device is checked again).
  std::atomic<bool> bSecondReplyIn{false};
  collector.SetDetailCheck([&](const Record& stRecord) {
    EXPECT_EQ("192.168.1.9", CDiscoveryCollector::AddressText(stRecord).substr(0, 11));
    nChecks.fetch_add(1);
    DesktopTest::WaitUntil([&] { return bSecondReplyIn.load(); });
  });
  const Record stRecorder = Reply(167, 1, "192.168.1.5", 0);
  EXPECT_EQ(0, collector.OnProbeReply(stRecorder.data(), stRecorder.size()));
  EXPECT_EQ(0, collector.OnProbeReply(stRecorder.data(), stRecorder.size()));
  // The SDK's own 96-byte record, widened.
  const Record stCamera = Reply(53, 2, "192.168.1.6", 0);
  collector.OnProbeReply(stCamera.data(), 96);
  // A type-0 reply outside 1000..2000 is listed like a device kind.
  const Record stPlain = Reply(0, 3, "192.168.1.7", 7);
  collector.OnProbeReply(stPlain.data(), stPlain.size());
  // Other kinds are dropped.
  const Record stOther = Reply(99, 4, "192.168.1.8", 0);
  collector.OnProbeReply(stOther.data(), stOther.size());
  // ONVIF replies (type 0, origin 1001): matched by address, case-insensitively; checked once.
  const Record stOnvif = Reply(0, 5, "192.168.1.9", 1001);
  collector.OnProbeReply(stOnvif.data(), stOnvif.size());
  collector.OnProbeReply(stOnvif.data(), stOnvif.size());
  bSecondReplyIn.store(true);
  collector.Stop();
  EXPECT_EQ(1, nChecks.load());
  const std::vector<Record> vecList = collector.List();
  ASSERT_EQ(3u, vecList.size());
  EXPECT_EQ("00-11-22-AB-CD-01", CDiscoveryCollector::MacText(vecList[0]));
  EXPECT_EQ("00-11-22-AB-CD-02", CDiscoveryCollector::MacText(vecList[1]));
  EXPECT_EQ(0, vecList[1][100]);
  EXPECT_EQ(3, observer.m_nChanges.load());
  // The check listed it (as the device dialogs' checks do): a later reply in other case is known.
  collector.Append(Reply(0, 5, "192.168.1.9", 1001));
  Record stUpper = Reply(0, 6, "192.168.1.9", 1001);
  collector.OnProbeReply(stUpper.data(), stUpper.size());
  EXPECT_EQ(4u, collector.List().size());
}
