#pragma once

// One media connection seen from above (CMediaSession): descriptors and raw data in, media
// messages out, and every received message handed to the owner's receive action. Services reach
// it through their media client (CMediaClient::GetMediaSession) to send:
//
//   NWRealStream::CMediaPacketVoiceStreamDepict depict;          // their own descriptor class
//   MediaDataBlock block{pbyAudio, dwLength};
//   pSession->Send(&depict, &block);                             // one item message (0x1001)
//
//   pSession->Insert(&depict, &blockA);  pSession->Insert(&depict, &blockB);
//   pSession->Send();                                            // one batch message (0x1002)
//
// All sends take the session's send lock, so senders on several threads never interleave on the
// wire; results are 0 or 1 (a failure is logged once).

#include <cstdint>

#include "ClientApiTypes.h"
#include "tagMediaDataPart.h"

namespace System {
class ITransferSession;
}

namespace NWCommunicationEngine {

class IMediaPacketBase;
class IMediaSessionReceiveAction;

class IMediaSession {
 public:
  virtual ~IMediaSession() = default;
  // Flushes the items gathered by Insert as one batch message. A failed send keeps the batch.
  virtual int Send() = 0;
  // An item message built in the caller's own buffer (no copy of the data): see
  // tagMediaDataPart. The descriptor may be null.
  virtual int Send(IMediaPacketBase* pDepict, const tagMediaDataPart* pPart,
                   uint8_t* pbyBuffer) = 0;
  // An item message: header, descriptor (may be null) and data (may be null) in one send.
  // 1 when the three together exceed the session buffer (1 MiB); nothing is sent then.
  virtual int Send(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) = 0;
  // Sends the media session identifier and waits up to the time-out for the device's answer.
  // 0 when accepted; 1 when the send failed, no answer came or the device refused it.
  virtual int Send(uint32_t dwMediaSession, uint32_t dwTimeoutMs) = 0;
  // Appends one item (descriptor and non-empty data) to the pending batch; 1 (batch unchanged)
  // when it would not fit the session buffer.
  virtual int Insert(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) = 0;
  // A word the owner may keep with the session; the transport does not use it.
  virtual int SetUserData(uint32_t dwUserData) = 0;
  virtual int GetUserData(uint32_t& dwUserData) const = 0;
  // Names the descriptor class (type id of CMediaPacketProxy) and the receiver; once per Start.
  virtual int SetReceiveAction(uint32_t dwTypeID, IMediaSessionReceiveAction* pAction) = 0;
  virtual IMediaSession* GetObject() = 0;
};

}  // namespace NWCommunicationEngine
