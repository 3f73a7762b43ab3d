// The device manager's slot list as it shows a bound device: the type column names the protocol
// the program speaks to the device with, also for a device whose list entry has no type text.

#include <gtest/gtest.h>

#include "CDeviceManagerController.h"
#include "ManageTestKit.h"

using namespace Orvane;

namespace {

class DeviceListColumns : public ::testing::Test, public ManageTest::CManageFixture {
 protected:
  ManageTest::CFakeManagerView m_view;
  CDeviceManagerController m_controller{m_services, m_view};
};

TEST_F(DeviceListColumns, TheTypeColumnNamesTheProtocol) {
  const struct {
    const char* pszCase;
    const char* pszType;  // the device list's type text
    int32_t nPort;
    const char* pszShown;  // the fixture's texts are their resource names
  } aCases[] = {
      {"added by hand over the private protocol", "", 5050, "IDS_PROTOCOL_PRIVATE"},
      {"ONVIF", "Onvif", 80, "IDS_PROTOCOL_ONVIF"},
      {"ONVIF in capitals", "ONVIF", 80, "IDS_PROTOCOL_ONVIF"},
      {"P2P by its entry", "Vexonet", 0, "IDS_PROTOCOL_VEXONET"},
      {"P2P without a type text", "", 3, "IDS_PROTOCOL_VEXONET"},
      {"a private device's discovery type", "NVR-16", 5050, "NVR-16"},
  };
  for (const auto& stCase : aCases) {
    Bind(4, "10.0.0.4", "00-11-22-33-44-55", stCase.nPort);
    m_slots.Update(4, [&](ChannelRecord& stSlot) { stSlot.m_strType = stCase.pszType; });
    EXPECT_EQ(stCase.pszShown, m_controller.SlotColumns(4)[1]) << stCase.pszCase;
    // The entry itself keeps its text: the login protocol follows it.
    EXPECT_EQ(stCase.pszType, m_slots.Get(4).m_strType) << stCase.pszCase;
  }
  // A slot without a device shows no type.
  EXPECT_EQ("", m_controller.SlotColumns(5)[1]);
}

}  // namespace
