// Every id that a command connection can receive decodes into its own packet class: a body that
// names one of them must never come back as "cannot decode".

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CCommandIDTable.h"
#include "CPacketHisStreamSetLinkIDRequest.h"
#include "CPacketProxy.h"
#include "CPacketRender.h"
#include "CPacketTransmitHistoryStreamQueryCreate.h"
#include "CPacketTransmitHistoryStreamQueryNext.h"
#include "CPacketTransmitHistoryStreamQueryRelease.h"
#include "CSerializeXML.h"

namespace {

using NWCommunicationEngine::CCommandIDTable;
using NWCommunicationEngine::CPacketRender;
using NWCommunicationEngine::IPacketBase;
using SerializeObject::CSerializeXML;

class ReceivedIdDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, m_proxy.RegisterProcesses());
    ASSERT_EQ(0, m_proxy.RegisterFactories());
    m_render.SetFactory(m_proxy.GetFactory());
  }
  void TearDown() override {
    m_proxy.UnRegisterFactories();
    m_proxy.UnRegisterProcesses();
  }
  // The body a sender writes for the packet, read back through the command id table.
  int RoundTrip(IPacketBase& packet, std::unique_ptr<IPacketBase>& pDecoded) {
    std::vector<char> vecBody(4096);
    CSerializeXML encoder;
    if (encoder.Initialize(vecBody.data(), static_cast<uint32_t>(vecBody.size()),
                           CSerializeXML::eModeEncode) != 0)
      return -1;
    uint32_t dwLength = 0;
    if (m_render.Encoder(encoder, dwLength, &packet) != 0) return -1;
    encoder.Reset();
    CSerializeXML decoder;
    if (decoder.Initialize(vecBody.data(), dwLength, CSerializeXML::eModeDecode) != 0) return -1;
    IPacketBase* pPacket = nullptr;
    const int iResult = m_render.Decoder(decoder, pPacket);
    pDecoded.reset(pPacket);
    decoder.Reset();
    return iResult;
  }

  NWCommunicationEngine::CPacketProxy m_proxy;
  CPacketRender m_render;
};

uint32_t TypeOf(const IPacketBase& packet) {
  uint32_t dwID = 0;
  packet.GetTypeID(dwID);
  return dwID;
}

// The requests of the playback link id and of the forwarded record query, which a device may
// send to the client as well as answer.
TEST_F(ReceivedIdDecodeTest, RequestsThatADeviceForwardsDecodeWithTheirFields) {
  StreamPacket::CPacketHisStreamSetLinkIDRequest linkID;
  linkID.m_dwMediaSession = 0x1234;
  linkID.m_dwLinkID = 77;
  NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryCreate create;
  NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryRelease release;
  NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryNext next;
  next.m_dwQueryIndex = 9;
  struct Case {
    uint32_t dwID;
    IPacketBase* pPacket;
  } const cases[] = {{177, &linkID}, {251, &create}, {253, &release}, {255, &next}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dwID);
    ASSERT_EQ(c.dwID, TypeOf(*c.pPacket));
    std::unique_ptr<IPacketBase> pDecoded;
    ASSERT_EQ(0, RoundTrip(*c.pPacket, pDecoded));
    ASSERT_NE(nullptr, pDecoded);
    EXPECT_EQ(c.dwID, TypeOf(*pDecoded));
    EXPECT_EQ(c.dwID == 177, dynamic_cast<StreamPacket::CPacketHisStreamSetLinkIDRequest*>(
                                 pDecoded.get()) != nullptr);
    const char* pszCaption = nullptr;
    ASSERT_EQ(0, pDecoded->GetCaption(pszCaption));
    EXPECT_STREQ(CCommandIDTable::Find(c.dwID)->m_pszElement, pszCaption);
    EXPECT_NE(nullptr, m_proxy.GetProcess(c.dwID));
    if (auto* pLinkID = dynamic_cast<StreamPacket::CPacketHisStreamSetLinkIDRequest*>(pDecoded.get())) {
      EXPECT_EQ(0x1234u, pLinkID->m_dwMediaSession);
      EXPECT_EQ(77u, pLinkID->m_dwLinkID);
    }
  }
}

// The whole received list, so that no id of it is left without a class.
TEST_F(ReceivedIdDecodeTest, EveryReceivedIdMakesAPacketOfThatId) {
  for (const auto& entry : CCommandIDTable::Received()) {
    IPacketBase* pPacket = nullptr;
    ASSERT_EQ(0, m_proxy.GetFactory()->Create(entry.m_dwID, pPacket)) << entry.m_dwID;
    std::unique_ptr<IPacketBase> owned(pPacket);
    ASSERT_NE(nullptr, pPacket) << entry.m_dwID;
    EXPECT_EQ(entry.m_dwID, TypeOf(*pPacket));
    EXPECT_NE(nullptr, m_proxy.GetProcess(entry.m_dwID)) << entry.m_dwID;
  }
}

}  // namespace
