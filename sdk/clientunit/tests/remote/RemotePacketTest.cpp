// The remote command packets on their own: the bodies as they travel, the size constants, the
// replies decoded through the library's command id table (a missing verdict never reads as done,
// an over-long text is cut inside its field), and the repeat rule of the data-size query.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CPacketDataExistCheck.h"
#include "CPacketDataExistCheckReply.h"
#include "CPacketPanelControlRequest.h"
#include "CPacketPanelGetStatusReply.h"
#include "CPacketPanelSetStatusRequest.h"
#include "CPacketProxy.h"
#include "CPacketPtzControl.h"
#include "CPacketPtzControlReply.h"
#include "CPacketRemoteAlarminStateGet.h"
#include "CPacketRemoteAlarminStateGetReply.h"
#include "CPacketRemoteDiskGroupManage.h"
#include "CPacketRemoteFileLock.h"
#include "CPacketRemoteGetDataSize.h"
#include "CPacketRemoteGetDataSizeMultiType.h"
#include "CPacketRemoteGetDataSizeReply.h"
#include "CPacketRemoteImageCapture.h"
#include "CPacketRemoteImageCaptureReply.h"
#include "CPacketRemoteReboot.h"
#include "CPacketRemoteRebootReply.h"
#include "CPacketRender.h"
#include "CPacketSetScreenSplitMode.h"
#include "CPacketSetScreenSplitModeReply.h"
#include "CRemoteCommandCall.h"
#include "CSerializeXML.h"

namespace {

using NWCommunicationEngine::IPacketBase;
using SerializeObject::CSerializeXML;

// Encodes a packet into the text of its body. A failure at any step gives an empty string, which
// then fails the caller's search for the expected element.
std::string EncodeBody(IPacketBase& packet) {
  std::vector<char> buffer(8192);
  CSerializeXML xml;
  if (xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                     CSerializeXML::eModeEncode) != 0)
    return {};
  NWCommunicationEngine::CPacketRender render;
  uint32_t dwLength = 0;
  // A length of 0 has to be refused here, because the subtraction below would wrap to a huge
  // count. The last counted byte is not part of the returned text.
  if (render.Encoder(xml, dwLength, &packet) != 0 || dwLength == 0) return {};
  return std::string(buffer.data(), dwLength - 1);
}

// The body without its line breaks and the indentation after them.
std::string Flatten(const std::string& strBody) {
  std::string strFlat;
  bool bLineStart = false;
  for (char c : strBody) {
    if (c == '\n') {
      bLineStart = true;
      continue;
    }
    // Only spaces directly after a line break are dropped, and the flag stays set through the
    // whole run of them. A break, two spaces and an element shrink to the element, while the
    // spaces between its attributes remain.
    if (bLineStart && c == ' ') continue;
    bLineStart = false;
    strFlat += c;
  }
  return strFlat;
}

// Packets are decoded here without a connection: the proxy supplies the factory, and the render
// uses it to turn a command id into a packet object. Request tests need only the encoder above.
class RemotePacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, m_proxy.RegisterProcesses());
    ASSERT_EQ(0, m_proxy.RegisterFactories());
    // The render works with a factory that belongs to the proxy, so registration has to succeed
    // first and the proxy has to outlive the render's use of it.
    m_render.SetFactory(m_proxy.GetFactory());
  }
  void TearDown() override {
    // Taken down in the reverse order of the registration.
    m_proxy.UnRegisterFactories();
    m_proxy.UnRegisterProcesses();
  }

  // The packet a body decodes to through the library's table; null when none.
  template <typename TPacket>
  std::unique_ptr<TPacket> Decode(uint32_t dwID, const std::string& strElement) {
    std::string strBody = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n"
                          "<Command ID=\"" + std::to_string(dwID) + "\">" + strElement +
                          "</Command>";
    CSerializeXML xml;
    IPacketBase* pPacket = nullptr;
    // The decoder reads straight from strBody, which therefore has to stay alive and unchanged
    // until the packet is built.
    if (xml.Initialize(strBody.data(), static_cast<uint32_t>(strBody.size()),
                       CSerializeXML::eModeDecode) != 0 ||
        m_render.Decoder(xml, pPacket) != 0)
      return nullptr;
    // The decoder hands over a raw pointer that the caller must delete. Holding it here at once
    // frees the packet if the cast below fails.
    std::unique_ptr<IPacketBase> pOwned(pPacket);
    auto* pTyped = dynamic_cast<TPacket*>(pOwned.get());
    if (pTyped == nullptr) return nullptr;
    // Ownership moves only after the cast has succeeded, so the packet has exactly one owner on
    // either path.
    pOwned.release();
    return std::unique_ptr<TPacket>(pTyped);
  }

  NWCommunicationEngine::CPacketProxy m_proxy;
  NWCommunicationEngine::CPacketRender m_render;
};

TEST_F(RemotePacketTest, RequestBodies) {
  NWRemoteCommand::CPacketPtzControl ptz;
  ptz.m_dwChannel = 2;
  ptz.m_dwImageFormat = 21;
  ptz.m_dwParam1 = 5;
  // With all bits set the value shows the signed form: the expected text is -1, not 4294967295.
  // Param2 and Param3 are left alone and must still travel as 0.
  ptz.m_dwParam4 = 0xFFFFFFFF;
  NWRemoteCommand::CPacketSetScreenSplitMode split;
  split.m_dwScreenDev = 1;
  split.m_dwSplitNum = 3;
  // The angle bracket checks the escaping, since it would break the attribute if it travelled as
  // it is.
  std::snprintf(split.m_acChanList, sizeof split.m_acChanList, "1:<");
  NWRemoteCommand::CPacketPanelSetStatusRequest status;
  status.m_dwStatus = 7;
  status.m_arrReserve[1] = 4;
  NWRemoteCommand::CPacketRemoteAlarminStateGet state;
  NWRemoteCommand::CPacketRemoteGetDataSizeMultiType size;
  // 0x11 is 16 + 1, so the body must show 17: bit fields travel as decimal text as well.
  size.m_dwChannelBits = 0x11;
  size.m_dwStreamType = 15;
  std::snprintf(size.m_acStartTime, sizeof size.m_acStartTime, "20240101000000");
  struct tagBodyCase {
    const char* pszName;
    IPacketBase* pPacket;
    const char* pszExpected;
  };
  const tagBodyCase kCases[] = {
      // The command code travels in "ImageFormat"; values travel as signed text.
      {"PTZ", &ptz,
       "<Command ID=\"108\"><PtzControl Channel=\"2\" ImageFormat=\"21\" Param1=\"5\" "
       "Param2=\"0\" Param3=\"0\" Param4=\"-1\" /></Command>"},
      {"split", &split,
       "<Command ID=\"189\"><SetScreenSplitMode ScreenDev=\"1\" SplitNum=\"3\" "
       "ChanList=\"1:&lt;\" /></Command>"},
      // All three reserved words travel, also those left at 0.
      {"panel status", &status,
       "<Command ID=\"195\"><PanelSetStatusRequest Status=\"7\"><Reserve Reserve_0=\"0\" "
       "Reserve_1=\"4\" Reserve_2=\"0\" /></PanelSetStatusRequest></Command>"},
      {"alarm input states", &state,
       "<Command ID=\"199\"><RemoteAlarminStateGet Reserved=\"0\" /></Command>"},
      {"multi-type data size", &size,
       "<Command ID=\"186\"><RemoteGetDataSizeMultiType ChannelBits=\"17\" DiskGroupType=\"0\" "
       "StreamType=\"15\" UserData=\"0\" StartTime=\"20240101000000\" EndTime=\"\" "
       "/></Command>"},
  };
  for (const tagBodyCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    const std::string strBody = Flatten(EncodeBody(*stCase.pPacket));
    // The expected text is searched for rather than compared whole, so the XML declaration in
    // front of it does not matter. The body is printed when the search fails.
    EXPECT_NE(std::string::npos, strBody.find(stCase.pszExpected)) << strBody;
  }
}

TEST_F(RemotePacketTest, SizeConstants) {
  NWRemoteCommand::CPacketRemoteReboot reboot;
  NWRemoteCommand::CPacketRemoteImageCapture capture;
  NWRemoteCommand::CPacketRemoteDiskGroupManage disk;
  NWRemoteCommand::CPacketPtzControl ptz;
  NWRemoteCommand::CPacketDataExistCheck exist;
  NWRemoteCommand::CPacketRemoteGetDataSize size;
  NWRemoteCommand::CPacketRemoteFileLock lock;
  NWRemoteCommand::CPacketRemoteImageCaptureReply captureReply;
  NWRemoteCommand::CPacketRemoteAlarminStateGetReply stateReply;
  NWRemoteCommand::CPacketRemoteGetDataSizeReply sizeReply;
  NWRemoteCommand::CPacketPanelControlRequest panel;
  NWRemoteCommand::CPacketSetScreenSplitMode split;
  // The PTZ packet shows how a figure comes about: its channel, command code and four parameters
  // are six values of four bytes, 6 x 4 = 24. The packets are freshly built, so text fields count
  // with their fixed room even while empty.
  const std::pair<IPacketBase*, uint32_t> kCases[] = {
      {&reboot, 4},        {&capture, 8},    {&disk, 16},       {&ptz, 24},
      {&exist, 31},        {&size, 54},      {&lock, 264},      {&captureReply, 287},
      {&stateReply, 12},   {&sizeReply, 8},  {&panel, 0},       {&split, 29},
  };
  for (const auto& [pPacket, dwSize] : kCases) {
    // The start value is none of the expected sizes, so the 0 of the panel request is known to
    // come from the call.
    uint32_t dwFound = 0xFFFF;
    ASSERT_EQ(0, pPacket->GetSize(dwFound));
    EXPECT_EQ(dwSize, dwFound);
  }
}

TEST_F(RemotePacketTest, RepliesThroughTheCommandIdTable) {
  auto pDone = Decode<NWRemoteCommand::CPacketRemoteRebootReply>(
      105, "<RemoteRebootReply CmdReply=\"0\" />");
  ASSERT_NE(nullptr, pDone);
  EXPECT_EQ(0u, pDone->Verdict());
  // Without its verdict an answer is refused.
  auto pBare = Decode<NWRemoteCommand::CPacketPtzControlReply>(109, "<PtzControlReply />");
  ASSERT_NE(nullptr, pBare);
  // Only "not 0" is required, because callers treat any other verdict as a refusal.
  EXPECT_NE(0u, pBare->Verdict());
  auto pPanel = Decode<NWRemoteCommand::CPacketPanelGetStatusReply>(
      194, "<PanelGetStatusReply Result=\"0\" Status=\"3\"><Reserve Reserve_0=\"8\" "
           "Reserve_2=\"9\" /></PanelGetStatusReply>");
  ASSERT_NE(nullptr, pPanel);
  EXPECT_EQ(3u, pPanel->m_dwStatus);
  EXPECT_EQ(8u, pPanel->m_arrReserve[0]);
  // Reserved words are matched by name, not by position. Reserve_1 is absent and reads 0, and the
  // 9 of Reserve_2 still lands in the third slot.
  EXPECT_EQ(0u, pPanel->m_arrReserve[1]);
  EXPECT_EQ(9u, pPanel->m_arrReserve[2]);
  // Texts longer than their fields are cut inside them.
  auto pCapture = Decode<NWRemoteCommand::CPacketRemoteImageCaptureReply>(
      93, "<RemoteImageCaptureReply CmdReply=\"0\" FileSize=\"10\" FileName=\"" +
              std::string(400, 'x') + "\" CreateTime=\"2024010112000099999\" />");
  ASSERT_NE(nullptr, pCapture);
  // Of the 400 characters sent, 255 are kept and a terminator follows them, otherwise the string
  // built here would run on.
  EXPECT_EQ(255u, std::string(pCapture->m_acFileName).size());
  // The time arrives with 19 digits and the first 14 are kept, a complete date and time.
  EXPECT_STREQ("20240101120000", pCapture->m_acCreateTime);
  auto pSplit = Decode<NWRemoteCommand::CPacketSetScreenSplitModeReply>(
      190, "<SetScreenSplitModeReply CmdReply=\"4\" />");
  ASSERT_NE(nullptr, pSplit);
  EXPECT_EQ(4u, pSplit->Verdict());
  auto pExist = Decode<NWRemoteCommand::CPacketDataExistCheckReply>(
      111, "<DataExistCheckReply CmdReply=\"0\" Result=\"1\" />");
  ASSERT_NE(nullptr, pExist);
  // The verdict and the finding are separate values: CmdReply 0 says the check was carried out,
  // Result 1 is what it found.
  EXPECT_EQ(1u, pExist->m_dwResult);
}

// The data-size query's repeats, with the device's answers as a list: 2 means "not finished".
TEST(RemoteRepeatTest, AsksAgainWhileTheDeviceIsBusy) {
  // dwVerdict is the last verdict received, and nAsked counts every question, including one whose
  // send failed.
  struct tagRepeatCase {
    const char* pszName;
    std::vector<uint32_t> vecAnswers;  // verdicts in order; a value of 99 is a failed send
    int nResult;
    uint32_t dwVerdict;
    std::size_t nAsked;
  };
  // 76 answers are one first question and 75 repeats, the most that the call below allows. The
  // second list differs only in its last answer, so it finishes on the final permitted repeat.
  std::vector<uint32_t> vecBusy76(76, 2);
  std::vector<uint32_t> vecBusy75ThenDone(76, 2);
  vecBusy75ThenDone.back() = 0;
  std::vector<uint32_t> vecBusyThenFail = {2, 2, 99};
  const tagRepeatCase kCases[] = {
      {"done at once", {0}, 0, 0, 1},
      {"refused at once", {5}, 0, 5, 1},
      {"busy three times", {2, 2, 2, 0}, 0, 0, 4},
      {"busy, then refused", {2, 7}, 0, 7, 2},
      {"done at the 75th repeat", vecBusy75ThenDone, 0, 0, 76},
      {"busy through every repeat", vecBusy76, -2, 2, 76},
      {"a failed send ends it", vecBusyThenFail, 19, 2, 3},
  };
  for (const tagRepeatCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    // The pauses are only counted, so nothing waits. Four questions must come with three pauses.
    std::size_t nAsked = 0, nPauses = 0;
    uint32_t dwVerdict = 0xFFFF;
    // The closing arguments are the busy verdict 2, the limit of 75 repeats and the result -2 for
    // a device that stays busy. A refusal returns 0 like a success, so the caller has to look at
    // the verdict as well.
    const int nResult = ApplicationLayer::CRemoteCommandCall::RepeatWhileBusy(
        [&](uint32_t& dwAnswer) {
          // The checked access throws if more questions are asked than answers are listed, so a
          // loop that runs too long fails the test.
          const uint32_t dwNext = stCase.vecAnswers.at(nAsked++);
          // A failed send leaves dwAnswer alone, which is why that row still expects the earlier
          // verdict 2 beside the result 19.
          if (dwNext == 99) return 19;
          dwAnswer = dwNext;
          return 0;
        },
        [&] { ++nPauses; }, 2, 75, -2, dwVerdict);
    EXPECT_EQ(stCase.nResult, nResult);
    EXPECT_EQ(stCase.dwVerdict, dwVerdict);
    EXPECT_EQ(stCase.nAsked, nAsked);
    // One pause before every repeat.
    EXPECT_EQ(nAsked - 1, nPauses);
  }
}

}  // namespace
