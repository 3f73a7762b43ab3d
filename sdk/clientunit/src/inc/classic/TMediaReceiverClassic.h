#pragma once

// The receive state machine of a classic media connection, one pass per readiness of the socket.
// The link packet comes first (its 12-byte header alone, type 0x6789, the link id in the length
// field, taken as it stands); after it the connection carries either framed packets (a 12-byte
// header and length - 12 body bytes each, the bodies of fragments 0, 1, 2, ... gathered at the
// start of the buffer until the fragment flagged last completes the frame) or, in raw mode, the
// device's bytes as they come.
//
// Sound handling of what a peer may send wrong (a framed connection):
//   - a header with another type before the link packet is dropped, the next 12 bytes are read;
//   - a length above the buffer's capacity (or a wire length below 12) ends the connection: no
//     later byte could be told apart from a header;
//   - a fragment counter other than the expected one drops the frame gathered so far and skips
//     that packet's body, so it is never read as headers; frames start again at counter 0 (a
//     packet with counter 0 that comes unexpectedly starts the next frame at once);
//   - fragments that together would not fit the buffer end the connection.
//
// TTransfer: Receive(uint32_t& dwSize, void* pBuffer), one receive of at most dwSize bytes, 0 ok
// (0 bytes: the peer closed), else failure. TTarget: OnLink(uint32_t dwLinkID); OnFrame(const
// uint8_t*, uint32_t) with a whole frame; int OnRaw(const uint8_t*, uint32_t) with every byte held
// from the buffer's start, answering non-zero to keep them all (more are appended on the next
// pass) or 0 when it has taken them. The bytes are valid only during the call.
//
// Used on the connection's receive thread only; takes no lock and allocates nothing.

#include <algorithm>
#include <cstdint>

#include "CMediaPacketHeaderClassic.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

template <typename TTransfer, typename TTarget>
class TMediaReceiverClassic {
 public:
  enum eReceiveResult { eReceiveKeep = 0, eReceiveDisconnect = 15 };
  enum ePhase { ePhaseHeader = 0, ePhaseBody = 1, ePhaseSkip = 2 };

  TMediaReceiverClassic() { m_binary.SetByteOrder(SerializeObject::CSerializeBinary::eLittleEndian); }

  // The receive buffer (the frame or the raw bytes gather at its start) and the mode; everything
  // of a previous connection is forgotten.
  void Attach(uint8_t* pBuffer, uint32_t dwCapacity, bool bFramed) {
    m_pBuffer = pBuffer;
    m_dwCapacity = pBuffer != nullptr ? dwCapacity : 0;
    m_bFramed = bFramed;
    Reset();
  }
  // Whether a whole frame of no bytes (a lone empty packet flagged last) reaches OnFrame; it is
  // dropped with a log line otherwise.
  void SetEmptyFrames(bool bEmptyFrames) { m_bEmptyFrames = bEmptyFrames; }
  void Reset() {
    m_ePhase = ePhaseHeader;
    m_dwHeaderBytes = 0;
    m_dwBodyLength = 0;
    m_dwBodyBytes = 0;
    m_dwFill = 0;
    m_wExpectedCounter = 0;
    m_bLastFragment = false;
    m_bLinked = false;
    m_dwLinkID = 0;
  }

  // One pass: 0 keep watching, 15 the connection ends.
  int Receive(TTransfer& transfer, TTarget& target) {
    if (m_pBuffer == nullptr || m_dwCapacity == 0) {
      SDK_LOG_FAILED();
      return eReceiveDisconnect;
    }
    if (m_bLinked && !m_bFramed) return ReceiveAppPacket(transfer, target);
    if (m_ePhase == ePhaseHeader) {
      const int iHeader = ReceiveHeader(transfer, target);
      if (iHeader != kHeaderAccepted) return iHeader == eReceiveDisconnect ? iHeader : eReceiveKeep;
    }
    const ePhase eWas = m_ePhase;
    const int iBody = ReceiveBody(transfer);
    if (iBody == eReceiveDisconnect) return eReceiveDisconnect;
    if (iBody == kBodyComplete && eWas == ePhaseBody && m_bLastFragment) DecoderMediaStream(target);
    return eReceiveKeep;
  }

  bool IsLinked() const { return m_bLinked; }
  uint32_t GetLinkID() const { return m_dwLinkID; }
  ePhase GetPhase() const { return m_ePhase; }
  // Bytes of the current frame (framed) or held for the service (raw).
  uint32_t GetFill() const { return m_dwFill; }
  uint16_t GetExpectedCounter() const { return m_wExpectedCounter; }

 private:
  static constexpr int kHeaderAccepted = 0;
  static constexpr int kHeaderWait = 1;
  static constexpr int kBodyComplete = 0;
  static constexpr int kBodyWait = 1;

  int ReceiveInto(TTransfer& transfer, uint8_t* pAt, uint32_t dwWant, uint32_t& dwGot) {
    dwGot = dwWant;
    if (transfer.Receive(dwGot, pAt) != 0 || dwGot == 0 || dwGot > dwWant) {
      SDK_LOG_FAILED();
      return eReceiveDisconnect;
    }
    return 0;
  }

  int ReceiveHeader(TTransfer& transfer, TTarget& target) {
    if (m_dwHeaderBytes >= CMediaPacketHeaderClassic::kSize) m_dwHeaderBytes = 0;
    const uint32_t dwWant = CMediaPacketHeaderClassic::kSize - m_dwHeaderBytes;
    uint32_t dwGot = 0;
    if (ReceiveInto(transfer, m_abyHeader + m_dwHeaderBytes, dwWant, dwGot) != 0) {
      m_dwHeaderBytes = 0;
      return eReceiveDisconnect;
    }
    m_dwHeaderBytes += dwGot;
    if (m_dwHeaderBytes < CMediaPacketHeaderClassic::kSize) return kHeaderWait;
    m_dwHeaderBytes = 0;
    m_binary.SetBuffer(m_abyHeader, CMediaPacketHeaderClassic::kSize,
                       SerializeObject::CSerializeBinary::eModeDecode);
    m_header.Serialize(m_binary);
    m_binary.Reset();

    if (!m_bLinked) {
      if (!m_header.IsLink()) {
        SDK_LOG_FAILED();
        return kHeaderWait;
      }
      m_header.GetLength(m_dwLinkID);
      m_bLinked = true;
      target.OnLink(m_dwLinkID);
      return kHeaderWait;
    }

    uint32_t dwBodyLength = 0;
    m_header.GetLength(dwBodyLength);
    if (!m_header.IsLengthValid() || dwBodyLength > m_dwCapacity) {
      ::SdkLog("[Sarvo] ReceiveHeader:%d Used:%d Length:%d Disconnect.\n",
               static_cast<int>(dwBodyLength), 0, static_cast<int>(m_dwCapacity));
      m_dwFill = 0;
      return eReceiveDisconnect;
    }
    uint16_t wCounter = 0;
    bool bLast = false;
    m_header.GetFragment(wCounter, bLast);
    if (wCounter != m_wExpectedCounter) {
      SDK_LOG_NUMBER(wCounter);
      // The frame gathered so far can never be completed.
      m_dwFill = 0;
      m_wExpectedCounter = 0;
      if (wCounter != 0) {
        m_ePhase = ePhaseSkip;
        m_dwBodyLength = dwBodyLength;
        m_dwBodyBytes = 0;
        return kHeaderAccepted;
      }
    }
    m_wExpectedCounter = bLast ? 0 : static_cast<uint16_t>((wCounter + 1) & 0x7FFF);
    m_bLastFragment = bLast;
    m_dwBodyLength = dwBodyLength;
    m_dwBodyBytes = 0;
    m_ePhase = ePhaseBody;
    return kHeaderAccepted;
  }

  int ReceiveBody(TTransfer& transfer) {
    if (m_dwBodyBytes >= m_dwBodyLength) {
      m_dwBodyBytes = 0;
      m_ePhase = ePhaseHeader;
      return kBodyComplete;
    }
    const uint32_t dwWant = m_dwBodyLength - m_dwBodyBytes;
    uint8_t* pAt = m_pBuffer;
    uint32_t dwAsk = dwWant;
    if (m_ePhase == ePhaseSkip) {
      // A skipped body lands at the buffer's start (no frame is held then) and is forgotten.
      dwAsk = std::min(dwWant, m_dwCapacity);
    } else {
      if (uint64_t{m_dwFill} + dwWant > m_dwCapacity) {
        ::SdkLog("[Sarvo] ReceivePacket:%d Used:%d Length:%d Disconnect.\n",
                 static_cast<int>(dwWant), 0, static_cast<int>(m_dwCapacity));
        m_dwFill = 0;
        m_dwBodyBytes = 0;
        return eReceiveDisconnect;
      }
      pAt = m_pBuffer + m_dwFill;
    }
    uint32_t dwGot = 0;
    if (ReceiveInto(transfer, pAt, dwAsk, dwGot) != 0) return eReceiveDisconnect;
    if (m_ePhase == ePhaseBody) m_dwFill += dwGot;
    m_dwBodyBytes += dwGot;
    if (m_dwBodyBytes < m_dwBodyLength) return kBodyWait;
    m_dwBodyBytes = 0;
    m_ePhase = ePhaseHeader;
    return kBodyComplete;
  }

  void DecoderMediaStream(TTarget& target) {
    if (m_dwFill == 0 && !m_bEmptyFrames) {
      SDK_LOG_FAILED();
      return;
    }
    target.OnFrame(m_pBuffer, m_dwFill);
    m_dwFill = 0;
  }

  int ReceiveAppPacket(TTransfer& transfer, TTarget& target) {
    if (m_dwFill >= m_dwCapacity) {
      // The service kept a whole buffer without taking any of it.
      SDK_LOG_FAILED();
      m_dwFill = 0;
    }
    uint32_t dwGot = 0;
    if (ReceiveInto(transfer, m_pBuffer + m_dwFill, m_dwCapacity - m_dwFill, dwGot) != 0) {
      return eReceiveDisconnect;
    }
    m_dwFill += dwGot;
    if (target.OnRaw(m_pBuffer, m_dwFill) == 0) m_dwFill = 0;
    return eReceiveKeep;
  }

  uint8_t* m_pBuffer = nullptr;
  uint32_t m_dwCapacity = 0;
  bool m_bFramed = true;
  bool m_bEmptyFrames = false;
  bool m_bLinked = false;
  uint32_t m_dwLinkID = 0;
  ePhase m_ePhase = ePhaseHeader;
  uint8_t m_abyHeader[CMediaPacketHeaderClassic::kSize] = {};
  uint32_t m_dwHeaderBytes = 0;
  uint32_t m_dwBodyLength = 0;
  uint32_t m_dwBodyBytes = 0;
  uint32_t m_dwFill = 0;
  uint16_t m_wExpectedCounter = 0;
  bool m_bLastFragment = false;
  CMediaPacketHeaderClassic m_header;
  SerializeObject::CSerializeBinary m_binary;
};

}  // namespace NWCommunicationEngine
