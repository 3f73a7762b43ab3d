#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "CBinaryPacketFactoryAssemble.h"
#include "CCommandIDTable.h"
#include "CPacketFactoryAssemble.h"
#include "CPacketProxy.h"
#include "CPacketSetCfgReply.h"
#include "TFactory.h"

namespace {

using CommonKit::TFactory;
using NWCommunicationEngine::CCommandIDTable;
using NWCommunicationEngine::CPacketFactoryAssemble;
using NWCommunicationEngine::IPacketBase;

// A packet that knows which factory made it.
template <uint32_t Tag>
class CTagged : public IPacketBase {
 public:
  CTagged() : IPacketBase(Tag) {}
  int Serialize(SerializeObject::CSerializeXML&) override { return 0; }
  int CopyTo(IPacketBase* pOther) const override { return CopyByAssignment(*this, pOther); }
};

class CThrowing : public IPacketBase {
 public:
  CThrowing() : IPacketBase(9) { throw std::runtime_error("constructor fails"); }
  int Serialize(SerializeObject::CSerializeXML&) override { return 0; }
  int CopyTo(IPacketBase*) const override { return 1; }
};

uint32_t TypeOf(IPacketBase* pPacket) {
  uint32_t dwID = 0;
  pPacket->GetTypeID(dwID);
  return dwID;
}

TEST(FactoryTableTest, HoldsExactly256Pairs) {
  CPacketFactoryAssemble table;
  TFactory<CTagged<1>, IPacketBase> factory;
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(0, table.Register(i * 3, &factory)) << i;
  EXPECT_EQ(1, table.Register(1000, &factory));
  IPacketBase* pPacket = nullptr;
  EXPECT_EQ(1, table.Create(1000, pPacket));
  EXPECT_EQ(nullptr, pPacket);
  ASSERT_EQ(0, table.Create(255 * 3, pPacket));
  delete pPacket;
}

TEST(FactoryTableTest, DoubleRegistrationAndRemovalByIdOrObject) {
  CPacketFactoryAssemble table;
  TFactory<CTagged<1>, IPacketBase> first;
  TFactory<CTagged<2>, IPacketBase> second;
  TFactory<CTagged<3>, IPacketBase> third;
  ASSERT_EQ(0, table.Register(5, &first));
  ASSERT_EQ(0, table.Register(5, &second));
  // Look-ups find the lower entry; removing id 5 once frees it and the second takes over.
  IPacketBase* pPacket = nullptr;
  ASSERT_EQ(0, table.Create(5, pPacket));
  EXPECT_EQ(1u, TypeOf(pPacket));
  delete pPacket;
  ASSERT_EQ(0, table.UnRegister(5, &first));
  ASSERT_EQ(0, table.Create(5, pPacket));
  EXPECT_EQ(2u, TypeOf(pPacket));
  delete pPacket;

  // The match is on id or object: (7, third) frees the lower entry (3, third).
  CPacketFactoryAssemble other;
  ASSERT_EQ(0, other.Register(3, &third));
  ASSERT_EQ(0, other.Register(7, &first));
  ASSERT_EQ(0, other.UnRegister(7, &third));
  EXPECT_EQ(1, other.Create(3, pPacket));
  ASSERT_EQ(0, other.Create(7, pPacket));
  delete pPacket;
  EXPECT_EQ(1, other.UnRegister(99, &second));
}

TEST(FactoryTableTest, IdsAbove255AreOrdinaryKeys) {
  CPacketFactoryAssemble table;
  TFactory<CTagged<1>, IPacketBase> factory;
  for (uint32_t dwID : {256u, 283u, 284u, 0xFFFFFFFFu}) {
    ASSERT_EQ(0, table.Register(dwID, &factory));
    IPacketBase* pPacket = nullptr;
    ASSERT_EQ(0, table.Create(dwID, pPacket)) << dwID;
    EXPECT_EQ(0, table.Destroy(dwID, pPacket));
  }
  EXPECT_EQ(1, table.Destroy(12345, nullptr));
}

TEST(FactoryTableTest, ConstructorFailureYieldsNoObject) {
  CPacketFactoryAssemble table;
  TFactory<CThrowing, IPacketBase> factory;
  ASSERT_EQ(0, table.Register(9, &factory));
  IPacketBase* pPacket = reinterpret_cast<IPacketBase*>(&table);
  EXPECT_EQ(1, table.Create(9, pPacket));
  EXPECT_EQ(nullptr, pPacket);
}

TEST(CommandIDTableTest, ReceivedIdsInRegistrationOrder) {
  auto received = CCommandIDTable::Received();
  ASSERT_EQ(148u, received.size());
  const uint32_t adwStart[] = {13, 15, 93, 95, 97, 99, 101, 200, 103, 105};
  for (std::size_t i = 0; i < std::size(adwStart); ++i) EXPECT_EQ(adwStart[i], received[i].m_dwID);
  EXPECT_EQ(284u, received.back().m_dwID);
  std::set<uint32_t> ids;
  for (const auto& entry : CCommandIDTable::Entries()) {
    EXPECT_TRUE(ids.insert(entry.m_dwID).second) << entry.m_dwID;
  }
  EXPECT_EQ(0, CCommandIDTable::ReceivedIndex(13));
  EXPECT_EQ(-1, CCommandIDTable::ReceivedIndex(14));
}

struct NameCase {
  uint32_t dwID;
  const char* pszElement;
  const char* pszClass;
  CCommandIDTable::eKind eKind;
};

TEST(CommandIDTableTest, NamesFollowTheRuleAndItsExceptions) {
  const NameCase cases[] = {
      {13, "SetCfgReply", "CmdPacket::CPacketSetCfgReply", CCommandIDTable::eReceived},
      {25, "UserLoginReply", "CmdPacket::CPacketLoginReply", CCommandIDTable::eReceived},
      {24, "UserLogin", "CmdPacket::CPacketLogin", CCommandIDTable::eSentOnly},
      {113, "DiskGroupManageReply", "NWRemoteCommand::CPacketRemoteDiskGroupManageReply",
       CCommandIDTable::eReceived},
      {117, "CPacketEditionCheckReply", "CmdPacket::CPacketEditionCheckReply",
       CCommandIDTable::eReceived},
      {173, "DeleteUserForceDefine", "CmdPacket::CDeleteUserForceDefine",
       CCommandIDTable::eReceived},
      {174, "DeleteUserForceReply", "CmdPacket::CDeleteUserForceReplyDefine",
       CCommandIDTable::eReceived},
      {175, "QueryLinkID", "CmdPacket::CPacketQueryLinkIDRequest", CCommandIDTable::eReceived},
      {187, "HistoryQueryCreateMultiType", "NWHistoryQuery::CPacketHistoryQueryCreateMutiType",
       CCommandIDTable::eSentOnly},
      {192, "SetImageChromaDefaultReply", "NWRemoteCommand::CPacketRemoteSetImageChromaDefaultReply",
       CCommandIDTable::eReceived},
      {250, "DecoderChannelDisplayControlReply",
       "NWRemoteCommand::CPacketDecoderChannelDisplayControlReply", CCommandIDTable::eReceived},
      {256, "TransmitHistoryStreamQueryNextReply",
       "NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryNextReply",
       CCommandIDTable::eReceived},
      {284, "DevicePlaybackGetOSDReply", "NWDeviceUIControl::CPacketDevicePlaybackGetOSDReply",
       CCommandIDTable::eReceived},
      {74, "HeartBeatSubscribe", "NWHeartBeat::CPacketHeartBeatSubscribe",
       CCommandIDTable::eSentOnly},
      {8, "CfgInfo", "CmdPacket::CPacketCfgInfo", CCommandIDTable::eEmbedded}};
  for (const NameCase& c : cases) {
    const CCommandIDTable::SEntry* pEntry = CCommandIDTable::Find(c.dwID);
    ASSERT_NE(nullptr, pEntry) << c.dwID;
    EXPECT_STREQ(c.pszElement, pEntry->m_pszElement) << c.dwID;
    EXPECT_STREQ(c.pszClass, pEntry->m_pszClass) << c.dwID;
    EXPECT_EQ(c.eKind, pEntry->m_eKind) << c.dwID;
  }
  EXPECT_EQ(nullptr, CCommandIDTable::Find(90));
  EXPECT_EQ(13u, NWCommunicationEngine::eCommandSetCfgReply);
  EXPECT_EQ(117u, NWCommunicationEngine::eCommandEditionCheckReply);
}

class PacketProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, m_proxy.RegisterProcesses());
    ASSERT_EQ(0, m_proxy.RegisterFactories());
  }
  NWCommunicationEngine::CPacketProxy m_proxy;
};

TEST_F(PacketProxyTest, EveryHeldClassMatchesItsTableEntry) {
  std::vector<uint32_t> held = m_proxy.HeldIDs();
  ASSERT_FALSE(held.empty());
  int iLastOrder = -1;
  for (uint32_t dwID : held) {
    const CCommandIDTable::SEntry* pEntry = CCommandIDTable::Find(dwID);
    ASSERT_NE(nullptr, pEntry) << dwID;
    if (pEntry->m_eKind != CCommandIDTable::eReceived) continue;
    // Registered in the table's order.
    int iOrder = CCommandIDTable::ReceivedIndex(dwID);
    EXPECT_GT(iOrder, iLastOrder) << dwID;
    iLastOrder = iOrder;
    IPacketBase* pPacket = nullptr;
    ASSERT_EQ(0, m_proxy.GetFactory()->Create(dwID, pPacket)) << dwID;
    std::unique_ptr<IPacketBase> owned(pPacket);
    EXPECT_EQ(dwID, TypeOf(pPacket));
    const char* pszCaption = nullptr;
    ASSERT_EQ(0, pPacket->GetCaption(pszCaption));
    EXPECT_STREQ(pEntry->m_pszElement, pszCaption) << dwID;
    EXPECT_NE(nullptr, m_proxy.GetProcess(dwID));
  }
}

TEST_F(PacketProxyTest, UnknownSentOnlyAndUnregisteredIdsCreateNothing) {
  for (uint32_t dwID : {0u, 12u, 14u, 74u, 76u, 91u, 100000u}) {
    IPacketBase* pPacket = nullptr;
    EXPECT_EQ(1, m_proxy.GetFactory()->Create(dwID, pPacket)) << dwID;
    EXPECT_EQ(nullptr, pPacket);
  }
  IPacketBase* pPacket = nullptr;
  ASSERT_EQ(0, m_proxy.GetFactory()->Create(13, pPacket));
  EXPECT_NE(nullptr, dynamic_cast<CmdPacket::CPacketSetCfgReply*>(pPacket));
  delete pPacket;
}

TEST_F(PacketProxyTest, UnregisteringEmptiesBothTables) {
  ASSERT_EQ(0, m_proxy.UnRegisterFactories());
  ASSERT_EQ(0, m_proxy.UnRegisterProcesses());
  EXPECT_EQ(0, m_proxy.GetFactory()->RegisteredCount());
  IPacketBase* pPacket = nullptr;
  EXPECT_EQ(1, m_proxy.GetFactory()->Create(13, pPacket));
  EXPECT_EQ(1, m_proxy.GetProcessor()->Process(13, nullptr, nullptr));
  // A second round finds nothing to remove.
  EXPECT_EQ(1, m_proxy.UnRegisterFactories());
  ASSERT_EQ(0, m_proxy.RegisterProcesses());
  ASSERT_EQ(0, m_proxy.RegisterFactories());
}

TEST(BinaryFactoryTableTest, MakesBinaryPackets) {
  class CProbe : public NWCommunicationEngine::IBinaryPacketBase {
   public:
    CProbe() : IBinaryPacketBase(41) {}
    int Serialize(SerializeObject::CSerializeBinary&) override { return 0; }
    int GetSize(uint32_t& dwSize) const override {
      dwSize = 4;
      return 0;
    }
  };
  NWCommunicationEngine::CBinaryPacketFactoryAssemble table;
  TFactory<CProbe, NWCommunicationEngine::IBinaryPacketBase> factory;
  ASSERT_EQ(0, table.Register(41, &factory));
  NWCommunicationEngine::IBinaryPacketBase* pPacket = nullptr;
  ASSERT_EQ(0, table.Create(41, pPacket));
  uint32_t dwID = 0;
  pPacket->GetTypeID(dwID);
  EXPECT_EQ(41u, dwID);
  EXPECT_EQ(0, table.Destroy(41, pPacket));
}

}  // namespace
