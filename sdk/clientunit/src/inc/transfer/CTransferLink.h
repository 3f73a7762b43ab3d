#pragma once

// One transfer's media connection: a media client of the transfer's client, started for the
// media session identifier that the device handed out on the command connection, with the
// descriptor class of the transfer. Received items go to the transfer's ITransferLinkReceiver on
// the connection's select-loop thread.
//
//   CTransferLink link;
//   if (link.Acquire(client) != 0) return 8;                 // no free media client
//   ... create exchange on the command connection, giving dwMediaFlag ...
//   if (int r = link.Start(dwMediaFlag, kDepictTypeID, this)) { ...; link.Release(); return r; }
//   link.SendWords(1, 0, nullptr, 0);                        // an item with an 8-byte descriptor
//   ...
//   link.Stop();                                             // waits for the select-loop thread
//   link.Release();
//
// Acquire, Start, Stop and Release come from the caller's threads (never from the connection's
// own thread); sends from any thread but under the media session's send lock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "ITransferLinkReceiver.h"
#include "tagStreamDepictWords.h"

namespace ApplicationLayer {
class CClient;
}

namespace NWTransfer {

class CTransferLink {
 public:
  // The descriptor type ids of the transfers' media connections.
  enum eDepictType : uint32_t {
    eDepictVoiceStream = 3,
    eDepictFileUpload = 4,
    eDepictFileDownload = 5,
    eDepictTransparentChannel = 6,
    eDepictStreamTransfer = 10,
    eDepictLogoUpload = 11,
  };

  CTransferLink();
  ~CTransferLink();
  CTransferLink(const CTransferLink&) = delete;
  CTransferLink& operator=(const CTransferLink&) = delete;

  // Takes a media client of the client. 0; 8 when none is free; 1 when one is held already.
  int Acquire(ApplicationLayer::CClient& cClient);
  // Opens the media connection to the client's device (its address and TCP media port) and sends
  // the identifier. 0; 1 when it cannot be made; 9 when the device refused the identifier or did
  // not answer within the media time-out.
  int Start(uint32_t dwMediaFlag, uint32_t dwDepictTypeID, ITransferLinkReceiver* pReceiver);
  // One item with an 8-byte descriptor {command, second word} and the data (may be empty). 0; 1
  // when the connection is not open or the send failed.
  int SendWords(uint32_t dwCommand, uint32_t dwSecondWord, const uint8_t* pData, uint32_t dwLength);
  // One item with a 44-byte descriptor and the data. 0; 1 as above.
  int SendStream(const tagStreamDepictWords& stWords, const uint8_t* pData, uint32_t dwLength);
  // Ends the connection and waits for its thread; 0, also when it was not open.
  int Stop();
  // Gives the media client back to the client. 0, also when none was held.
  int Release();
  bool IsStarted() const { return m_bStarted.load(); }
  // Started, and not closed by the device since.
  bool IsConnected() const;

 private:
  class CImplementation;
  std::unique_ptr<CImplementation> m_pImplementation;
  std::atomic<bool> m_bStarted{false};
};

}  // namespace NWTransfer
