/*
 * Test doubles for the settings pages: the fixture prepares a log and window slots under a
 * temporary folder, while the two recorders note calls in order for tests to compare afterwards.
 */
#include "SetupTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace SetupTest {

CPageFixture::CPageFixture()
    : m_clock(DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)), m_log(m_folder.Sub("log")) {
  DesktopTest::PinTimeZoneToUtc();
  m_settings.SetCurrentUser("admin");
}

void CPageFixture::Bind(int32_t nWindow, const std::string& strName, const std::string& strMAC,
                        int32_t nDevChannel, const std::string& strIp) {
  m_slots.Update(nWindow, [&](Orvane::ChannelRecord& stSlot) {
    stSlot.m_strName = strName;
    stSlot.m_strMAC = strMAC;
    stSlot.m_nDevChannel = nDevChannel;
    stSlot.m_strIp = strIp;
  });
}

std::vector<std::pair<int32_t, std::string>> CPageFixture::LogRows() const {
  std::vector<Orvane::LogRow> vecRows;
  // Must name the same day as the constructor's clock, 2024-05-06 in UTC.
  m_log.ReadDay("20240506", vecRows);
  std::vector<std::pair<int32_t, std::string>> vecPairs;
  for (const Orvane::LogRow& row : vecRows) {
    EXPECT_EQ("admin", row.strUser);
    vecPairs.emplace_back(row.nOption, row.strOptionInfo);
  }
  return vecPairs;
}

void CRecordedAlarms::SubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) {
  m_vecCalls.push_back("+" + strMAC + "/" + std::to_string(nDevChannel));
}

void CRecordedAlarms::UnsubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) {
  m_vecCalls.push_back("-" + strMAC + "/" + std::to_string(nDevChannel));
}

// Empties the list, so the next call returns only what came after this one.
std::vector<std::string> CRecordedAlarms::Take() { return std::exchange(m_vecCalls, {}); }

CFakePictureConfig::CFakePictureConfig() : m_pDevice(std::make_unique<PicCfgStruct>()) {
  std::memset(m_pDevice.get(), 0x5A, sizeof(PicCfgStruct));
}

int32_t CFakePictureConfig::Read(int32_t nWindow, PicCfgStruct& stConfig) {
  m_vecReads.push_back(nWindow);
  // On a nonzero result stConfig stays untouched, though the attempt is already recorded.
  if (m_nReadResult == 0) std::memcpy(&stConfig, m_pDevice.get(), sizeof(PicCfgStruct));
  return m_nReadResult;
}

int32_t CFakePictureConfig::Write(int32_t nWindow, const PicCfgStruct& stConfig) {
  m_vecWrites.push_back(nWindow);
  // Keeps only the latest block and leaves m_pDevice alone, so a later Read still returns the
  // original bytes.
  m_pWritten = std::make_unique<PicCfgStruct>(stConfig);
  return 0;
}

}  // namespace SetupTest
