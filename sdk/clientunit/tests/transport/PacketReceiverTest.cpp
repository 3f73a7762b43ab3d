#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../cmdpacket/GoldenMessages.h"
#include "../api/LogCapture.h"
#include "CBuffer.h"
#include "CPacketHeader.h"
#include "CSerializeBinary.h"
#include "ScriptedTransfer.h"
#include "TPacketReceiver.h"

namespace {

using NWCommunicationEngine::CPacketHeader;
using CReceiver = CommonKit::TPacketReceiver<CScriptedTransfer, CBuffer, CPacketHeader,
                                             SerializeObject::CSerializeBinary>;

constexpr int kMessage = CReceiver::eReceiveMessage;
constexpr int kMore = CReceiver::eReceiveMore;
constexpr int kDisconnect = CReceiver::eReceiveDisconnect;

std::vector<uint8_t> BodyMessage(uint32_t dwSerial, const std::string& body) {
  return GoldenMessages::Message(dwSerial, body);
}

// A receiver over a buffer of the given size, attached as the command session attaches it.
class PacketReceiverTest : public ::testing::Test {
 protected:
  void Attach(uint32_t dwCapacity) {
    ASSERT_EQ(0, m_buffer.Create(dwCapacity));
    ASSERT_EQ(0, m_receiver.SetHeader(&m_header));
    ASSERT_EQ(0, m_receiver.SetSerialize(&m_binary));
    ASSERT_EQ(0, m_receiver.SetBuffer(&m_buffer));
  }
  void SetUp() override { Attach(4096); }

  // Runs passes until one answers something other than "more", at most iLimit passes; the
  // answers in order.
  std::vector<int> Passes(int iLimit) {
    std::vector<int> results;
    for (int i = 0; i < iLimit; ++i) {
      results.push_back(m_receiver.Receive(m_transfer));
      if (results.back() != kMore) break;
    }
    return results;
  }
  std::vector<uint8_t> Held(std::size_t size) const {
    return std::vector<uint8_t>(m_buffer.GetData(), m_buffer.GetData() + size);
  }
  // No receive asked for bytes beyond the end of the message it was reading.
  void ExpectAsksWithin(const std::vector<uint64_t>& messageEnds) const {
    for (const CScriptedTransfer::tagAsk& ask : m_transfer.Asks()) {
      for (uint64_t qwEnd : messageEnds) {
        if (ask.qwPosition < qwEnd) {
          EXPECT_LE(ask.qwPosition + ask.dwSize, qwEnd) << "at " << ask.qwPosition;
          break;
        }
      }
    }
    EXPECT_FALSE(m_transfer.AskedWithoutData());
  }

  CLogCapture m_log;
  CBuffer m_buffer;
  CPacketHeader m_header;
  SerializeObject::CSerializeBinary m_binary;
  CReceiver m_receiver;
  CScriptedTransfer m_transfer;
};

TEST_F(PacketReceiverTest, HeaderInThreeSegmentsIsAHeaderOnlyMessage) {
  std::vector<uint8_t> header = GoldenMessages::Header(42, 1, 0);
  m_transfer.Arrive({header.begin(), header.begin() + 10});
  m_transfer.Arrive({header.begin() + 10, header.begin() + 20});
  m_transfer.Arrive({header.begin() + 20, header.end()});
  EXPECT_EQ((std::vector<int>{kMore, kMore, kMessage}), Passes(5));
  EXPECT_EQ(42u, m_header.m_dwSerial);
  EXPECT_EQ(1u, m_header.m_dwFlag);
  EXPECT_EQ(0u, m_header.m_dwLength);
  EXPECT_EQ(0u, m_receiver.GetHeldLength());
  ExpectAsksWithin({36});
}

// However the bytes are cut into segments, the whole message is assembled at offset 0 and no
// receive reaches into the message behind it.
TEST_F(PacketReceiverTest, EverySegmentationAssemblesTheSameMessage) {
  std::vector<uint8_t> first = BodyMessage(6, GoldenMessages::kGetCfgNetEthBody);
  std::vector<uint8_t> second = BodyMessage(8, GoldenMessages::kSetCfgReplyBody);
  std::vector<uint8_t> stream = first;
  stream.insert(stream.end(), second.begin(), second.end());
  for (std::size_t segmentSize : {std::size_t{1}, std::size_t{3}, std::size_t{35}, std::size_t{36},
                                  std::size_t{37}, stream.size()}) {
    SCOPED_TRACE(segmentSize);
    CScriptedTransfer transfer;
    transfer.ArriveInSegments(stream, segmentSize);
    CReceiver receiver;
    ASSERT_EQ(0, receiver.SetHeader(&m_header));
    ASSERT_EQ(0, receiver.SetSerialize(&m_binary));
    ASSERT_EQ(0, receiver.SetBuffer(&m_buffer));
    for (const std::vector<uint8_t>* pExpected : {&first, &second}) {
      int iResult = kMore;
      for (std::size_t i = 0; i < stream.size() + 2 && iResult == kMore; ++i) {
        iResult = receiver.Receive(transfer);
      }
      ASSERT_EQ(kMessage, iResult);
      EXPECT_EQ(*pExpected, Held(pExpected->size()));
      EXPECT_EQ(pExpected->size() - 36, m_header.m_dwLength);
    }
    EXPECT_EQ(stream.size(), transfer.Position());
    for (const CScriptedTransfer::tagAsk& ask : transfer.Asks()) {
      uint64_t qwEnd = ask.qwPosition < first.size() ? first.size() : stream.size();
      EXPECT_LE(ask.qwPosition + ask.dwSize, qwEnd);
    }
  }
}

TEST_F(PacketReceiverTest, BackToBackMessagesTakeTwoPassesEach) {
  std::vector<uint8_t> first = BodyMessage(2, GoldenMessages::kGetCfgDefaultBody);
  std::vector<uint8_t> second = GoldenMessages::Header(4, 1, 0);
  std::vector<uint8_t> stream = first;
  stream.insert(stream.end(), second.begin(), second.end());
  m_transfer.Arrive(stream);
  EXPECT_EQ(kMessage, m_receiver.Receive(m_transfer));
  EXPECT_EQ(2u, m_header.m_dwSerial);
  EXPECT_EQ(first.size(), m_transfer.Position());
  EXPECT_EQ(kMessage, m_receiver.Receive(m_transfer));
  EXPECT_EQ(4u, m_header.m_dwSerial);
  EXPECT_FALSE(m_transfer.HasData());
  ExpectAsksWithin({first.size(), stream.size()});
}

TEST_F(PacketReceiverTest, LargestBodyOfTheBufferIsAcceptedAndOneByteMoreIsNot) {
  constexpr uint32_t kCapacity = 1048576;
  Attach(kCapacity);
  std::vector<uint8_t> body(kCapacity - 36, 'x');
  m_transfer.Arrive(GoldenMessages::Header(10, 0, kCapacity - 36));
  m_transfer.Arrive(body);
  EXPECT_EQ((std::vector<int>{kMessage}), Passes(3));
  EXPECT_EQ(0, std::memcmp(m_buffer.GetData() + 36, body.data(), body.size()));

  m_transfer.Arrive(GoldenMessages::Header(12, 0, kCapacity - 35));
  uint64_t qwBefore = m_transfer.Position();
  EXPECT_EQ((std::vector<int>{kDisconnect}), Passes(3));
  EXPECT_EQ(qwBefore + 36, m_transfer.Position());
  EXPECT_EQ(1u, m_log.Count("[Sarvo] ReceivePacket:1048541 Used:36 Length:1048576 Disconnect."));
}

// Lengths near the top of the 32-bit range must not wrap around in the room check.
TEST_F(PacketReceiverTest, HugeLengthsAreRefusedWithoutReading) {
  for (uint32_t dwLength : {0xFFFFFFFFu, 0xFFFFFFDCu, 0x80000000u, 4061u}) {
    SCOPED_TRACE(dwLength);
    CScriptedTransfer transfer;
    transfer.Arrive(GoldenMessages::Header(2, 0, dwLength));
    transfer.Arrive(std::vector<uint8_t>(64, 'y'));
    EXPECT_EQ(kDisconnect, m_receiver.Receive(transfer));
    EXPECT_EQ(36u, transfer.Position());
  }
  EXPECT_EQ(4u, m_log.Count("ReceivePacket:"));
}

TEST_F(PacketReceiverTest, InvalidHeadersCloseAfterTheWholeHeader) {
  struct tagCase {
    const char* pszName;
    std::size_t offset;
    uint8_t byValue;
    const char* pszLine;
  };
  const tagCase cases[] = {
      {"media magic", 3, 0x50, "Magic = 83956052  m_dwMagic = 83956048"},
      {"garbage magic", 0, 0x47, "m_dwMagic ="},
      {"version", 7, 0x02, "Version = 4097  m_dwVersion = 4098"},
  };
  for (const tagCase& testCase : cases) {
    SCOPED_TRACE(testCase.pszName);
    m_log.Clear();
    std::vector<uint8_t> message = BodyMessage(2, GoldenMessages::kGetCfgDefaultBody);
    message[testCase.offset] = testCase.byValue;
    CScriptedTransfer transfer;
    transfer.Arrive({message.begin(), message.begin() + 20});
    transfer.Arrive({message.begin() + 20, message.end()});
    EXPECT_EQ(kMore, m_receiver.Receive(transfer));
    EXPECT_EQ(kDisconnect, m_receiver.Receive(transfer));
    EXPECT_EQ(36u, transfer.Position());
    EXPECT_EQ(1u, m_log.Count(testCase.pszLine));
  }
}

TEST_F(PacketReceiverTest, ClosedOrBrokenConnectionsAnswerDisconnect) {
  std::vector<uint8_t> message = BodyMessage(2, GoldenMessages::kGetCfgNetEthBody);
  // Closed in the middle of the body: the pass after the last byte.
  m_transfer.Arrive({message.begin(), message.begin() + 50});
  m_transfer.Close();
  EXPECT_EQ((std::vector<int>{kMore, kDisconnect}), Passes(5));

  // Closed in the middle of the header.
  CScriptedTransfer inHeader;
  inHeader.Arrive({message.begin(), message.begin() + 12});
  inHeader.Close();
  CReceiver receiver;
  ASSERT_EQ(0, receiver.SetHeader(&m_header));
  ASSERT_EQ(0, receiver.SetSerialize(&m_binary));
  ASSERT_EQ(0, receiver.SetBuffer(&m_buffer));
  EXPECT_EQ(kMore, receiver.Receive(inHeader));
  EXPECT_EQ(kDisconnect, receiver.Receive(inHeader));

  // A receive error in the body.
  CScriptedTransfer broken;
  broken.Arrive(message);
  receiver.Reset();
  EXPECT_EQ(kMessage, receiver.Receive(broken));
  broken.Arrive(message);
  broken.FailNext();
  EXPECT_EQ(kDisconnect, receiver.Receive(broken));
}

TEST_F(PacketReceiverTest, BufferSmallerThanAHeaderClosesWithTheHeaderLine) {
  Attach(20);
  m_transfer.Arrive(GoldenMessages::Header(2, 1, 0));
  EXPECT_EQ(kDisconnect, m_receiver.Receive(m_transfer));
  EXPECT_EQ(0u, m_transfer.Position());
  EXPECT_EQ(1u, m_log.Count("[Sarvo] ReceiveHeader:36 Used:0 Length:20 Disconnect."));
}

TEST_F(PacketReceiverTest, AnOwnerLimitBelowTheBufferIsEnforced) {
  m_receiver.SetMaxBodyLength(100);
  m_transfer.Arrive(BodyMessage(2, std::string(99, 'a')));
  EXPECT_EQ(kMessage, m_receiver.Receive(m_transfer));
  m_transfer.Arrive(GoldenMessages::Header(4, 0, 101));
  EXPECT_EQ(kDisconnect, m_receiver.Receive(m_transfer));
}

// A receiver with read-ahead over its own buffer, attached as the media connections attach it.
struct CReadAheadReceiver {
  CBuffer buffer;
  CPacketHeader header;
  SerializeObject::CSerializeBinary binary;
  CReceiver receiver;
  explicit CReadAheadReceiver(uint32_t dwCapacity) {
    EXPECT_EQ(0, buffer.Create(dwCapacity));
    receiver.SetReadAhead(true);
    EXPECT_EQ(0, receiver.SetHeader(&header));
    EXPECT_EQ(0, receiver.SetSerialize(&binary));
    EXPECT_EQ(0, receiver.SetBuffer(&buffer));
  }
};

// With read-ahead (the media connections) one receive takes what has arrived and the whole
// messages in it come out one by one without another receive; every message is byte-identical,
// in order, however the stream is cut, including messages that reach past the buffer's end.
TEST(PacketReceiverReadAheadTest, MessagesArriveWholeAndInOrderWithOneReceivePerSegment) {
  std::vector<std::vector<uint8_t>> messages;
  std::vector<uint8_t> stream;
  for (uint32_t i = 0; i < 40; ++i) {
    messages.push_back(i % 3 == 0 ? GoldenMessages::Header(2 * i + 2, 1, 0)
                                  : BodyMessage(2 * i + 2, std::string(150 + 97 * i, 'a' + i % 26)));
    stream.insert(stream.end(), messages.back().begin(), messages.back().end());
  }
  for (std::size_t segmentSize : {std::size_t{1}, std::size_t{35}, std::size_t{700},
                                  std::size_t{5000}, stream.size()}) {
    SCOPED_TRACE(segmentSize);
    CScriptedTransfer transfer;
    transfer.ArriveInSegments(stream, segmentSize);
    CReadAheadReceiver reader(8192);  // smaller than the stream: messages wrap
    CReceiver& receiver = reader.receiver;
    const CPacketHeader& header = reader.header;
    std::size_t next = 0;
    std::size_t receives = 0;
    while (next < messages.size() && receives <= stream.size()) {
      ++receives;
      int iResult = receiver.Receive(transfer);
      while (iResult == kMessage) {
        ASSERT_LT(next, messages.size());
        const std::vector<uint8_t>& expected = messages[next++];
        ASSERT_GE(receiver.GetMessageRoom(), expected.size());
        EXPECT_EQ(expected, std::vector<uint8_t>(receiver.GetMessage(),
                                                 receiver.GetMessage() + expected.size()));
        EXPECT_EQ(expected.size() - 36, header.m_dwLength);
        iResult = receiver.ReceiveBuffered();
      }
      ASSERT_EQ(kMore, iResult);
    }
    EXPECT_EQ(messages.size(), next);
    EXPECT_EQ(stream.size(), transfer.Position());
    // At most one receive per segment that arrived, and one more each time a receive stopped at
    // the end of the buffer; never a receive without data.
    EXPECT_LE(transfer.Asks().size(),
              (stream.size() + segmentSize - 1) / segmentSize + stream.size() / (8192 - 36 - 4000));
    EXPECT_FALSE(transfer.AskedWithoutData());
  }
}

TEST(PacketReceiverReadAheadTest, ABadHeaderBehindAGoodMessageAndAnOversizedOneClose) {
  CLogCapture log;
  for (const bool bOversized : {false, true}) {
    std::vector<uint8_t> stream = BodyMessage(2, GoldenMessages::kGetCfgDefaultBody);
    std::vector<uint8_t> bad = GoldenMessages::Header(4, 1, bOversized ? 5000 : 0);
    if (!bOversized) bad[0] ^= 0xFF;  // the magic
    stream.insert(stream.end(), bad.begin(), bad.end());
    CScriptedTransfer transfer;
    transfer.Arrive(stream);
    CReadAheadReceiver reader(4096);
    CReceiver& receiver = reader.receiver;
    const CPacketHeader& header = reader.header;
    EXPECT_EQ(kMessage, receiver.Receive(transfer));
    EXPECT_EQ(2u, header.m_dwSerial);
    EXPECT_EQ(kDisconnect, receiver.ReceiveBuffered());
  }
  EXPECT_EQ(1u, log.Count("ReceivePacket:"));
}

TEST(PacketReceiverSetupTest, MissingPartsAreRefusedAndLogged) {
  CLogCapture log;
  CReceiver receiver;
  CBuffer empty;
  EXPECT_EQ(1, receiver.SetBuffer(nullptr));
  EXPECT_EQ(1, receiver.SetBuffer(&empty));
  EXPECT_EQ(1, receiver.SetHeader(nullptr));
  EXPECT_EQ(1, receiver.SetSerialize(nullptr));
  EXPECT_EQ(2u, log.Count("SetBuffer"));
  EXPECT_EQ(1u, log.Count("SetHeader"));
  EXPECT_EQ(1u, log.Count("SetSerialize"));
  // A pass without its parts closes rather than touching anything.
  CScriptedTransfer transfer;
  transfer.Arrive(GoldenMessages::Header(2, 1, 0));
  EXPECT_EQ(kDisconnect, receiver.Receive(transfer));
  EXPECT_EQ(0u, transfer.Position());
}

}  // namespace
