#pragma once

// Reads framed messages (a fixed-size binary header that carries the body length, then the body)
// from a connection, one receive pass each time the owner's select loop finds the socket readable.
// The message is assembled from offset 0 of the owner's buffer: the header at 0, the body right
// behind it; bytes are never moved. A pass asks the transfer for no more than the current message
// still lacks, so the next message's bytes stay in the socket.
//
//   CommonKit::TPacketReceiver<System::CSocketTransfer, CBuffer, CPacketHeader,
//                              SerializeObject::CSerializeBinary> receiver;
//   receiver.SetHeader(&header);       // in this order, once, before the first pass
//   receiver.SetSerialize(&binary);
//   receiver.SetBuffer(&buffer);
//   switch (receiver.Receive(transfer)) {
//     case 0:  the header object holds the decoded header, the buffer the whole message
//     case 1:  more bytes needed; wait for the next readable event
//     case 15: close the connection
//   }
//
// THeader provides GetSize(uint32_t&), SerializeEntry(TSerialize&), CheckMagic(), CheckVersion()
// and the body length as GetBodyLength(uint32_t&) or GetLength(uint32_t&). TTransfer provides
// Receive(uint32_t& dwSize, void* pBuffer): one receive of at most dwSize bytes, 0 ok (a size of 0
// means the peer closed), 1 failure.
//
// With read-ahead on (the media connections), a pass asks the transfer for as much as the buffer
// has room for, so that a message costs one receive however it is cut, and the messages that
// arrived together are taken one after the other from the buffer (ReceiveBuffered) without
// another receive. A message then begins where the one before it ended (GetMessage); only the
// bytes of a message that would run past the end of the buffer are moved to its start first, so
// each byte is copied into the buffer once and moved at most once per buffer length received.
//
// Used only on the owning connection's select-loop thread; takes no lock and allocates nothing.

#include <cstdint>
#include <cstring>

#include "SdkLog.h"
#include "TStatusMachine.h"
#include "eReceivePacketState.h"

namespace CommonKit {

template <typename TTransfer, typename TBuffer, typename THeader, typename TSerialize>
class TPacketReceiver {
 public:
  enum eReceiveResult {
    // A whole message lies in the buffer.
    eReceiveMessage = 0,
    // More bytes are needed.
    eReceiveMore = 1,
    // The connection must be closed: peer closed, read error, message longer than the buffer,
    // invalid header.
    eReceiveDisconnect = 15,
  };
  enum eStep { eStepHeader = 0, eStepBody = 1 };

  TPacketReceiver() = default;
  ~TPacketReceiver() = default;
  TPacketReceiver(const TPacketReceiver&) = delete;
  TPacketReceiver& operator=(const TPacketReceiver&) = delete;

  // The buffer must have a data area and a non-zero size; bytes held start at 0. 0, or 1 (logged).
  int SetBuffer(TBuffer* pBuffer) {
    if (pBuffer == nullptr || pBuffer->GetData() == nullptr || pBuffer->GetSize() == 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_pBuffer = pBuffer;
    m_dwCapacity = pBuffer->GetSize();
    Reset();
    return 0;
  }
  // 0, or 1 (logged) when the header cannot tell its size or gives 0.
  int SetHeader(THeader* pHeader) {
    uint32_t dwSize = 0;
    if (pHeader == nullptr || pHeader->GetSize(dwSize) != 0 || dwSize == 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_pHeader = pHeader;
    m_dwHeaderSize = dwSize;
    return 0;
  }
  // 0, or 1 (logged) for a null serialiser.
  int SetSerialize(TSerialize* pSerialize) {
    if (pSerialize == nullptr) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_pSerialize = pSerialize;
    return 0;
  }
  // An owner may announce a smaller largest body than the buffer allows; 0 means "what the
  // buffer holds". The buffer stays the hard bound either way.
  void SetMaxBodyLength(uint32_t dwMaxBodyLength) { m_dwMaxBodyLength = dwMaxBodyLength; }
  // Read-ahead (see the top of the file); set before the first pass.
  void SetReadAhead(bool bReadAhead) {
    m_bReadAhead = bReadAhead;
    Reset();
  }

  // Forgets a partly received message (a new connection on the same buffer).
  void Reset() {
    m_dwHeld = 0;
    m_dwStart = 0;
    m_dwFill = 0;
    m_dwNext = 0;
    m_steps.Reset();
  }

  // One receive pass; see the top of the file. After 15 nothing of the message is kept, so a
  // receiver reused on a new connection starts with a header.
  int Receive(TTransfer& transfer) {
    int iResult = m_bReadAhead ? ReceiveAhead(&transfer) : ReceivePass(transfer);
    if (iResult == eReceiveDisconnect) Reset();
    return iResult;
  }
  // Read-ahead only: the next whole message among the bytes already received (0), none (1,
  // without receiving), or an invalid one (15).
  int ReceiveBuffered() {
    int iResult = m_bReadAhead ? ReceiveAhead(nullptr) : static_cast<int>(eReceiveMore);
    if (iResult == eReceiveDisconnect) Reset();
    return iResult;
  }
  // Where the message of the last 0 begins in the buffer (its start without read-ahead), and how
  // many bytes of the buffer follow from there.
  const uint8_t* GetMessage() const { return m_pBuffer->GetData() + m_dwStart; }
  uint32_t GetMessageRoom() const { return m_dwCapacity - m_dwStart; }

  uint32_t GetHeaderSize() const { return m_dwHeaderSize; }
  uint32_t GetCapacity() const { return m_dwCapacity; }
  // Bytes of the current message in the buffer (0 right after a whole message).
  uint32_t GetHeldLength() const { return m_bReadAhead ? m_dwFill - m_dwNext : m_dwHeld; }
  eReceivePacketState GetStepState(eStep eWhich) const { return m_steps.Get(eWhich); }

 private:
  int ReceivePass(TTransfer& transfer) {
    if (m_pBuffer == nullptr || m_pHeader == nullptr || m_pSerialize == nullptr) {
      SDK_LOG_FAILED();
      return eReceiveDisconnect;
    }
    if (!m_steps.Is(eStepHeader, eReceiveStepComplete)) {
      int iResult = ReceiveHeader(transfer);
      if (iResult != 0) {
        m_steps.Set(eStepHeader, eReceiveStepIncomplete);
        return iResult;
      }
      m_steps.Set(eStepHeader, eReceiveStepComplete);
    }
    // The header is decoded again in every pass, also while its body is still arriving.
    if (CheckHeader() != 0) {
      m_steps.Set(eStepHeader, eReceiveStepNotStarted);
      return eReceiveDisconnect;
    }
    if (!m_steps.Is(eStepBody, eReceiveStepComplete)) {
      int iResult = ReceivePacket(transfer);
      if (iResult != 0) {
        m_steps.Set(eStepBody, eReceiveStepIncomplete);
        return iResult;
      }
    }
    m_steps.Reset();
    return eReceiveMessage;
  }

  // Read-ahead: leaves the message handed out last, takes the next whole one from the buffer or,
  // with a transfer and none whole there, receives once and looks again.
  int ReceiveAhead(TTransfer* pTransfer) {
    if (m_pBuffer == nullptr || m_pHeader == nullptr || m_pSerialize == nullptr ||
        !BufferIntact()) {
      SDK_LOG_FAILED();
      return eReceiveDisconnect;
    }
    m_dwStart = m_dwNext;
    if (m_dwStart == m_dwFill) m_dwStart = m_dwFill = m_dwNext = 0;
    uint64_t qwNeed = 0;
    int iResult = TakeBuffered(qwNeed);
    if (iResult != eReceiveMore || pTransfer == nullptr) return iResult;
    if (m_dwStart > 0 && m_dwCapacity - m_dwStart < qwNeed) {
      // The message would run past the end: its bytes so far go to the start of the buffer.
      std::memmove(m_pBuffer->GetData(), m_pBuffer->GetData() + m_dwStart, m_dwFill - m_dwStart);
      m_dwFill -= m_dwStart;
      m_dwStart = m_dwNext = 0;
    }
    uint32_t dwReceived = m_dwCapacity - m_dwFill;
    if (pTransfer->Receive(dwReceived, m_pBuffer->GetData() + m_dwFill) != 0 || dwReceived == 0) {
      return eReceiveDisconnect;
    }
    if (dwReceived > m_dwCapacity - m_dwFill) {
      // A transfer that reports more than it was allowed has written past the buffer.
      SDK_LOG_FAILED();
      return eReceiveDisconnect;
    }
    m_dwFill += dwReceived;
    return TakeBuffered(qwNeed);
  }

  // The message at m_dwStart: 0 when it lies whole in the buffer (m_dwNext then is its end), 1
  // when more bytes are needed (qwNeed: how many from its start are known to be needed), 15 for
  // an invalid header or a message longer than the buffer.
  int TakeBuffered(uint64_t& qwNeed) {
    const uint32_t dwHeld = m_dwFill - m_dwStart;
    qwNeed = m_dwHeaderSize;
    if (dwHeld < m_dwHeaderSize) return eReceiveMore;
    if (DecodeHeader(m_pBuffer->GetData() + m_dwStart) != 0) return eReceiveDisconnect;
    uint32_t dwBodyLength = 0;
    if (BodyLength(dwBodyLength) != 0) return eReceiveMore;
    const uint64_t qwTotal = static_cast<uint64_t>(m_dwHeaderSize) + dwBodyLength;
    if (qwTotal > m_dwCapacity || (m_dwMaxBodyLength != 0 && dwBodyLength > m_dwMaxBodyLength)) {
      ::SdkLog("[Sarvo] ReceivePacket:%d Used:%d Length:%d Disconnect.\n",
               static_cast<int>(qwTotal - dwHeld), static_cast<int>(dwHeld),
               static_cast<int>(m_dwCapacity));
      return eReceiveDisconnect;
    }
    qwNeed = qwTotal;
    if (dwHeld < qwTotal) return eReceiveMore;
    m_dwNext = m_dwStart + static_cast<uint32_t>(qwTotal);
    return eReceiveMessage;
  }

  // The buffer may have been destroyed or replaced by its owner since it was attached.
  bool BufferIntact() const {
    return m_pBuffer->GetData() != nullptr && m_pBuffer->GetSize() >= m_dwCapacity;
  }

  int ReceiveHeader(TTransfer& transfer) {
    // A complete header left from a pass whose check failed.
    if (m_dwHeld == m_dwHeaderSize) m_dwHeld = 0;
    if (!BufferIntact()) {
      SDK_LOG_FAILED();
      m_dwHeld = 0;
      return eReceiveDisconnect;
    }
    uint64_t qwNeed = static_cast<uint64_t>(m_dwHeaderSize) - m_dwHeld;
    uint64_t qwRoom = static_cast<uint64_t>(m_dwCapacity) - m_dwHeld;
    if (m_dwHeld > m_dwHeaderSize || qwRoom < qwNeed) {
      ::SdkLog("[Sarvo] ReceiveHeader:%d Used:%d Length:%d Disconnect.\n", static_cast<int>(qwNeed),
               static_cast<int>(m_dwHeld), static_cast<int>(m_dwCapacity));
      m_dwHeld = 0;
      return eReceiveDisconnect;
    }
    return ReceiveInto(transfer, static_cast<uint32_t>(qwNeed), m_dwHeaderSize);
  }

  int CheckHeader() {
    if (m_dwHeld == 0 || m_dwHeld < m_dwHeaderSize || !BufferIntact()) return eReceiveDisconnect;
    return DecodeHeader(m_pBuffer->GetData());
  }

  // Decodes and checks the header at pbyAt. A header that reads its fixed bytes in place
  // (Decode(const uint8_t*), the media header) does so without a serialiser pass.
  int DecodeHeader(uint8_t* pbyAt) {
    if constexpr (requires(THeader& header, const uint8_t* pby) { header.Decode(pby); }) {
      m_pHeader->Decode(pbyAt);
    } else {
      if (m_pSerialize->Initialize(TSerialize::eModeDecode, pbyAt, m_dwHeaderSize) != 0) {
        return eReceiveDisconnect;
      }
      m_pHeader->SerializeEntry(*m_pSerialize);
      bool bDecoded = m_pSerialize->Failed() == 0;
      m_pSerialize->Reset();
      if (!bDecoded) return eReceiveDisconnect;
    }
    // Each check writes its own line with the expected and the received value.
    if (m_pHeader->CheckMagic() != 0 || m_pHeader->CheckVersion() != 0) return eReceiveDisconnect;
    return 0;
  }

  int ReceivePacket(TTransfer& transfer) {
    uint32_t dwBodyLength = 0;
    if (BodyLength(dwBodyLength) != 0) return eReceiveMore;
    if (dwBodyLength == 0) {
      // The message is the header alone (the header-only answer).
      m_dwHeld = 0;
      return eReceiveMessage;
    }
    uint64_t qwTotal = static_cast<uint64_t>(m_dwHeaderSize) + dwBodyLength;
    uint64_t qwRemaining = qwTotal - m_dwHeld;
    uint64_t qwRoom = static_cast<uint64_t>(m_dwCapacity) - m_dwHeld;
    bool bTooLong =
        qwRemaining > qwRoom || (m_dwMaxBodyLength != 0 && dwBodyLength > m_dwMaxBodyLength);
    if (m_dwHeld > qwTotal || bTooLong || !BufferIntact()) {
      ::SdkLog("[Sarvo] ReceivePacket:%d Used:%d Length:%d Disconnect.\n",
               static_cast<int>(qwRemaining), static_cast<int>(m_dwHeld),
               static_cast<int>(m_dwCapacity));
      m_dwHeld = 0;
      return eReceiveDisconnect;
    }
    int iResult =
        ReceiveInto(transfer, static_cast<uint32_t>(qwRemaining), static_cast<uint32_t>(qwTotal));
    if (iResult != eReceiveMessage) return iResult;
    // The message stays in the buffer until the next pass overwrites it.
    m_dwHeld = 0;
    return eReceiveMessage;
  }

  // Receives at most dwWant bytes at the held position; 0 once dwTarget bytes are held. The
  // caller has checked that dwWant bytes fit behind the held ones.
  int ReceiveInto(TTransfer& transfer, uint32_t dwWant, uint32_t dwTarget) {
    uint32_t dwReceived = dwWant;
    if (transfer.Receive(dwReceived, m_pBuffer->GetData() + m_dwHeld) != 0 || dwReceived == 0) {
      return eReceiveDisconnect;
    }
    if (dwReceived > dwWant) {
      // A transfer that reports more than it was allowed has written past the message.
      SDK_LOG_FAILED();
      m_dwHeld = 0;
      return eReceiveDisconnect;
    }
    m_dwHeld += dwReceived;
    return m_dwHeld < dwTarget ? eReceiveMore : eReceiveMessage;
  }

  int BodyLength(uint32_t& dwLength) const {
    if constexpr (requires(const THeader& header, uint32_t& dwValue) {
                    header.GetBodyLength(dwValue);
                  }) {
      return m_pHeader->GetBodyLength(dwLength);
    } else {
      return m_pHeader->GetLength(dwLength);
    }
  }

  uint32_t m_dwHeaderSize = 0;
  uint32_t m_dwCapacity = 0;
  uint32_t m_dwHeld = 0;
  uint32_t m_dwMaxBodyLength = 0;
  // Read-ahead: the buffer holds bytes up to m_dwFill; the current message starts at m_dwStart,
  // the next at m_dwNext.
  bool m_bReadAhead = false;
  uint32_t m_dwStart = 0;
  uint32_t m_dwFill = 0;
  uint32_t m_dwNext = 0;
  TStatusMachine<eReceivePacketState, 2> m_steps;
  TBuffer* m_pBuffer = nullptr;
  THeader* m_pHeader = nullptr;
  TSerialize* m_pSerialize = nullptr;
};

}  // namespace CommonKit
