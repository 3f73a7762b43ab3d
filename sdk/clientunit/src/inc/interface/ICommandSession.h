#pragma once

// One command connection of the new protocol, as its users see it.
//
// Sending a request and getting the typed reply (any thread but the session's own):
//   CmdPacket::CPacketGetCfg request;          // filled by the caller
//   CmdPacket::CPacketGetCfgReply reply;       // the class the device answers with
//   int iResult = pSession->Call(&request, &reply);   // reply time-out of the attribute store
//   // 0: reply holds the device's answer; 9: no answer in time; 30: the device could not decode
//   // the request (header-only answer); 1: anything else (not started, send failed, stopped
//   // while waiting, or the answer was of another class than the reply packet).
// Request is Call without a reply packet: 0 means an answer with the serial came. The caller
// keeps ownership of every packet; the session never deletes them and writes into the reply
// packet only while the call waits for it.

#include <cstdint>

#include "ICommandSessionAction.h"
#include "IPacketBase.h"

namespace NWCommunicationEngine {

class ICommandSession {
 public:
  enum eSessionResult {
    eSessionSuccess = 0,
    eSessionFailed = 1,
    eSessionTimeout = 9,
    // The peer answered with the header-only answer: it could not decode the request.
    eSessionRefused = 30,
  };

  // Waits up to iTimeoutMs for the reply; 0 or less sends the request and answers 1 at once.
  virtual int Call(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) = 0;
  // With the reply time-out of the attribute store (attribute 2).
  virtual int Call(IPacketBase* pRequest, IPacketBase* pReply) = 0;
  virtual int Request(IPacketBase* pRequest, int32_t iTimeoutMs) = 0;
  virtual int Request(IPacketBase* pRequest) = 0;
  // Answers the peer's request that the calling process is handling, with that request's serial
  // (a second Reply in the same handling goes out with serial 0). 0 or 1.
  virtual int Reply(IPacketBase* pPacket) = 0;
  // A one-way message (serial 0); nothing is awaited. 0 or 1.
  virtual int Event(IPacketBase* pPacket) = 0;
  // A 32-bit word kept for the owner.
  virtual int SetUserData(uint32_t dwUserData) = 0;
  virtual int GetUserData(uint32_t& dwUserData) const = 0;
  // Who is told of a lost connection; may be changed while the session runs.
  virtual int SetAction(ICommandSessionAction* pAction) = 0;
  // The local and the peer address of the connection as dotted text into 16 bytes. 0 or 1.
  virtual int GetSocketAddress(char* pszAddress) = 0;
  virtual int GetPeerAddress(char* pszAddress) = 0;
  virtual ~ICommandSession() = default;
  virtual ICommandSession* GetObject() = 0;
};

}  // namespace NWCommunicationEngine
