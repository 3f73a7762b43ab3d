#pragma once

// The byte transport under a media session: one connection that sends whole blocks and hands
// every whole received message to its owner (ISessionAction) on its own receive thread.

#include <cstdint>

namespace System {

class ITransferSession {
 public:
  virtual ~ITransferSession() = default;
  // The whole block. 0, or 1 when there is no connection or the send failed.
  virtual int Send(const void* pData, uint32_t dwLength) = 0;
  // The same under the library's socket guard, which cuts a send that blocks too long.
  virtual int SendGuarded(const void* pData, uint32_t dwLength) = 0;
  // Tells the owner that the connection is gone (its ReceiveDisconnect). 0, or 1 without owner.
  virtual int Disconnect() = 0;
  // Ends the receive thread and closes the connection; waits for that thread, so it is never
  // called on it. 0, or 1 when not started.
  virtual int Stop() = 0;
  // True on the transport's own receive thread.
  virtual bool IsReceiveThread() const = 0;
  // Whether a receive thread that Stop had to give up on may still be in this object's code
  // (or its owner's), waiting up to dwMilliseconds for it to end: the object must not be
  // destroyed while this is true.
  virtual bool IsThreadLeftBehind(uint32_t /*dwMilliseconds*/) { return false; }
};

// The owner of a transfer session, told on the transfer session's receive thread.
class ISessionAction {
 public:
  virtual ~ISessionAction() = default;
  // A hook before the first message; 0.
  virtual int Attach(ITransferSession* pTransfer) = 0;
  // One whole message at pData (header first); dwLength is at least the message's size.
  virtual int Receive(ITransferSession* pTransfer, const uint8_t* pData, uint32_t dwLength) = 0;
  // The connection was closed or broke.
  virtual int ReceiveDisconnect(ITransferSession* pTransfer) = 0;
};

}  // namespace System
