// The device manager's input forms and slot list rules without widgets: the add device form
// (protocol changes, P2P channel boxes, the empty-address refusals, the account as typed), the
// add NVR channels form (hidden boxes, counts over 16), the slot refresh texts, the twin
// addresses and the record control button.

#include <gtest/gtest.h>

#include "CDeviceInputForms.h"

using namespace Orvane;

namespace {

std::vector<std::string> Ports(const CAddDeviceForm::Outcome& stOutcome) {
  std::vector<std::string> vecPorts;
  for (const CAddDeviceForm::Device& stDevice : stOutcome.vecDevices) vecPorts.push_back(stDevice.strPort);
  return vecPorts;
}

}  // namespace

// A protocol change sets the port (5050 private, 80 otherwise) and clears the address; the
// account stays as it was typed.
TEST(AddDeviceFormTest, ProtocolChangeSetsThePortAndClearsTheAddress) {
  CAddDeviceForm form("admin", "480372");
  EXPECT_EQ(form.strPort, "5050");
  EXPECT_EQ(form.AddressCaptionId(), std::string("IDS_DIALOG_DEVICE_IP"));
  form.strAddress = "10.0.0.5";
  form.strUser = "operator";
  form.SetProtocol(CAddDeviceForm::kProtocolOnvif);
  EXPECT_EQ(form.strPort, "80");
  EXPECT_EQ(form.strAddress, "");
  form.strAddress = "10.0.0.6";
  form.SetProtocol(CAddDeviceForm::kProtocolPrivate);
  EXPECT_EQ(form.strPort, "5050");
  EXPECT_EQ(form.strAddress, "");
  form.SetProtocol(CAddDeviceForm::kProtocolP2P);
  EXPECT_EQ(form.strPort, "80");
  EXPECT_EQ(form.AddressCaptionId(), std::string("IDS_DIALOG_CLOUND_ID"));
  EXPECT_EQ(form.PortCaptionId(), std::string("IDS_DIALOG_CHANNEL_NUM"));
  EXPECT_EQ(form.strUser, "operator");
  EXPECT_EQ(form.strPassword, "480372");
}

// OK with an empty address or cloud id names the message and adds nothing; otherwise one device
// with the texts as typed (spaces and an empty password kept).
TEST(AddDeviceFormTest, OkRefusesAnEmptyAddressAndPassesTheTextsAsTyped) {
  struct Case {
    int32_t nProtocol;
    std::string strAddress;
    std::string strMessage;
  };
  const Case aCases[] = {
      {CAddDeviceForm::kProtocolPrivate, "", "IDS_TIP_DEVICE_IP"},
      {CAddDeviceForm::kProtocolOnvif, "", "IDS_TIP_DEVICE_IP"},
      {CAddDeviceForm::kProtocolP2P, "", "IDS_TIP_CLOULDID_NOT_EMPTY"},
      {CAddDeviceForm::kProtocolOnvif, " 10.0.0.7 ", ""},
  };
  for (const Case& stCase : aCases) {
    SCOPED_TRACE(stCase.nProtocol);
    CAddDeviceForm form("admin", "480372");
    form.SetProtocol(stCase.nProtocol);
    form.strAddress = stCase.strAddress;
    form.strPassword = "";
    form.strPort = "8000x";
    const CAddDeviceForm::Outcome stOutcome = form.Ok();
    EXPECT_EQ(stOutcome.strMessageId, stCase.strMessage);
    EXPECT_EQ(stOutcome.bClose, stCase.strMessage.empty());
    if (!stCase.strMessage.empty()) {
      EXPECT_TRUE(stOutcome.vecDevices.empty());
      continue;
    }
    ASSERT_EQ(stOutcome.vecDevices.size(), 1u);
    EXPECT_EQ(stOutcome.vecDevices[0].strAddress, " 10.0.0.7 ");
    EXPECT_EQ(stOutcome.vecDevices[0].strPort, "8000x");
    EXPECT_EQ(stOutcome.vecDevices[0].strPassword, "");
    EXPECT_EQ(stOutcome.vecDevices[0].nProtocol, CAddDeviceForm::kProtocolOnvif);
  }
}

// P2P: the count enables and checks the first boxes; unchecked boxes are left out; one device
// per checked box with the device channel as the port text.
TEST(AddDeviceFormTest, P2PChannelBoxesGiveOneDevicePerCheckedChannel) {
  CAddDeviceForm form("admin", "pw");
  form.SetProtocol(CAddDeviceForm::kProtocolP2P);
  EXPECT_TRUE(form.IsBoxChecked(0));
  EXPECT_FALSE(form.IsBoxEnabled(1));
  form.SetCountIndex(2);  // "8"
  EXPECT_TRUE(form.IsBoxEnabled(7));
  EXPECT_FALSE(form.IsBoxEnabled(8));
  form.SetBoxChecked(2, false);  // box "3"
  form.SetBoxChecked(7, false);  // box "8"
  form.SetBoxChecked(9, true);   // disabled: stays unchecked
  form.strAddress = "CLOUD42";
  const CAddDeviceForm::Outcome stOutcome = form.Ok();
  EXPECT_EQ(Ports(stOutcome), (std::vector<std::string>{"0", "1", "3", "4", "5", "6"}));
  for (const CAddDeviceForm::Device& stDevice : stOutcome.vecDevices) {
    EXPECT_EQ(stDevice.strAddress, "CLOUD42");
    EXPECT_EQ(stDevice.nProtocol, CAddDeviceForm::kProtocolP2P);
  }
  // A new count checks its boxes again; all unchecked adds nothing but closes.
  form.SetCountIndex(3);
  EXPECT_EQ(Ports(form.Ok()).size(), 16u);
  for (int n = 0; n < 16; ++n) form.SetBoxChecked(n, false);
  const CAddDeviceForm::Outcome stNone = form.Ok();
  EXPECT_TRUE(stNone.vecDevices.empty());
  EXPECT_TRUE(stNone.bClose);
}

// The NVR channels: only channels below the count count (at most 16), whatever the hidden
// boxes hold.
TEST(AddNvrChannelsFormTest, ChannelsBelowTheCount) {
  struct Case {
    int32_t nCount;
    int nVisible;
    std::vector<int32_t> vecChannels;
  };
  const Case aCases[] = {
      {4, 4, {0, 1, 2, 3}},
      {8, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {2, 16, {0, 1}},
      {16, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {40, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {0, 16, {}},
      {-3, 16, {}},
  };
  for (const Case& stCase : aCases) {
    SCOPED_TRACE(stCase.nCount);
    CAddNvrChannelsForm form(stCase.nCount);
    int nVisible = 0;
    for (int n = 0; n < 16; ++n) nVisible += form.IsBoxVisible(n) ? 1 : 0;
    EXPECT_EQ(nVisible, stCase.nVisible);
    form.SelectAll(true);
    EXPECT_EQ(form.Channels(), stCase.vecChannels);
  }
  CAddNvrChannelsForm form(8);
  EXPECT_TRUE(form.Channels().empty());
  form.SetBoxChecked(5, true);
  form.SetBoxChecked(1, true);
  EXPECT_EQ(form.Channels(), (std::vector<int32_t>{1, 5}));
}

namespace {

const SlotRowTexts kTexts{"online", "offline", "rec on", "rec off", "Start", "Stop", "refused"};

ChannelRecord Slot(const std::string& strIp, int32_t nLink, const std::string& strState, int32_t nType) {
  ChannelRecord stSlot;
  stSlot.m_strIp = strIp;
  stSlot.m_strType = strIp.empty() ? "" : "IPC";
  stSlot.m_nLinkStatus = nLink;
  stSlot.m_strRecordState = strState;
  stSlot.m_nRecordType = nType;
  return stSlot;
}

}  // namespace

// The 1 s refresh: the state only when the row shows the slot's address; the record text for
// every row, a row without a device included.
TEST(SlotListRulesTest, RefreshTexts) {
  EXPECT_EQ(SlotStateText(Slot("10.0.0.5", eLinkStreaming, kRecordOff, 0), "10.0.0.5", kTexts), "online");
  EXPECT_EQ(SlotStateText(Slot("10.0.0.5", eLinkConnecting, kRecordOff, 0), "10.0.0.5", kTexts), "offline");
  EXPECT_EQ(SlotStateText(Slot("10.0.0.5", eLinkLoginRefused, kRecordOff, 0), "10.0.0.5", kTexts), "refused");
  EXPECT_EQ(SlotStateText(Slot("10.0.0.5", eLinkStreaming, kRecordOff, 0), "10.0.0.6", kTexts), "");
  EXPECT_EQ(SlotStateText(Slot("", eLinkNotConnected, kRecordOff, 0), "", kTexts), "");
  EXPECT_EQ(SlotRecordText(Slot("", 0, kRecordOff, 0), kTexts), "rec off");
  EXPECT_EQ(SlotRecordText(Slot("10.0.0.5", 1, kRecordOn, 2), kTexts), "rec on");
  EXPECT_EQ(SlotRecordText(Slot("10.0.0.5", 1, "", 0), kTexts), "");
  EXPECT_TRUE(IsSlotStateRed(Slot("10.0.0.5", eLinkLoginRefused, kRecordOff, 0)));
  EXPECT_FALSE(IsSlotStateRed(Slot("10.0.0.5", eLinkStreaming, kRecordOff, 0)));
}

TEST(SlotListRulesTest, TwinAddressesAreRed) {
  std::vector<DetectedRow> vecRows(4);
  vecRows[0].astrColumns[DetectedRow::eAddress] = "10.0.0.9";
  vecRows[1].astrColumns[DetectedRow::eAddress] = "10.0.0.10";
  vecRows[2].astrColumns[DetectedRow::eAddress] = "10.0.0.9";
  vecRows[3].astrColumns[DetectedRow::eAddress] = "10.0.0.20";
  const std::set<std::size_t> setRed =
      TwinAddressRows(vecRows, [](const std::string& strAddress) { return strAddress == "10.0.0.20"; });
  EXPECT_EQ(setRed, (std::set<std::size_t>{0, 2, 3}));
}

// The record button: hidden without a selected device row; the caption of a new row follows its
// state; a click starts manual recording (a refused start changes nothing), stops a manual one
// and leaves a plan recording running.
TEST(SlotListRulesTest, RecordButtonStartsAndStopsManualRecordingOnly) {
  std::vector<std::string> vecCalls;
  int32_t nStartResult = 0;
  CSlotRecordButton button(
      kTexts,
      [&](int32_t nWindow) {
        vecCalls.push_back("start " + std::to_string(nWindow));
        return nStartResult;
      },
      [&](int32_t nWindow) { vecCalls.push_back("stop " + std::to_string(nWindow)); });
  button.Place(3, Slot("", 0, kRecordOff, 0));
  EXPECT_FALSE(button.IsShown());
  button.Place(-1, Slot("10.0.0.5", 1, kRecordOff, 0));
  EXPECT_FALSE(button.IsShown());
  button.Click(Slot("10.0.0.5", 1, kRecordOff, 0));
  EXPECT_TRUE(vecCalls.empty());

  button.Place(3, Slot("10.0.0.5", 1, kRecordOff, 0));
  ASSERT_TRUE(button.IsShown());
  EXPECT_EQ(button.Caption(), "Start");
  nStartResult = 1;
  button.Click(Slot("10.0.0.5", 1, kRecordOff, 0));
  EXPECT_EQ(button.Caption(), "Start");
  nStartResult = 0;
  button.Click(Slot("10.0.0.5", 1, kRecordOff, 0));
  EXPECT_EQ(button.Caption(), "Stop");
  button.Click(Slot("10.0.0.5", 1, kRecordOn, eRecordManual));
  EXPECT_EQ(button.Caption(), "Start");
  EXPECT_EQ(vecCalls, (std::vector<std::string>{"start 3", "start 3", "stop 3"}));

  vecCalls.clear();
  button.Place(5, Slot("10.0.0.6", 1, kRecordOn, eRecordPlan));
  EXPECT_EQ(button.Caption(), "Stop");
  button.Click(Slot("10.0.0.6", 1, kRecordOn, eRecordPlan));
  EXPECT_TRUE(vecCalls.empty());
  EXPECT_EQ(button.Caption(), "Start");
}

// The diagnosis texts by link status: 0 and 2 share a reason, 7 is an error, out-of-range
// values are errors without a reason; red unless linked or linking.
TEST(DiagnosisRowTest, StateAndReasonByLinkStatus) {
  struct Case {
    int32_t nStatus;
    const char* pszState;
    const char* pszReason;
    bool bRed;
  };
  const Case aCases[] = {
      {1, "IDS_DEVSTATE_LINKED", "", false},          {8, "IDS_DEVSTATE_LINKING", "", false},
      {0, "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_1", true},
      {2, "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_1", true},
      {3, "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_2", true},
      {4, "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_3", true},
      {6, "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_5", true},
      {7, "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_6", true},
      {9, "IDS_DEVSTATE_LINKERR", "", true},          {-1, "IDS_DEVSTATE_LINKERR", "", true},
  };
  for (const Case& stCase : aCases) {
    SCOPED_TRACE(stCase.nStatus);
    ChannelRecord stSlot;
    stSlot.m_strIp = "10.0.0.5";
    stSlot.m_strName = "Gate";
    stSlot.m_nLinkStatus = stCase.nStatus;
    const DiagnosisRow stRow = DiagnosisRowOf(4, stSlot);
    EXPECT_EQ(stRow.nWindow, 4);
    EXPECT_EQ(stRow.strName, "Gate");
    EXPECT_EQ(stRow.strStateId, stCase.pszState);
    EXPECT_EQ(stRow.strReasonId, stCase.pszReason);
    EXPECT_EQ(IsDiagnosisRed(stCase.nStatus), stCase.bRed);
  }
}
