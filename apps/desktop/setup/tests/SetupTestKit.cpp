#include "SetupTestKit.h"

#include <gtest/gtest.h>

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
  m_log.ReadDay("20240506", vecRows);
  std::vector<std::pair<int32_t, std::string>> vecPairs;
  for (const Orvane::LogRow& row : vecRows) {
    EXPECT_EQ("admin", row.strUser);
    vecPairs.emplace_back(row.nOption, row.strOptionInfo);
  }
  return vecPairs;
}

}  // namespace SetupTest
