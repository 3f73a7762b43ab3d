// Feeds arbitrary whole messages of the media connection to the media session's receive path (the
// header, the item and batch forms, the segment headers, the identifier answer), as the transfer
// session hands them over. Input layout: byte 0 bit 0 says whether the identifier answer has come
// already (else a 4-byte descriptor is taken for it); the rest is the message, in a heap block of
// exactly its size, so that a read past it is caught by AddressSanitizer.
//
// Checked: every item handed to the receive action lies inside the message, behind a whole
// descriptor of the live class; items never overlap and come in ascending order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CMediaPacketProxy.h"
#include "CMediaSession.h"
#include "SdkLog.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

class CBoundsAction : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  const uint8_t* m_pbyBegin = nullptr;
  const uint8_t* m_pbyEnd = nullptr;
  const uint8_t* m_pbyLastEnd = nullptr;
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession*) override {
    Check(pDepict != nullptr && pBlock != nullptr);
    Check(pBlock->m_pbyData >= m_pbyBegin + 32 + 48);
    Check(pBlock->m_pbyData + pBlock->m_dwLength <= m_pbyEnd);
    Check(pBlock->m_pbyData >= m_pbyLastEnd);
    m_pbyLastEnd = pBlock->m_pbyData + pBlock->m_dwLength;
    // Touch every byte, so that the sanitizer sees a bad block.
    volatile uint8_t bySum = 0;
    for (uint32_t i = 0; i < pBlock->m_dwLength; ++i) bySum = bySum + pBlock->m_pbyData[i];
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
  if (size < 1 || size > (1u << 20)) return 0;
  static NWCommunicationEngine::CMediaPacketProxy s_proxy;
  static bool s_bRegistered = [] {
    s_proxy.RegisterFactories();
    return true;
  }();
  (void)s_bRegistered;

  NWCommunicationEngine::CMediaSession session(&s_proxy);
  CBoundsAction action;
  Check(session.SetReceiveAction(2, &action) == 0);
  if ((pData[0] & 1) != 0) {
    // The identifier answer, so that later 4-byte descriptors are ordinary items.
    const uint8_t abyAnswer[36] = {0x05, 0x01, 0x11, 0x50, 0, 0, 0x10, 0x01, 0, 0, 0, 4,
                                   0,    0,    0,    0,    0, 0, 0,    3,    0, 0, 0, 0,
                                   0,    0,    0,    0,    0, 0, 0,    0,    0, 0, 0, 0};
    session.Receive(nullptr, abyAnswer, sizeof abyAnswer);
  }
  const std::size_t length = size - 1;
  std::unique_ptr<uint8_t[]> pMessage(new uint8_t[length == 0 ? 1 : length]);
  if (length != 0) std::memcpy(pMessage.get(), pData + 1, length);
  action.m_pbyBegin = pMessage.get();
  action.m_pbyEnd = pMessage.get() + length;
  action.m_pbyLastEnd = pMessage.get();
  session.Receive(nullptr, pMessage.get(), static_cast<uint32_t>(length));
  return 0;
}
