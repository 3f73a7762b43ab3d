// Feeds arbitrary byte streams to the media connection's receive path as the transfer session
// runs it: the receive state machine with read-ahead (each pass asks for all the room the buffer
// has, whole messages are then taken one after the other from what arrived together) and every
// whole message handed to the media session with the room that follows it in the buffer, as the
// session is handed it. Input layout: byte 0 picks the buffer size (64 bytes and up, in steps of
// 256), byte 1 the segmentation (see FuzzSegmentTransfer.h), byte 2 bit 0 whether the identifier
// answer has come already and bit 1 whether a largest body below the buffer is announced; the
// rest is the device's stream.
//
// Checked: only the answers 0, 1 and 15; each receiving pass that needs more takes at least one
// byte; every message lies in the buffer exactly as sent, one after the other, its length the
// header's; 15 comes only for a closed stream, an invalid header or a message longer than the
// buffer (or the announced body); every item the session hands on lies inside its own message,
// not in the room behind it. The buffer is a heap block of exactly its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CBuffer.h"
#include "CMediaPacketHeader.h"
#include "CMediaPacketProxy.h"
#include "CMediaSession.h"
#include "CSerializeBinary.h"
#include "FuzzSegmentTransfer.h"
#include "SdkLog.h"
#include "TPacketReceiver.h"

namespace {

using FuzzSupport::CSegmentTransfer;
using NWCommunicationEngine::CMediaPacketHeader;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

uint32_t BigEndianWord(const uint8_t* pBytes) {
  return (static_cast<uint32_t>(pBytes[0]) << 24) | (static_cast<uint32_t>(pBytes[1]) << 16) |
         (static_cast<uint32_t>(pBytes[2]) << 8) | pBytes[3];
}

using CReceiver = CommonKit::TPacketReceiver<CSegmentTransfer, CBuffer, CMediaPacketHeader,
                                             SerializeObject::CSerializeBinary>;

// Every item the session hands on lies inside the message being delivered.
class CBoundsAction : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  const uint8_t* m_pbyBegin = nullptr;
  const uint8_t* m_pbyEnd = nullptr;
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict, const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession*) override {
    Check(pDepict != nullptr && pBlock != nullptr);
    Check(pBlock->m_pbyData >= m_pbyBegin + CMediaPacketHeader::kSize);
    Check(pBlock->m_pbyData + pBlock->m_dwLength <= m_pbyEnd);
    return 0;
  }
  int SessionDisconnect(NWCommunicationEngine::IMediaSession*) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static bool s_bQuiet = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    return true;
  }();
  (void)s_bQuiet;
  static NWCommunicationEngine::CMediaPacketProxy s_proxy;
  static bool s_bRegistered = [] {
    s_proxy.RegisterFactories();
    return true;
  }();
  (void)s_bRegistered;
  if (size < 3) return 0;
  const uint32_t dwCapacity = 64 + static_cast<uint32_t>(pData[0]) * 256;
  const bool bAnswered = (pData[2] & 1) != 0;
  const uint32_t dwMaxBody = (pData[2] & 2) != 0 ? dwCapacity / 2 : 0;
  const uint8_t* pStream = pData + 3;
  const std::size_t streamSize = size - 3;

  CBuffer buffer;
  Check(buffer.Create(dwCapacity) == 0);
  CMediaPacketHeader header;
  SerializeObject::CSerializeBinary binary;
  CReceiver receiver;
  receiver.SetReadAhead(true);
  receiver.SetMaxBodyLength(dwMaxBody);
  Check(receiver.SetHeader(&header) == 0);
  Check(receiver.SetSerialize(&binary) == 0);
  Check(receiver.SetBuffer(&buffer) == 0);
  CSegmentTransfer transfer(pStream, streamSize, pData[1]);

  NWCommunicationEngine::CMediaSession session(&s_proxy);
  CBoundsAction action;
  Check(session.SetReceiveAction(2, &action) == 0);
  if (bAnswered) {
    // The identifier answer, so that later 4-byte descriptors are ordinary items.
    const uint8_t abyAnswer[36] = {0x05, 0x01, 0x11, 0x50, 0, 0, 0x10, 0x01, 0, 0, 0, 4,
                                   0,    0,    0,    0,    0, 0, 0,    3,    0, 0, 0, 0,
                                   0,    0,    0,    0,    0, 0, 0,    0,    0, 0, 0, 0};
    session.Receive(nullptr, abyAnswer, sizeof abyAnswer);
  }

  const uint8_t* const pbyBufferEnd = buffer.GetData() + dwCapacity;
  std::size_t messageStart = 0;
  std::size_t passes = 0;
  bool bReceive = true;
  for (;;) {
    Check(++passes <= 2 * streamSize + 8);
    const std::size_t before = transfer.Position();
    const int iResult = bReceive ? receiver.Receive(transfer) : receiver.ReceiveBuffered();
    Check(iResult == 0 || iResult == 1 || iResult == 15);
    transfer.TakeAsks();

    // The message expected next: its header and the body its two lengths announce.
    const bool bHeaderThere = streamSize - messageStart >= CMediaPacketHeader::kSize;
    bool bHeaderValid = false;
    uint64_t qwBody = 0;
    if (bHeaderThere) {
      const uint8_t* pHeader = pStream + messageStart;
      const uint32_t dwVersion = BigEndianWord(pHeader + 4);
      bHeaderValid = BigEndianWord(pHeader) == CMediaPacketHeader::kMagic &&
                     (dwVersion == CMediaPacketHeader::kVersionItem ||
                      dwVersion == CMediaPacketHeader::kVersionBatch);
      qwBody = uint64_t{BigEndianWord(pHeader + 8)} + BigEndianWord(pHeader + 12);
    }
    const uint64_t qwTotal = CMediaPacketHeader::kSize + qwBody;

    if (iResult == 1) {
      // Without a receive nothing is taken; a receive takes at least a byte.
      if (bReceive) Check(transfer.Position() > before);
      bReceive = true;
      continue;
    }
    if (iResult == 15) {
      const bool bClosed = transfer.Position() >= streamSize;
      const bool bTooLong = qwTotal > dwCapacity || (dwMaxBody != 0 && qwBody > dwMaxBody);
      Check(bClosed || (bHeaderThere && (!bHeaderValid || bTooLong)));
      break;
    }
    // A whole message: exactly its bytes, inside the buffer.
    Check(bHeaderThere && bHeaderValid && qwTotal <= dwCapacity);
    const uint8_t* pbyMessage = receiver.GetMessage();
    Check(pbyMessage >= buffer.GetData() && pbyMessage + qwTotal <= pbyBufferEnd);
    Check(receiver.GetMessageRoom() == static_cast<uint32_t>(pbyBufferEnd - pbyMessage));
    Check(transfer.Position() >= messageStart + qwTotal);
    Check(std::memcmp(pbyMessage, pStream + messageStart, static_cast<std::size_t>(qwTotal)) == 0);
    action.m_pbyBegin = pbyMessage;
    action.m_pbyEnd = pbyMessage + qwTotal;
    session.Receive(nullptr, pbyMessage, receiver.GetMessageRoom());
    messageStart += static_cast<std::size_t>(qwTotal);
    // The messages that came with it are taken from the buffer before the next receive.
    bReceive = false;
  }
  return 0;
}
