// The registration packets on their own: the centre time's text, the two bodies as they travel,
// the record the callback receives and the answer the handler sends, with a stand-in session.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../cmdpacket/GoldenMessages.h"
#include "../api/LogCapture.h"
#include "CPacketDeviceRegister.h"
#include "CPacketDeviceRegisterProcess.h"
#include "CPacketDeviceRegisterReply.h"
#include "CPacketProxy.h"
#include "CPacketRender.h"
#include "CSerializeXML.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"

namespace {

using NWCommunicationEngine::ICommandSession;
using NWCommunicationEngine::IPacketBase;
using NWDeviceRegister::CPacketDeviceRegister;
using NWDeviceRegister::CPacketDeviceRegisterProcess;
using NWDeviceRegister::CPacketDeviceRegisterReply;
using SerializeObject::CSerializeXML;

// Renders a packet as the body text that the tests compare. An empty string means that set-up or
// encoding failed, so a failure shows up as a mismatch against the expected text.
std::string EncodeBody(IPacketBase& packet) {
  std::vector<char> buffer(8192);
  CSerializeXML xml;
  if (xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                     CSerializeXML::eModeEncode) != 0) {
    return {};
  }
  NWCommunicationEngine::CPacketRender render;
  uint32_t dwLength = 0;
  // The encoder's length counts one byte beyond the text, which is dropped below. A length of 0
  // has to be caught first, because 0 - 1 in uint32_t would wrap to 4294967295.
  if (render.Encoder(xml, dwLength, &packet) != 0 || dwLength == 0) return {};
  return std::string(buffer.data(), dwLength - 1);
}

// Decodes a body through the library's command id table; null when it does not decode.
std::unique_ptr<IPacketBase> DecodeBody(std::string body) {
  // The processes and factories have to be registered before the render takes the factory, since
  // that is where it finds the packet class for a command ID. They are taken down in the reverse
  // order.
  NWCommunicationEngine::CPacketProxy proxy;
  proxy.RegisterProcesses();
  proxy.RegisterFactories();
  NWCommunicationEngine::CPacketRender render;
  render.SetFactory(proxy.GetFactory());
  CSerializeXML xml;
  IPacketBase* pPacket = nullptr;
  if (xml.Initialize(body.data(), static_cast<uint32_t>(body.size()),
                     CSerializeXML::eModeDecode) != 0 ||
      render.Decoder(xml, pPacket) != 0) {
    pPacket = nullptr;
  }
  // The caller owns the decoded packet, which lives on after the proxy and its tables are gone.
  std::unique_ptr<IPacketBase> owned(pPacket);
  proxy.UnRegisterFactories();
  proxy.UnRegisterProcesses();
  return owned;
}

// A session that answers a given peer address (or fails to) and keeps what is sent as a reply.
class CStandInSession : public ICommandSession, public NWCommunicationEngine::IPacketVisitorParameter {
 public:
  // Every way of sending except Reply gives 1 and counts nothing, so a handler that answered by
  // another way would leave m_iReplies at 0 and fail the tests.
  int Call(IPacketBase*, IPacketBase*, int32_t) override { return 1; }
  int Call(IPacketBase*, IPacketBase*) override { return 1; }
  int Request(IPacketBase*, int32_t) override { return 1; }
  int Request(IPacketBase*) override { return 1; }
  // Any packet is counted, but only a register reply is kept. It is kept as a copy, so a test can
  // read it after the handler has returned. The chosen result comes last, so a failing answer is
  // counted too.
  int Reply(IPacketBase* pPacket) override {
    ++m_iReplies;
    if (auto* pReply = dynamic_cast<CPacketDeviceRegisterReply*>(pPacket)) m_lastReply = *pReply;
    return m_iReplyResult;
  }
  int Event(IPacketBase*) override { return 1; }
  int SetUserData(uint32_t) override { return 0; }
  int GetUserData(uint32_t& dwUserData) const override {
    dwUserData = 0;
    return 0;
  }
  int SetAction(NWCommunicationEngine::ICommandSessionAction*) override { return 0; }
  int GetSocketAddress(char*) override { return 1; }
  // Without a peer the call fails and leaves the buffer as it was. Otherwise the caller's buffer
  // must hold 16 bytes: strncpy fills all of them, with zeros after the text, so m_pszPeer may
  // have at most 15 characters to stay terminated.
  int GetPeerAddress(char* pszAddress) override {
    if (m_pszPeer == nullptr) return 1;
    std::strncpy(pszAddress, m_pszPeer, 16);
    return 0;
  }
  // Both accessors lead to this same object, so an answer sent through either one is counted here.
  ICommandSession* GetObject() override { return this; }
  ICommandSession* GetCommandSession() override { return this; }

  // Only the pointer is held, so the text must outlive the session; the tests use literals.
  const char* m_pszPeer = nullptr;
  int m_iReplyResult = 0;
  int m_iReplies = 0;
  CPacketDeviceRegisterReply m_lastReply;
};

// Takes calendar values as people write them; std::tm counts years from 1900 and months from 0, so
// 2027 and 3 are stored as 127 and 2.
std::tm Utc(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond) {
  std::tm stUtc{};
  stUtc.tm_year = iYear - 1900;
  stUtc.tm_mon = iMonth - 1;
  stUtc.tm_mday = iDay;
  stUtc.tm_hour = iHour;
  stUtc.tm_min = iMinute;
  stUtc.tm_sec = iSecond;
  return stUtc;
}

// The numbers all differ, so two fields swapped on the way would be noticed. The MAC text has 17
// characters, the most its field keeps, so it also shows that a full field is not cut.
CPacketDeviceRegister SampleAnnouncement() {
  CPacketDeviceRegister announcement;
  announcement.m_dwDeviceID = 4711;
  std::strcpy(announcement.m_szDeviceIP, "10.1.2.3");
  std::strcpy(announcement.m_szDeviceMAC, "00-1A-2B-3C-4D-5E");
  announcement.m_dwDeviceCmdPort = 8000;
  announcement.m_dwHTTPPort = 80;
  announcement.m_dwDeviceType = 2;
  std::strcpy(announcement.m_szDeviceVersion, "V2.1.0 build 7");
  announcement.m_dwDeviceMaxConnect = 16;
  return announcement;
}

// Looks at no more than the field's own bytes, so a missing terminator gives false instead of a
// read beyond the field.
bool Terminated(const char* pField, std::size_t size) {
  return std::memchr(pField, 0, size) != nullptr;
}

TEST(CenterTimeTest, FieldsAreRightAlignedWithSpaces) {
  struct tagCase {
    std::tm stUtc;
    const char* pszText;
  };
  // The year takes four places and each other field two: in the last case 2030, 10, " 5", 12, " 0"
  // and " 9" join to "203010 512 0 9". The length is thus 14 whatever the moment.
  const tagCase kCases[] = {
      {Utc(2027, 3, 7, 9, 5, 3), "2027 3 7 9 5 3"},
      {Utc(1999, 12, 31, 23, 59, 59), "19991231235959"},
      {Utc(2000, 1, 1, 0, 0, 0), "2000 1 1 0 0 0"},
      {Utc(2030, 10, 5, 12, 0, 9), "203010 512 0 9"},
  };
  for (const tagCase& stCase : kCases) {
    char acText[CPacketDeviceRegisterReply::kCenterTimeSize];
    // The filler makes a missing terminator visible, as the comparison would run on into the x's.
    std::memset(acText, 'x', sizeof acText);
    CPacketDeviceRegisterReply::FormatCenterTime(stCase.stUtc, acText);
    EXPECT_STREQ(stCase.pszText, acText);
  }
  // From the moment itself, in UTC whatever the local zone.
  std::tm stUtc = Utc(2027, 3, 7, 9, 5, 3);
  // timegm reads the fields as UTC; mktime would apply the local zone, and the test would then
  // depend on the machine.
  CPacketDeviceRegisterReply reply;
  ASSERT_EQ(0, reply.SetCenterTime(timegm(&stUtc)));
  EXPECT_STREQ("2027 3 7 9 5 3", reply.m_szCenterTime);
}

TEST(RegisterBodyTest, BothMessagesTravelAsTheirElements) {
  CPacketDeviceRegisterReply reply;
  std::tm stUtc = Utc(2027, 3, 7, 9, 5, 3);
  ASSERT_EQ(0, reply.SetCenterTime(timegm(&stUtc)));
  // The whole text is compared, so the order of the attributes, the indent and the line ends are
  // part of what is checked.
  EXPECT_EQ(GoldenMessages::kDeclaration +
                "<Command ID=\"81\">\n    <DeviceRegisterReply CenterTime=\"2027 3 7 9 5 3\" />\n"
                "</Command>\n",
            EncodeBody(reply));

  CPacketDeviceRegister announcement = SampleAnnouncement();
  const std::string kBody =
      GoldenMessages::kDeclaration +
      "<Command ID=\"80\">\n    <DeviceRegister DeviceID=\"4711\" DeviceIP=\"10.1.2.3\" "
      "DeviceMAC=\"00-1A-2B-3C-4D-5E\" DeviceCmdPort=\"8000\" HTTPPort=\"80\" DeviceType=\"2\" "
      "DeviceVersion=\"V2.1.0 build 7\" DeviceMaxConnect=\"16\" />\n</Command>\n";
  EXPECT_EQ(kBody, EncodeBody(announcement));

  // Decoding starts from the literal text and not from the encoder's output, so a mistake made
  // alike in both directions cannot cancel out.
  std::unique_ptr<IPacketBase> pDecoded = DecodeBody(kBody);
  auto* pRegister = dynamic_cast<CPacketDeviceRegister*>(pDecoded.get());
  ASSERT_NE(nullptr, pRegister);
  EXPECT_EQ(4711u, pRegister->m_dwDeviceID);
  EXPECT_STREQ("10.1.2.3", pRegister->m_szDeviceIP);
  EXPECT_STREQ("00-1A-2B-3C-4D-5E", pRegister->m_szDeviceMAC);
  EXPECT_EQ(8000u, pRegister->m_dwDeviceCmdPort);
  EXPECT_EQ(80u, pRegister->m_dwHTTPPort);
  EXPECT_EQ(2u, pRegister->m_dwDeviceType);
  EXPECT_STREQ("V2.1.0 build 7", pRegister->m_szDeviceVersion);
  EXPECT_EQ(16u, pRegister->m_dwDeviceMaxConnect);

  // The copy a waiting caller receives carries every field, the reported address included.
  CPacketDeviceRegister copy;
  ASSERT_EQ(0, pRegister->CopyTo(&copy));
  EXPECT_STREQ("10.1.2.3", copy.m_szDeviceIP);
  EXPECT_STREQ("V2.1.0 build 7", copy.m_szDeviceVersion);
  // A packet of another type is refused as the target of a copy.
  EXPECT_EQ(1, pRegister->CopyTo(&reply));
}

// Texts longer than their fields, from a peer: each is cut to its field less one byte (never in
// the middle of a character) and terminated, before anything else sees it.
TEST(RegisterBodyTest, OverLongTextsAreCutToTheirFields) {
  // The fields keep 15, 17 and 19 bytes. The body also leaves out the device ID, the ports and the
  // other numbers, and must decode all the same.
  const std::string strLongIP(40, '1');
  const std::string strLongMAC(300, 'A');
  // 17 letters and a character of three bytes in UTF-8 (two on the wire, in GBK): the character
  // would end at the 20th byte, so it goes whole.
  const std::string body = GoldenMessages::kDeclaration +
                           "<Command ID=\"80\">\n    <DeviceRegister DeviceIP=\"" + strLongIP +
                           "\" DeviceMAC=\"" + strLongMAC + "\" DeviceVersion=\"" +
                           std::string(17, 'v') + "\xD6\xD0" + "tail\" />\n</Command>\n";
  std::unique_ptr<IPacketBase> pDecoded = DecodeBody(body);
  auto* pRegister = dynamic_cast<CPacketDeviceRegister*>(pDecoded.get());
  ASSERT_NE(nullptr, pRegister);
  EXPECT_EQ(strLongIP.substr(0, 15), pRegister->m_szDeviceIP);
  EXPECT_EQ(strLongMAC.substr(0, 17), pRegister->m_szDeviceMAC);
  // The cut ends the text: the "tail" behind the dropped character does not move up into the two
  // bytes left free.
  EXPECT_EQ(std::string(17, 'v'), pRegister->m_szDeviceVersion);

  CStandInSession session;
  session.m_pszPeer = "192.0.2.7";
  DeviceRegisterInfo stInfo;
  // With no zero bytes there beforehand, each terminator found below was written by BuildInfo.
  std::memset(&stInfo, 'x', sizeof stInfo);
  CPacketDeviceRegisterProcess::BuildInfo(session, *pRegister, stInfo);
  EXPECT_STREQ("192.0.2.7", stInfo.m_szPeerAddress);
  EXPECT_EQ(strLongMAC.substr(0, 17), stInfo.m_szDeviceMAC);
  EXPECT_EQ(std::string(17, 'v'), stInfo.m_szDeviceVersion);
  EXPECT_TRUE(Terminated(stInfo.m_szDeviceMAC, sizeof stInfo.m_szDeviceMAC));
  EXPECT_TRUE(Terminated(stInfo.m_szDeviceVersion, sizeof stInfo.m_szDeviceVersion));
}

TEST(RegisterProcessTest, ReportsTheFarEndAndAnswersWithTheCentreTime) {
  CPacketDeviceRegister announcement = SampleAnnouncement();

  struct tagCase {
    const char* pszPeer;  // null: the session cannot tell
    const char* pszReported;
  };
  for (const tagCase& stCase : {tagCase{"127.0.0.1", "127.0.0.1"}, tagCase{nullptr, "0.0.0.0"}}) {
    // A new session for each case starts the reply count at 0 again.
    CStandInSession session;
    session.m_pszPeer = stCase.pszPeer;
    DeviceRegisterInfo stInfo{};
    CPacketDeviceRegisterProcess::BuildInfo(session, announcement, stInfo);
    // The address the device reports is not what the caller gets.
    EXPECT_STREQ(stCase.pszReported, stInfo.m_szPeerAddress);
    EXPECT_EQ(4711u, stInfo.m_dwDeviceID);
    EXPECT_STREQ("00-1A-2B-3C-4D-5E", stInfo.m_szDeviceMAC);
    EXPECT_EQ(8000u, stInfo.m_dwCommandPort);
    EXPECT_EQ(80u, stInfo.m_dwHttpPort);
    EXPECT_EQ(2u, stInfo.m_dwDeviceType);
    EXPECT_STREQ("V2.1.0 build 7", stInfo.m_szDeviceVersion);
    EXPECT_EQ(16u, stInfo.m_dwMaxConnect);

    CPacketDeviceRegisterProcess process;
    // The clock is read on both sides of the call because the second may change in between. If it
    // goes from 9 to 10, the answer may carry either one.
    std::time_t tBefore = std::time(nullptr);
    EXPECT_EQ(0, process.Process(&session, &announcement));
    std::time_t tAfter = std::time(nullptr);
    ASSERT_EQ(1, session.m_iReplies);
    char acBefore[CPacketDeviceRegisterReply::kCenterTimeSize];
    char acAfter[CPacketDeviceRegisterReply::kCenterTimeSize];
    std::tm stBefore{}, stAfter{};
    // gmtime_r returns its second argument, so each time is formatted from its own std::tm and not
    // from a buffer shared by both.
    CPacketDeviceRegisterReply::FormatCenterTime(*gmtime_r(&tBefore, &stBefore), acBefore);
    CPacketDeviceRegisterReply::FormatCenterTime(*gmtime_r(&tAfter, &stAfter), acAfter);
    std::string strSent = session.m_lastReply.m_szCenterTime;
    EXPECT_TRUE(strSent == acBefore || strSent == acAfter) << strSent;
  }
}

TEST(RegisterProcessTest, MissingPartsAndAFailedAnswerGiveOne) {
  // Has to exist before the calls, as their log lines are counted at the end.
  CLogCapture log;
  CPacketDeviceRegisterProcess process;
  CStandInSession session;
  CPacketDeviceRegister announcement;
  // A valid packet of the wrong type, so the handler has to check the type and not only for null.
  CPacketDeviceRegisterReply notAnAnnouncement;
  EXPECT_EQ(1, process.Process(nullptr, &announcement));
  EXPECT_EQ(1, process.Process(&session, nullptr));
  EXPECT_EQ(1, process.Process(&session, &notAnAnnouncement));
  EXPECT_EQ(0, session.m_iReplies);
  // From here the announcement is good and only the sending fails: the answer is tried once, not
  // repeated, and its failure becomes the handler's result.
  session.m_iReplyResult = 1;
  EXPECT_EQ(1, process.Process(&session, &announcement));
  EXPECT_EQ(1, session.m_iReplies);
  // Three refused calls and one failed answer, with at least one line for each.
  EXPECT_GE(log.Count("NWDeviceRegister::CPacketDeviceRegisterProcess::Process"), 4u);
}

}  // namespace
