/*
 * Checks how received packets are dispatched by command id, for XML packets and for their binary
 * counterparts. Small recording handlers are registered with a processor and note what they are
 * given, so the tests can compare addresses. The processor's result tells whether a handler was
 * found, not what the handler answered. The binary test runs the whole path: encode, decode
 * through a registered factory, then hand the decoded packet to its handler.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../api/LogCapture.h"
#include "CBinaryPacketProcessor.h"
#include "CBinaryPacketRender.h"
#include "CPacketHeader.h"
#include "CPacketProcessor.h"
#include "CPacketSetCfgReply.h"
#include "IPacketVisitorParameter.h"
#include "TFactory.h"

namespace {

using NWCommunicationEngine::CPacketProcessor;
using NWCommunicationEngine::IPacketBase;
using NWCommunicationEngine::IPacketProcess;
using NWCommunicationEngine::IPacketVisitorParameter;

// Holds nothing; the tests only compare its address.
class CSession : public IPacketVisitorParameter {};

// Remembers what it was given and answers as told.
class CRecordingProcess : public IPacketProcess {
 public:
  explicit CRecordingProcess(int iAnswer) : m_iAnswer(iAnswer) {}
  int Process(IPacketVisitorParameter* pParameter, IPacketBase* pPacket) override {
    // Only the addresses are kept, so a recorded packet or session must still be alive if a test
    // wants to read through them.
    m_calls.push_back({pParameter, pPacket});
    return m_iAnswer;
  }
  struct Call {
    IPacketVisitorParameter* pParameter;
    IPacketBase* pPacket;
  };
  std::vector<Call> m_calls;
  int m_iAnswer;
};

TEST(PacketProcessorTest, HandsThePacketToItsHandlerWhateverItAnswers) {
  CPacketProcessor processor;
  CRecordingProcess accepting(0);
  CRecordingProcess failing(1);
  ASSERT_EQ(0, processor.Register(72, &accepting));
  ASSERT_EQ(0, processor.Register(125, &failing));
  CSession session;
  CmdPacket::CPacketSetCfgReply packet;
  EXPECT_EQ(0, processor.Process(72, &session, &packet));
  // The handler answers 1, yet the processor reports 0, because the packet did reach it.
  EXPECT_EQ(0, processor.Process(125, &session, &packet));
  ASSERT_EQ(1u, accepting.m_calls.size());
  EXPECT_EQ(&session, accepting.m_calls[0].pParameter);
  EXPECT_EQ(&packet, accepting.m_calls[0].pPacket);
  EXPECT_EQ(1u, failing.m_calls.size());
}

TEST(PacketProcessorTest, IdWithoutHandlerIsLoggedWithTheId) {
  CPacketProcessor processor;
  CLogCapture log;
  // Null arguments do no harm here: without a handler there is nobody to pass them to.
  EXPECT_EQ(1, processor.Process(283, nullptr, nullptr));
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CPacketProcessor::Process"));
  EXPECT_EQ(1u, log.Count(" 283.\n"));
}

TEST(PacketProcessorTest, SecondUnregisterAndFullTableAreLogged) {
  CPacketProcessor processor;
  CRecordingProcess process(0);
  ASSERT_EQ(0, processor.Register(78, &process));
  // One capture serves both counts, since the text searched for UnRegister does not contain the
  // one searched for Register.
  CLogCapture log;
  EXPECT_EQ(0, processor.UnRegister(78, &process));
  EXPECT_EQ(1, processor.UnRegister(78, &process));
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CPacketProcessor::UnRegister"));
  // The loop fills 256 places and includes id 78 again, so the entry removed above must really be
  // free. The next registration is then one too many.
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(0, processor.Register(i, &process));
  EXPECT_EQ(1, processor.Register(256, &process));
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CPacketProcessor::Register"));
}

// A binary packet with id 3 and a single 32-bit field, whose reported size of 4 matches what
// Serialize writes.
class CProbeReply : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  CProbeReply() : IBinaryPacketBase(3) {}
  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    // The same operator writes or reads depending on the serialiser's mode, so one method serves
    // both directions.
    binary & m_dwValue;
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 4;
    return 0;
  }
  uint32_t m_dwValue = 0;
};

class CBinaryRecording : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  int Process(IPacketVisitorParameter*, NWCommunicationEngine::IBinaryPacketBase* pPacket) override {
    m_pLast = pPacket;
    // A nonzero answer, so the 0 expected from the processor cannot have come from here.
    return 7;
  }
  NWCommunicationEngine::IBinaryPacketBase* m_pLast = nullptr;
};

TEST(BinaryPacketProcessorTest, RenderAndProcessorCarryABinaryPacket) {
  NWCommunicationEngine::CBinaryPacketFactoryAssemble factories;
  CommonKit::TFactory<CProbeReply, NWCommunicationEngine::IBinaryPacketBase> factory;
  ASSERT_EQ(0, factories.Register(3, &factory));
  NWCommunicationEngine::CBinaryPacketRender render;
  render.SetFactory(&factories);

  CProbeReply sent;
  sent.m_dwValue = 0x01020304;
  // Larger than the packet, so the length of 4 checked below is what was written and not the
  // buffer's size.
  uint8_t abyBuffer[8] = {};
  SerializeObject::CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(SerializeObject::CSerializeBinary::eModeEncode, abyBuffer, 8));
  uint32_t dwLength = 0;
  ASSERT_EQ(0, render.Encoder(binary, dwLength, &sent));
  EXPECT_EQ(4u, dwLength);
  // The value goes out with its high byte first: 0x01020304 becomes 01 02 03 04.
  EXPECT_EQ(1, abyBuffer[0]);
  EXPECT_EQ(4, abyBuffer[3]);

  ASSERT_EQ(0, binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, abyBuffer, 4));
  NWCommunicationEngine::IBinaryPacketBase* pPacket = nullptr;
  // The id is passed in because these four bytes hold only the value.
  ASSERT_EQ(0, render.Decoder(binary, 3, pPacket));
  // Takes ownership of the decoded packet; the raw pointer stays usable until the test ends, and
  // the processor only borrows it.
  std::unique_ptr<NWCommunicationEngine::IBinaryPacketBase> owned(pPacket);
  EXPECT_EQ(0x01020304u, static_cast<CProbeReply*>(pPacket)->m_dwValue);

  CLogCapture log;
  NWCommunicationEngine::IBinaryPacketBase* pNone = nullptr;
  // No factory is registered for id 4, so the call fails, leaves the pointer null and logs one
  // line.
  EXPECT_EQ(1, render.Decoder(binary, 4, pNone));
  EXPECT_EQ(nullptr, pNone);
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CBinaryPacketRender::Decoder"));

  NWCommunicationEngine::CBinaryPacketProcessor processor;
  CBinaryRecording process;
  ASSERT_EQ(0, processor.Register(3, &process));
  EXPECT_EQ(0, processor.Process(3, nullptr, pPacket));
  EXPECT_EQ(pPacket, process.m_pLast);
  // Nothing handles id 5, so this fails, unlike the call for id 3 whose handler answered 7.
  EXPECT_EQ(1, processor.Process(5, nullptr, pPacket));
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CBinaryPacketProcessor::Process"));
}

}  // namespace
