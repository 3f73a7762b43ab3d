// The P2P LAN search in the device manager's discovery rounds, through the real client library
// against the P2P device simulator's LAN answer on 127.0.0.1: a round with the P2P box lists the
// camera the simulator announces among the detected devices, a round without the box does not
// search, and each round starts with an empty P2P result list.

#include <gtest/gtest.h>

#include "CCoreManageShell.h"
#include "CDeviceManagerController.h"
#include "CDiscoveryHub.h"
#include "ManageServices.h"
#include "ManageTestKit.h"
#include "P2PTestKit.h"

namespace {

using Orvane::DetectedRow;

class LanSearchRound : public P2PTest::CP2PFixture {
 protected:
  void SetUp() override {
    CP2PFixture::SetUp();
    m_settings.iLanSearchPort = 0;
    StartDevice();
    m_strTarget = "127.0.0.1:" + std::to_string(Device().LanSearchPort());
    MakeCore();
    m_pShell = std::make_unique<Orvane::CCoreManageShell>(Core());
    m_pServices = std::make_unique<Orvane::ManageServices>(Orvane::ManageServices::Of(Core(), m_adapter, *m_pShell));
    m_pController = std::make_unique<Orvane::CDeviceManagerController>(*m_pServices, m_view);
    m_view.m_pController = m_pController.get();
    m_pController->OnShow();
  }
  void TearDown() override {
    m_pController.reset();
    Orvane::CDiscoveryHub::Instance().Attach(nullptr);
    m_pServices.reset();
    m_pShell.reset();
    CP2PFixture::TearDown();
  }
  // The detected rows of the P2P kind as "type address cloud-id port channels".
  std::vector<std::string> P2PRows() const {
    std::vector<std::string> vecRows;
    for (const DetectedRow& stRow : m_pController->DetectedRows()) {
      if (stRow.Column(DetectedRow::eType) != "Vexonet") continue;
      vecRows.push_back(stRow.Column(DetectedRow::eType) + " " + stRow.Column(DetectedRow::eAddress) + " " +
                        stRow.Column(DetectedRow::eDeviceId) + " " + stRow.Column(DetectedRow::ePort) + " " +
                        stRow.Column(DetectedRow::eChannels));
    }
    return vecRows;
  }
  // The search of the client library goes to the simulator's LAN answer from now on.
  void AimSearchAtDevice() { setenv("VEXOC_LAN_SEARCH_TARGET", m_strTarget.c_str(), 1); }

  std::string m_strTarget;
  ManageTest::CScriptedAdapter m_adapter;
  ManageTest::CFakeManagerView m_view;
  std::unique_ptr<Orvane::CCoreManageShell> m_pShell;
  std::unique_ptr<Orvane::ManageServices> m_pServices;
  std::unique_ptr<Orvane::CDeviceManagerController> m_pController;
};

TEST_F(LanSearchRound, ARoundWithTheP2PBoxListsTheCameraTheSimulatorAnnounces) {
  AimSearchAtDevice();
  m_pController->SetDiscoveryKinds(false, false, true);
  m_pController->OnDetectDevice();
  ASSERT_TRUE(m_view.PumpUntil([&] { return !P2PRows().empty(); }, 60000))
      << "the camera answering on the LAN is never listed";
  const std::string strId = P2PTest::kDeviceId;
  EXPECT_EQ(P2PRows(), (std::vector<std::string>{"Vexonet " + strId + " " + strId + " 0 1"}));
  const auto vecFound = Core().Discovery().P2PList();
  ASSERT_EQ(vecFound.size(), 1u);
  EXPECT_EQ(vecFound[0].strCloudId, strId);
  EXPECT_EQ(m_view.m_vecEnable, (std::vector<bool>{false, true}));
}

TEST_F(LanSearchRound, EveryRoundStartsWithAnEmptyP2PListAndSearchesOnlyWithTheBox) {
  AimSearchAtDevice();
  m_pController->SetDiscoveryKinds(false, false, true);
  m_pController->OnDetectDevice();
  ASSERT_TRUE(m_view.PumpUntil([&] { return !Core().Discovery().P2PList().empty(); }, 60000));
  const uint32_t dwAnswered = Device().LanSearchesAnswered();
  // Without the box: the list is emptied and no search goes out.
  m_pController->SetDiscoveryKinds(false, true, false);
  m_pController->OnDetectDevice();
  EXPECT_TRUE(Core().Discovery().P2PList().empty());
  m_view.Pump();
  EXPECT_TRUE(P2PRows().empty());
  EXPECT_EQ(Device().LanSearchesAnswered(), dwAnswered);
  // With the box again: a new search finds it anew.
  m_pController->SetDiscoveryKinds(false, false, true);
  m_pController->OnDetectDevice();
  ASSERT_TRUE(m_view.PumpUntil([&] { return P2PRows().size() == 1; }, 60000));
  EXPECT_GT(Device().LanSearchesAnswered(), dwAnswered);
}

}  // namespace
