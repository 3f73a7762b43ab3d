#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CGlobalObject.h"
#include "CMediaPacketProxyClassic.h"
#include "CSerializeBinary.h"
#include "KestoClient.h"

namespace {

using NWCommunicationEngine::CMediaPacketFactoryAssemble;
using NWCommunicationEngine::CMediaPacketProxyClassic;
using NWCommunicationEngine::IMediaPacketBase;

// The classic services' type ids and the descriptor class each must yield.
struct tagTypeCase {
  uint32_t dwTypeID;
  const char* pszName;
  std::function<bool(IMediaPacketBase*)> fnIsClass;
};

template <typename TDepict>
std::function<bool(IMediaPacketBase*)> IsA() {
  return [](IMediaPacketBase* pDepict) { return dynamic_cast<TDepict*>(pDepict) != nullptr; };
}

const std::vector<tagTypeCase>& TypeCases() {
  static const std::vector<tagTypeCase> s_vecCases = {
      {1, "live stream", IsA<MediaPacket::CRealStreamMediaDepict>()},
      {2, "file download", IsA<MediaPacket::CFileDownloadMediaDepict>()},
      {3, "file upload", IsA<MediaPacket::CFileUploadMediaDepict>()},
      {4, "device-log query", IsA<MediaPacket::CLogQueryMediaDepict>()},
      {5, "transparent channel", IsA<MediaPacket::CTransparentMediaDepict>()},
      {6, "voice stream", IsA<MediaPacket::CVoiceStreamMediaDepict>()},
      {7, "record-file query", IsA<MediaPacket::CFileQueryMediaDepict>()},
      {8, "history stream", IsA<MediaPacket::CHistoryStreamMediaDepict>()},
  };
  return s_vecCases;
}

// Every type id yields its class, tagged with the id, reading and writing nothing.
void ExpectEveryTypeCreates(CMediaPacketFactoryAssemble& factory) {
  for (const tagTypeCase& stCase : TypeCases()) {
    IMediaPacketBase* pDepict = nullptr;
    ASSERT_EQ(0, factory.Create(stCase.dwTypeID, pDepict)) << stCase.pszName;
    ASSERT_NE(nullptr, pDepict);
    EXPECT_TRUE(stCase.fnIsClass(pDepict)) << stCase.pszName;
    uint32_t dwValue = 0xDEAD;
    pDepict->GetTypeID(dwValue);
    EXPECT_EQ(stCase.dwTypeID, dwValue) << stCase.pszName;
    EXPECT_EQ(0, pDepict->GetSize(dwValue));
    EXPECT_EQ(0u, dwValue) << stCase.pszName;
    uint8_t abyBytes[8] = {};
    SerializeObject::CSerializeBinary binary;
    ASSERT_EQ(0, binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, abyBytes, 8));
    EXPECT_EQ(0, pDepict->SerializeEntry(binary));
    EXPECT_EQ(0u, binary.GetPosition()) << stCase.pszName;
    EXPECT_EQ(0, factory.Destroy(stCase.dwTypeID, pDepict));
  }
}

void ExpectNoTypeCreates(CMediaPacketFactoryAssemble& factory) {
  for (uint32_t dwTypeID = 0; dwTypeID <= 10; ++dwTypeID) {
    IMediaPacketBase* pDepict = nullptr;
    EXPECT_EQ(1, factory.Create(dwTypeID, pDepict)) << dwTypeID;
    EXPECT_EQ(nullptr, pDepict);
  }
}

TEST(MediaPacketProxyClassicTest, RegistersTheEightServicesAndUnregistersThem) {
  CMediaPacketProxyClassic proxy;
  ExpectNoTypeCreates(*proxy.GetFactory());
  CLogCapture log;
  proxy.RegisterFactories();
  EXPECT_EQ(8, proxy.GetFactory()->RegisteredCount());
  ExpectEveryTypeCreates(*proxy.GetFactory());
  for (uint32_t dwTypeID : {0u, 9u, 255u}) {
    IMediaPacketBase* pDepict = nullptr;
    EXPECT_EQ(1, proxy.GetFactory()->Create(dwTypeID, pDepict)) << dwTypeID;
  }
  proxy.UnRegisterFactories();
  ExpectNoTypeCreates(*proxy.GetFactory());
  EXPECT_EQ(0u, log.Size());

  // The service registers again on its next start.
  proxy.RegisterFactories();
  ExpectEveryTypeCreates(*proxy.GetFactory());
  proxy.UnRegisterFactories();
  EXPECT_EQ(0, proxy.GetFactory()->RegisteredCount());
}

TEST(MediaPacketProxyClassicTest, UnregisterWithoutRegisterLogsEachTypeID) {
  CMediaPacketProxyClassic proxy;
  CLogCapture log;
  proxy.UnRegisterFactories();
  EXPECT_EQ(8u, log.Count({"NWCommunicationEngine::CMediaPacketProxyClassic::UnRegisterFactories"}));
  EXPECT_EQ(1u, log.Count({" 1.\n"}));
  EXPECT_EQ(1u, log.Count({" 8.\n"}));
}

// The library's start registers the classic factories and its stop removes them.
class MediaPacketProxyClassicServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { KestoClient_Stop(); }
  void TearDown() override { KestoClient_Stop(); }
};

TEST_F(MediaPacketProxyClassicServiceTest, StartRegistersAndStopUnregisters) {
  CMediaPacketFactoryAssemble& factory =
      *CGlobalObject::Instance().MediaPacketProxyClassic().GetFactory();
  ExpectNoTypeCreates(factory);
  ASSERT_EQ(0, KestoClient_Start());
  ExpectEveryTypeCreates(factory);
  ASSERT_EQ(0, KestoClient_Stop());
  ExpectNoTypeCreates(factory);
  ASSERT_EQ(0, KestoClient_Start());
  EXPECT_EQ(8, factory.RegisteredCount());
}

}  // namespace
