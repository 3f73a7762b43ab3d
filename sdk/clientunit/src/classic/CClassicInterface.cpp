/*
 * Turns handle-based calls into work on one client and its service objects. A user handle is the
 * client's index plus kHandleBase; a service handle is an entry of the shared resource table plus
 * the same base, and that entry records the kind of service, the client and the slot in the
 * client's table for that kind. UserLogin comes first, a Connect call then opens a service, the
 * calls that set callbacks, control, read or write find its object through the handle, and the
 * Disconnect call frees slot and entry. One-shot commands go straight through the client's command
 * session.
 */
#include "CClassicInterface.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cstring>

#include "CAlarmSubscribeRequest.h"
#include "CClassicRecordConversion.h"
#include "CClassicServiceLookup.h"
#include "CClientManagerClassic.h"
#include "CGlobalObject.h"
#include "CQueryMediaPortReply.h"
#include "CRemoteCommandStringReply.h"
#include "CRemoteGetDeviceConfig.h"
#include "CRemotePtzControl.h"
#include "CRemoteSetDeviceConfig.h"
#include "ClassicTime.h"
#include "SdkLog.h"
#include "SystemPlatform.h"
#include "TClassicByteRequest.h"
#include "TClassicEmptyPacket.h"
#include "TClassicRemoteRequest.h"
#include "TClassicResultPacket.h"

namespace ApplicationLayer {

namespace {

constexpr const char* kUserLoginName = "ApplicationLayer::CClassicInterface::UserLogin";
constexpr const char* kUserLogoutName = "ApplicationLayer::CClassicInterface::UserLogout";

// A text field of the caller's record, cut to the field and terminated: the record need not
// hold a terminator.
template <std::size_t N>
void CopyField(char (&acTarget)[N], const char* pSource, std::size_t sourceSize) {
  // The length stops at the size of the source field, so nothing is read past it, and at N - 1,
  // which leaves room for the zero. With N = 4 and a source field of 6 bytes holding "abcdef", the
  // length is 3 and the target becomes "abc" and a zero.
  const std::size_t length = strnlen(pSource, sourceSize < N ? sourceSize : N - 1);
  std::memcpy(acTarget, pSource, length);
  // Clears the whole tail, not just one byte; the length is at most N - 1, so at least one zero is
  // written.
  std::memset(acTarget + length, 0, N - length);
}

// The failure line with the entry point's own name.
#define CLASSIC_FAIL(name) SDK_LOG_WORD_AS("ApplicationLayer::CClassicInterface::" name, "Failed")

// The client of a user handle; null (logged) for a handle below 512 or a free slot.
CClientClassic* FindClient(uint32_t hUser) {
  CClientClassic* pClient = nullptr;
  // The range test has to come first: for a handle below the base the subtraction would wrap to a
  // huge index. Handle 514 gives index 2.
  if (hUser < CClassicInterface::kHandleBase ||
      CGlobalObject::Instance().ClientManagerClassic().Client(
          hUser - CClassicInterface::kHandleBase, pClient) != 0) {
    return nullptr;
  }
  return pClient;
}

// The object of a resource handle of that kind in its client's table: 0; 3 for an unknown handle
// or one of another kind, or no client; 6 no object in the slot (a slot freed meanwhile).
template <typename TTable, typename TObject>
int FindService(uint32_t hStream, uint32_t dwKind, TTable& (CClientClassic::*pfnTable)(),
                CClientClassic*& pClient, TObject*& pObject, tagMediaResource& stEntry) {
  pObject = nullptr;
  // The kind is checked before the slot is used. Slot numbers repeat from one service table to the
  // next, so a handle of another kind would otherwise reach an unrelated object that happens to
  // sit in the same slot.
  if (FindClassicResource(hStream, dwKind, stEntry, pClient) != 0) return 3;
  if (((*pClient).*pfnTable)().Get(stEntry.m_dwSessionIndex, pObject) != 0) return 6;
  return 0;
}

// Using an open service: fnUse(object, client) for a resource handle of that kind, its result.
// Otherwise the failure line and iUnknown for an unknown handle or one of another kind, 1 for a
// slot without its object.
template <typename TTable, typename TUse>
int UseService(const char* pszName, uint32_t hStream, uint32_t dwKind,
               TTable& (CClientClassic::*pfnTable)(), int iUnknown, TUse&& fnUse) {
  CClientClassic* pClient = nullptr;
  tagMediaResource stEntry{};
  // The expression inside decltype is not evaluated, so the null pClient is not dereferenced; it
  // just names the pointer type that this table's At returns.
  decltype(((*pClient).*pfnTable)().At(0)) pObject = nullptr;
  const int iFound = FindService(hStream, dwKind, pfnTable, pClient, pObject, stEntry);
  if (iFound != 0) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    // Callers differ only in what an unknown handle gives: those that set a callback and
    // HistoryStreamSetSpeed pass 1, while the control, next and write calls pass 3. The 6 of an
    // empty slot becomes 1 for all of them.
    return iFound == 3 ? iUnknown : 1;
  }
  return fnUse(*pObject, *pClient);
}

// A resource entry for a service slot of a client: 0 with the handle (entry + 512); 1 when the
// table is full.
int OpenEntry(CClientClassic& cClient, uint32_t dwKind, uint32_t dwSlot, uint32_t& hStream) {
  tagMediaResource stRecord{};
  stRecord.m_dwKind = dwKind;
  // Word 1 of a classic entry is the client's slot.
  stRecord.m_dwUserHandle = cClient.GetIndex();
  stRecord.m_dwSessionIndex = dwSlot;
  uint32_t dwEntry = 0;
  // The shared table comes first because the client's own list is keyed by the entry number it
  // hands out. When it fails, nothing has been added to the client and there is nothing to undo.
  // Entry 3 becomes handle 515.
  if (CGlobalObject::Instance().ClassicMediaResources().CreateMedia(dwEntry, stRecord) != 0)
    return 1;
  cClient.AddMediaResource(dwEntry, stRecord);
  hStream = dwEntry + CClassicInterface::kHandleBase;
  return 0;
}

// Undoes OpenEntry in both places, the client's list and the shared table. A null client skips the
// first, so the shared entry is released even when its client is gone. The handle must be at least
// kHandleBase, or the subtraction wraps.
void CloseEntry(CClientClassic* pClient, uint32_t hStream) {
  const uint32_t dwEntry = hStream - CClassicInterface::kHandleBase;
  if (pClient != nullptr) pClient->DelMediaResource(dwEntry);
  if (CGlobalObject::Instance().ClassicMediaResources().DestroyMedia(dwEntry) != 0)
    SDK_LOG_FAILED();
}

// Opening a service: the caller's record (4 without one), the client, a slot of its table, the
// slot's object, the resource entry, then fnConnect(object, client, handle) (the upload: fnConnect
// first, then the entry). 0 with the handle; the failures of the class comment; fnConnect's result,
// with slot and entry freed.
template <bool bConnectFirst = false, typename TTable, typename TRecord, typename TConnect>
int OpenService(const char* pszName, uint32_t hUser, uint32_t dwKind,
                TTable& (CClientClassic::*pfnTable)(), const TRecord* pRecord, TConnect&& fnConnect,
                int32_t& hOut) {
  // The checks that need no clean-up stand before Create; from there on, each failing exit has to
  // give the slot back.
  if (pRecord == nullptr) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 4;
  }
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 3;
  }
  TTable& cTable = ((*pClient).*pfnTable)();
  uint32_t dwSlot = 0;
  // A failed Create and a failed OpenEntry both give 8, so the caller cannot tell the client's
  // table from the shared one.
  if (cTable.Create(dwSlot) != 0) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 8;
  }
  auto* pObject = cTable.At(dwSlot);
  if (pObject == nullptr || !cTable.IsUsed(dwSlot)) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    cTable.Destroy(dwSlot);
    return 6;
  }
  uint32_t hStream = 0;
  // The order decides what the object can know while it connects. Normally the entry exists first
  // and fnConnect receives the real handle, which it can store in the object before connecting.
  // With bConnectFirst it receives 0, and the handle is stored only after both the connection and
  // the entry have succeeded.
  if constexpr (bConnectFirst) {
    if (int iResult = fnConnect(*pObject, *pClient, 0u)) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      cTable.Destroy(dwSlot);
      return iResult;
    }
    if (OpenEntry(*pClient, dwKind, dwSlot, hStream) != 0) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      // The connection is already up at this point, so it is taken down before the slot is freed.
      // On the other path a failed entry comes before anything was connected, and freeing the slot
      // is enough.
      pObject->Disconnect(pClient);
      cTable.Destroy(dwSlot);
      return 8;
    }
    pObject->SetHandle(hStream);
  } else {
    if (OpenEntry(*pClient, dwKind, dwSlot, hStream) != 0) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      cTable.Destroy(dwSlot);
      return 8;
    }
    if (int iResult = fnConnect(*pObject, *pClient, hStream)) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      // Undone in reverse order, entry before slot, so that the handle does not go on naming a
      // slot that has been given back.
      CloseEntry(pClient, hStream);
      cTable.Destroy(dwSlot);
      return iResult;
    }
  }
  // Written on success alone: after a failure the caller's variable keeps its old value.
  hOut = static_cast<int32_t>(hStream);
  return 0;
}

// Closing a service: 3 for an unknown handle or one of another kind; otherwise fnDisconnect's
// result when the object is there (slot and entry freed in every case).
template <typename TTable, typename TDisconnect>
int CloseService(const char* pszName, uint32_t hStream, uint32_t dwKind,
                 TTable& (CClientClassic::*pfnTable)(), TDisconnect&& fnDisconnect) {
  CClientClassic* pClient = nullptr;
  tagMediaResource stEntry{};
  const int iFound = FindClassicResource(hStream, dwKind, stEntry, pClient);
  // Result 1 is the refusal, and nothing is freed for it. Any other result goes on to the clean-up
  // below, which also copes with a null client, so the entry does not stay taken.
  if (iFound == 1) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 3;
  }
  int iResult = 0;
  if (pClient != nullptr) {
    TTable& cTable = ((*pClient).*pfnTable)();
    decltype(cTable.At(0)) pObject = nullptr;
    // A slot without its object is logged but still counts as closed: iResult stays 0.
    if (cTable.Get(stEntry.m_dwSessionIndex, pObject) == 0) {
      iResult = fnDisconnect(*pObject, *pClient);
      if (iResult != 0) SDK_LOG_WORD_AS(pszName, "Failed");
      // The slot is freed whatever fnDisconnect returned, and the entry follows below. A non-zero
      // result therefore tells how the disconnect went; it does not mean that the handle can still
      // be used or closed again.
      cTable.Destroy(stEntry.m_dwSessionIndex);
    } else {
      SDK_LOG_WORD_AS(pszName, "Failed");
    }
  } else {
    SDK_LOG_WORD_AS(pszName, "Failed");
  }
  CloseEntry(pClient, hStream);
  return iResult;
}

// A remote command with its string answer. 0 for a good answer; 1 for another answer; the
// session's result.
int CallRemote(CClientClassic& cClient, NWCommunicationEngine::IBinaryPacketBase& request,
               uint8_t bySubCommand, CmdPacket::CRemoteCommandStringReply& reply) {
  // The answer is examined only after the session has reported 0, and it is checked against the
  // sub-command that was sent. A session failure is passed on with its own number, so a 1 from
  // here can have either source.
  if (int iResult = cClient.GetCommandClient().Call(&request, &reply)) return iResult;
  return reply.IsGoodAnswer(bySubCommand) ? 0 : 1;
}

// Shared by the alarm input and alarm output queries: TRequest supplies both the packet and the
// sub-command its answer is checked against. The failure line carries the name the caller passes,
// not this function's.
template <typename TRequest>
int AlarmStateGet(const char* pszName, uint32_t hUser, uint32_t* pdwFirst, uint32_t* pdwSecond) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 3;
  }
  TRequest request;
  CmdPacket::CRemoteCommandStringReply reply;
  if (int iResult = CallRemote(*pClient, request, TRequest::kSubCommand, reply)) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return iResult;
  }
  // The pointers are examined after the exchange, so a call with a null one still sends its
  // request and then gives 6. Neither word is written unless both pointers are there.
  if (pdwFirst == nullptr || pdwSecond == nullptr) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 6;
  }
  *pdwFirst = reply.StateWord(0);
  *pdwSecond = reply.StateWord(1);
  return 0;
}

}  // namespace

// Logs in by fixed steps: take a client slot, start the client, ask the device for its media port,
// then send user name and password over the same session. The handle is written once all of this
// has succeeded, and a failure after Create gives the slot back.
int CClassicInterface::UserLogin(const UserLoginPara* pPara, int32_t& hUser) {
  if (pPara == nullptr) {
    SDK_LOG_WORD_AS(kUserLoginName, "Failed");
    return CLIENT_RESULT_BAD_ARGUMENT;
  }
  CClientManagerClassic& cManager = CGlobalObject::Instance().ClientManagerClassic();
  uint32_t dwIndex = 0;
  if (cManager.Create(dwIndex) != 0) return CLIENT_RESULT_FAILED;
  CClientClassic* pClient = nullptr;
  if (cManager.Client(dwIndex, pClient) != 0 || pClient == nullptr) {
    cManager.Destroy(dwIndex);
    SDK_LOG_WORD_AS(kUserLoginName, "Failed");
    return CLIENT_RESULT_NO_CLIENT;
  }
  // Meant for the steps after a successful Start: the client is stopped first and its slot
  // released second, because a released slot can be taken by another login.
  auto fail = [&](int iResult) {
    SDK_LOG_WORD_AS(kUserLoginName, "Failed");
    pClient->Stop();
    cManager.Destroy(dwIndex);
    return iResult;
  };
  // A slot's event table would otherwise hand the previous user's callbacks to this login.
  pClient->ResetEventTable();
  // Set twice in this method. The first time it holds the address and command port that Start
  // needs, with the media port still 0; the second time the port the device has named is added.
  tagServerInformation stInformation{};
  CopyField(stInformation.m_acServerAddress, pPara->ServerIP, sizeof pPara->ServerIP);
  stInformation.m_dwCommandPort = pPara->CommandPort;
  pClient->SetServerInformation(stInformation);
  if (int iResult = pClient->Start(dwIndex)) {
    cManager.Destroy(dwIndex);
    SDK_LOG_WORD_AS(kUserLoginName, "Failed");
    return iResult;
  }
  NWCommunicationEngine::IBinaryCommandSession* pSession = nullptr;
  if (pClient->GetCommandClient().GetSession(pSession) != 0 || pSession == nullptr) {
    return fail(CLIENT_RESULT_NO_CLIENT);
  }
  NWRemoteCommand::CQueryMediaPortRequest request;
  NWRemoteCommand::CQueryMediaPortReply reply;
  if (int iResult = pSession->Call(&request, &reply)) return fail(iResult);
  // The answer's result byte is not examined: some devices answer 0 with a valid port.
  stInformation.m_dwTcpMediaPort = reply.m_wMediaPort;
  pClient->SetServerInformation(stInformation);
  // The notices find their client through it.
  pSession->SetUserValue(static_cast<int32_t>(dwIndex));
  // One byte longer than the record's field, so a text that fills its field is not cut: an 8-byte
  // field without a terminator gives 8 characters and the zero in the ninth byte.
  char acUserName[sizeof pPara->UName + 1];
  char acPassword[sizeof pPara->UPass + 1];
  CopyField(acUserName, pPara->UName, sizeof pPara->UName);
  CopyField(acPassword, pPara->UPass, sizeof pPara->UPass);
  const int iLogin = pClient->GetUser().Login(pSession, acUserName, acPassword);
  // The local copy is wiped before the result is looked at, so this happens on success and failure
  // alike. A plain memset could be dropped by the optimizer, since the buffer is not read again;
  // OPENSSL_cleanse is not.
  OPENSSL_cleanse(acPassword, sizeof acPassword);
  if (iLogin != 0) return fail(iLogin);
  hUser = static_cast<int32_t>(dwIndex + kHandleBase);
  return CLIENT_RESULT_SUCCESS;
}

// Once the handle has been found, the result is success. A failure of logout, stop or destroy is
// only logged and does not keep the next step from running, so a device that no longer answers
// cannot hold the slot.
int CClassicInterface::UserLogout(int32_t hUser) {
  CClientManagerClassic& cManager = CGlobalObject::Instance().ClientManagerClassic();
  CClientClassic* pClient = nullptr;
  // For a handle below the base this wraps, but the value is then not used: the condition below
  // tests the range first.
  const uint32_t dwIndex = static_cast<uint32_t>(hUser) - kHandleBase;
  if (static_cast<uint32_t>(hUser) < kHandleBase || cManager.Client(dwIndex, pClient) != 0 ||
      pClient == nullptr) {
    SDK_LOG_WORD_AS(kUserLogoutName, "Failed");
    return CLIENT_RESULT_NO_CLIENT;
  }
  // The logout request would wait behind a request under way that the device leaves unanswered
  // (a stream recovery's): that request is given up first.
  pClient->GetCommandClient().AbortCalls();
  if (pClient->GetUser().Logout(pClient->IsNotRunning() == 0) != 0) SdkLog("Logout failed\n");
  if (pClient->Stop() != 0) SdkLog("Client Stop failed\n");
  if (cManager.Destroy(dwIndex) != 0) SdkLog("ClientManager Destroy failed\n");
  return CLIENT_RESULT_SUCCESS;
}

int CClassicInterface::ClientAlarmSubscribe(uint32_t hUser, uint32_t dwMask,
                                            EventCallBack pfnCallBack, void* pUser) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientAlarmSubscribe");
    return 3;
  }
  bool bBitFailed = false;
  // Each set bit of the mask is one event number: 0x5 subscribes events 0 and 2. A bit that fails
  // stops neither the other bits nor the request to the device, but it turns the final result into
  // 1.
  for (uint32_t dwBit = 0; dwBit < 32; ++dwBit) {
    if ((dwMask & (1u << dwBit)) != 0 && pClient->EventSubscribe(dwBit, pfnCallBack, pUser) != 0)
      bBitFailed = true;
  }
  CmdPacket::CAlarmSubscribeRequest request;
  // The packet field has 32 bits, so on a 64-bit platform the device is sent the low half of the
  // pointer. The subscriptions above were given the whole pointer.
  request.m_dwUserValue = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pUser));
  CmdPacket::CAlarmSubscribeReply reply;
  if (int iResult = pClient->GetCommandClient().Call(&request, &reply)) {
    CLASSIC_FAIL("ClientAlarmSubscribe");
    return iResult;
  }
  // Any non-zero result byte counts as the device's consent; it still needs all the local
  // subscriptions to have worked.
  return reply.m_byResult != 0 && !bBitFailed ? 0 : 1;
}

int CClassicInterface::ClientAlarmUnSubscribe(uint32_t hUser) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientAlarmUnSubscribe");
    return 3;
  }
  pClient->EventUnsubscribe(0);
  CmdPacket::CAlarmUnSubscribeRequest request;
  CmdPacket::CAlarmUnSubscribeReply reply;
  if (int iResult = pClient->GetCommandClient().Call(&request, &reply)) {
    CLASSIC_FAIL("ClientAlarmUnSubscribe");
    return iResult;
  }
  return reply.m_byResult != 0 ? 0 : 1;
}

int CClassicInterface::ClientDeviceReboot(uint32_t hUser) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientDeviceReboot");
    return 3;
  }
  CmdPacket::CDeviceRebootRequest request;
  // No answer packet is passed, unlike in the other commands: the result is that of Reply itself,
  // and no failure line is written for it here.
  return pClient->GetCommandClient().Reply(&request);
}

int CClassicInterface::ClientForceIFrame(uint32_t hUser, uint32_t dwChannel) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientForceIFrame");
    return 3;
  }
  CmdPacket::CRemoteForceIFrameRequest request;
  // The packet carries one byte, so just the low eight bits are sent: 257 goes out as 1.
  request.m_byValue = static_cast<uint8_t>(dwChannel & 0xFF);
  CmdPacket::CRemoteForceIFrameReply reply;
  if (int iResult = pClient->GetCommandClient().Call(&request, &reply)) {
    CLASSIC_FAIL("ClientForceIFrame");
    return iResult;
  }
  // Exactly 1 is required here, whereas the alarm subscription takes any non-zero byte.
  return reply.m_byResult == 1 ? 0 : 1;
}

int CClassicInterface::ClientPTZControl(uint32_t hUser, const uint32_t (&adwValues)[6]) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientPTZControl");
    return 3;
  }
  CmdPacket::CRemotePtzControl request;
  // The first value travels in the packet's header and the rest in its body, so body value 0 is
  // adwValues[1]. With six values in the array, kValueCount may be at most 5, or the loop would
  // read past the end.
  request.m_stHeader.m_dwParameter = adwValues[0];
  for (uint32_t i = 0; i < CmdPacket::CRemotePtzControl::kValueCount; ++i)
    request.m_adwValues[i] = adwValues[i + 1];
  CmdPacket::CRemoteCommandStringReply reply;
  const int iResult =
      CallRemote(*pClient, request, CmdPacket::CRemotePtzControl::kSubCommand, reply);
  if (iResult != 0) CLASSIC_FAIL("ClientPTZControl");
  return iResult;
}

int CClassicInterface::ClientRecordControl(uint32_t hUser, uint32_t dwChannel, uint32_t dwType) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientRecordControl");
    return 3;
  }
  CmdPacket::CRemoteCommandStringReply reply;
  int iResult = 0;
  // Type 0 starts a recording and type 2 stops it. Each branch checks the answer against its own
  // request's sub-command, so the two cannot share one CallRemote line.
  if (dwType == 0) {
    CmdPacket::CRemoteRecordStartRequest request(dwChannel);
    iResult =
        CallRemote(*pClient, request, CmdPacket::CRemoteRecordStartRequest::kSubCommand, reply);
  } else if (dwType == 2) {
    CmdPacket::CRemoteRecordStopRequest request(dwChannel);
    iResult =
        CallRemote(*pClient, request, CmdPacket::CRemoteRecordStopRequest::kSubCommand, reply);
  } else {
    // A type that asks for nothing is no success: it is refused and nothing is sent.
    CLASSIC_FAIL("ClientRecordControl");
    return 4;
  }
  if (iResult != 0) CLASSIC_FAIL("ClientRecordControl");
  return iResult;
}

int CClassicInterface::ClientAlarmInStateGet(uint32_t hUser, uint32_t* pdwFirst,
                                             uint32_t* pdwSecond) {
  // Differs from the alarm output query below in the request type and the logged name; handle
  // check, exchange and results are those of AlarmStateGet.
  return AlarmStateGet<CmdPacket::CRemoteAlarmInStateGet>(
      "ApplicationLayer::CClassicInterface::ClientAlarmInStateGet", hUser, pdwFirst, pdwSecond);
}

int CClassicInterface::ClientAlarmOutStateGet(uint32_t hUser, uint32_t* pdwFirst,
                                              uint32_t* pdwSecond) {
  return AlarmStateGet<CmdPacket::CRemoteAlarmOutStateGet>(
      "ApplicationLayer::CClassicInterface::ClientAlarmOutStateGet", hUser, pdwFirst, pdwSecond);
}

int CClassicInterface::ClientGetDeviceConfig(uint32_t hUser, uint8_t* pbyBuffer,
                                             uint32_t dwCapacity, uint32_t dwCommand,
                                             uint32_t dwAssist, uint32_t* pdwLength) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientGetDeviceConfig");
    return 3;
  }
  // The sub-command field holds one byte: a larger id cannot be asked for.
  if (dwCommand > kMaxConfigCommand) {
    CLASSIC_FAIL("ClientGetDeviceConfig");
    return 1;
  }
  // The cast loses nothing after the check above. The command id is itself the sub-command, so the
  // answer is checked against the same number.
  CmdPacket::CRemoteGetDeviceConfig request(static_cast<uint8_t>(dwCommand), dwAssist);
  CmdPacket::CRemoteCommandStringReply reply;
  if (int iResult = CallRemote(*pClient, request, static_cast<uint8_t>(dwCommand), reply)) {
    CLASSIC_FAIL("ClientGetDeviceConfig");
    return iResult;
  }
  // Tested after the exchange, so a null pointer gives 6 only once the device has answered well;
  // an earlier failure takes precedence.
  if (pbyBuffer == nullptr || pdwLength == nullptr) {
    CLASSIC_FAIL("ClientGetDeviceConfig");
    return 6;
  }
  // The copy is bounded by the caller's buffer; a longer answer is refused with 4.
  if (reply.m_dwPayloadLength > dwCapacity) {
    CLASSIC_FAIL("ClientGetDeviceConfig");
    return 4;
  }
  // An empty answer is a success with length 0. The copy is skipped for it, because the data
  // pointer of an empty vector may be null and memcpy must not be given a null pointer.
  if (reply.m_dwPayloadLength > 0)
    std::memcpy(pbyBuffer, reply.m_vecPayload.data(), reply.m_dwPayloadLength);
  *pdwLength = reply.m_dwPayloadLength;
  return 0;
}

int CClassicInterface::ClientSetDeviceConfig(uint32_t hUser, const uint8_t* pbyData,
                                             uint32_t dwCommand, uint32_t dwAssist,
                                             uint32_t dwLength) {
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("ClientSetDeviceConfig");
    return 3;
  }
  // Built from the low byte before the range is tested. An id above kMaxConfigCommand then ends in
  // 1 below without being sent, and the short circuit keeps SetPayload from running for it.
  CmdPacket::CRemoteSetDeviceConfig request(static_cast<uint8_t>(dwCommand & 0xFF), dwAssist);
  if (dwCommand > kMaxConfigCommand || request.SetPayload(pbyData, dwLength) != 0) {
    CLASSIC_FAIL("ClientSetDeviceConfig");
    return 1;
  }
  CmdPacket::CRemoteCommandStringReply reply;
  const int iResult = CallRemote(*pClient, request, static_cast<uint8_t>(dwCommand), reply);
  if (iResult != 0) CLASSIC_FAIL("ClientSetDeviceConfig");
  return iResult;
}

int CClassicInterface::RealStreamConnect(uint32_t hUser, int32_t& hStream,
                                         const StreamConnectPara* pPara) {
  return OpenService(
      "ApplicationLayer::CClassicInterface::RealStreamConnect", hUser, eMediaResourceRealStream,
      &CClientClassic::GetRealStreamManager, pPara,
      [pPara](CRealStreamClassic& cStream, CClientClassic& cClient, uint32_t hNew) {
        // The object has its handle before Connect runs, so whatever Connect sets going can
        // already use it. The download, the transparent channel and the voice stream keep the same
        // order.
        cStream.SetStreamHandle(hNew);
        return cStream.Connect(&cClient, pPara);
      },
      hStream);
}

int CClassicInterface::RealStreamDisconnect(uint32_t hStream) {
  // A known handle gives 0 here even when the device refuses; an unknown one gives 3 from
  // CloseService.
  return CloseService("ApplicationLayer::CClassicInterface::RealStreamDisconnect", hStream,
                      eMediaResourceRealStream, &CClientClassic::GetRealStreamManager,
                      [](CRealStreamClassic& cStream, CClientClassic& cClient) {
                        // Only logged: the handle is closed whatever the device answered.
                        if (cStream.Disconnect(&cClient, true) != 0) SDK_LOG_FAILED();
                        return 0;
                      });
}

int CClassicInterface::StreamMediaCB(void* pUser, uint32_t hStream,
                                     StreamMediaCallBack pfnCallBack) {
  CClientClassic* pClient = nullptr;
  tagMediaResource stEntry{};
  CRealStreamClassic* pLive = nullptr;
  // The handle is tried as a live stream first and as a playback second; the kind in its entry
  // lets at most one of them match. Any other handle, a voice stream's for instance, ends in 1
  // like an unknown one.
  if (FindService(hStream, eMediaResourceRealStream, &CClientClassic::GetRealStreamManager, pClient,
                  pLive, stEntry) == 0) {
    pLive->SetFrameCallBack(pfnCallBack, pUser);
    return 0;
  }
  CHistoryStreamClassic* pPlayback = nullptr;
  if (FindService(hStream, eMediaResourceHistoryStream, &CClientClassic::GetHistoryStreamManager,
                  pClient, pPlayback, stEntry) == 0) {
    pPlayback->SetFrameCallBack(pfnCallBack, pUser);
    return 0;
  }
  CLASSIC_FAIL("StreamMediaCB");
  return 1;
}

int CClassicInterface::StreamMediaControl(uint32_t hStream, uint32_t dwControl) {
  CClientClassic* pClient = nullptr;
  tagMediaResource stEntry{};
  // Live and voice handles are answered from the shared entry alone: neither client nor object is
  // looked up, and dwControl is not examined. The base is tested before the subtraction, which
  // would wrap otherwise.
  if (hStream >= kHandleBase) {
    CMediaResourceManager& cTable = CGlobalObject::Instance().ClassicMediaResources();
    const uint32_t dwEntry = hStream - kHandleBase;
    if (cTable.IsInUse(dwEntry) && cTable.GetMediaResource(dwEntry, stEntry) == 0 &&
        (stEntry.m_dwKind == eMediaResourceRealStream ||
         stEntry.m_dwKind == eMediaResourceVoiceStream)) {
      // Both deliver from their connect on.
      return 0;
    }
  }
  CHistoryStreamClassic* pPlayback = nullptr;
  if (FindService(hStream, eMediaResourceHistoryStream, &CClientClassic::GetHistoryStreamManager,
                  pClient, pPlayback, stEntry) != 0) {
    CLASSIC_FAIL("StreamMediaControl");
    return 1;
  }
  // The playback's own result goes back unchanged and without a failure line. The second argument
  // is 0 here; HistoryStreamSetSpeed is the call that fills it.
  return pPlayback->control(dwControl, 0);
}

int CClassicInterface::FileDownloadConnect(int32_t& hStream, uint32_t hUser,
                                           const FileDownloadPara* pPara) {
  // FileDownloadControl is what calls Start, so a callback can be set with FileDownloadCB between
  // this call and that one.
  return OpenService(
      "ApplicationLayer::CClassicInterface::FileDownloadConnect", hUser, eMediaResourceFileDownload,
      &CClientClassic::GetFileDownloadManager, pPara,
      [pPara](NWFileDownload::CFileDownloadClassic& cDownload, CClientClassic& cClient,
              uint32_t hNew) {
        cDownload.SetHandle(hNew);
        return cDownload.Connect(&cClient, pPara);
      },
      hStream);
}

int CClassicInterface::FileDownloadCB(uint32_t hStream, FileDownloadCallBack pfnCallBack,
                                      void* pUser) {
  // The lambda may capture by reference because UseService calls it before returning and does not
  // keep it. The same holds for the other calls made through UseService.
  return UseService("ApplicationLayer::CClassicInterface::FileDownloadCB", hStream,
                    eMediaResourceFileDownload, &CClientClassic::GetFileDownloadManager, 1,
                    [&](NWFileDownload::CFileDownloadClassic& cObject, CClientClassic&) {
                      cObject.SetCallBack(pfnCallBack, pUser);
                      return 0;
                    });
}

int CClassicInterface::FileDownloadControl(uint32_t hStream) {
  // Gives 3 for an unknown handle, 1 for a slot without its object, otherwise the result of Start.
  // As Start may itself return either number, the result alone does not tell the cases apart.
  return UseService("ApplicationLayer::CClassicInterface::FileDownloadControl", hStream,
                    eMediaResourceFileDownload, &CClientClassic::GetFileDownloadManager, 3,
                    [&](NWFileDownload::CFileDownloadClassic& cObject, CClientClassic&) {
                      return cObject.Start();
                    });
}

int CClassicInterface::FileDownloadDisconnect(uint32_t hStream) {
  // Unlike with a live stream, the result of Disconnect reaches the caller; slot and entry are
  // freed all the same.
  return CloseService("ApplicationLayer::CClassicInterface::FileDownloadDisconnect", hStream,
                      eMediaResourceFileDownload, &CClientClassic::GetFileDownloadManager,
                      [](NWFileDownload::CFileDownloadClassic& cDownload, CClientClassic& cClient) {
                        return cDownload.Disconnect(&cClient);
                      });
}

int CClassicInterface::FileUploadConnect(const FileUploadPara* pPara, uint32_t hUser,
                                         int32_t& hStream) {
  // The one service opened with its connection first. The lambda ignores its handle argument,
  // which is 0 at that moment, and OpenService calls SetHandle afterwards; code that runs during
  // Connect cannot count on the new handle.
  return OpenService<true>(
      "ApplicationLayer::CClassicInterface::FileUploadConnect", hUser, eMediaResourceFileUpload,
      &CClientClassic::GetFileUploadManager, pPara,
      [pPara](NWFileUpload::CFileUploadClassic& cUpload, CClientClassic& cClient, uint32_t) {
        return cUpload.Connect(&cClient, pPara);
      },
      hStream);
}

int CClassicInterface::FileUploadCB(uint32_t hStream, void* pUser, FileUploadCallBack pfnCallBack) {
  // The user pointer comes before the callback in this call's parameters, the other way round from
  // FileDownloadCB; SetCallBack takes the callback first in both.
  return UseService("ApplicationLayer::CClassicInterface::FileUploadCB", hStream,
                    eMediaResourceFileUpload, &CClientClassic::GetFileUploadManager, 1,
                    [&](NWFileUpload::CFileUploadClassic& cObject, CClientClassic&) {
                      cObject.SetCallBack(pfnCallBack, pUser);
                      return 0;
                    });
}

int CClassicInterface::FileUploadControl(uint32_t dwControl, uint32_t hStream) {
  return UseService("ApplicationLayer::CClassicInterface::FileUploadControl", hStream,
                    eMediaResourceFileUpload, &CClientClassic::GetFileUploadManager, 3,
                    [&](NWFileUpload::CFileUploadClassic& cObject, CClientClassic&) {
                      // 1 starts the upload and 2 calls StopNotice. Any other value does nothing
                      // and gives 0, provided the handle is good.
                      if (dwControl == 1) return cObject.Start();
                      if (dwControl == 2) return cObject.StopNotice();
                      return 0;
                    });
}

int CClassicInterface::FileUploadDisconnect(uint32_t hStream) {
  return CloseService("ApplicationLayer::CClassicInterface::FileUploadDisconnect", hStream,
                      eMediaResourceFileUpload, &CClientClassic::GetFileUploadManager,
                      [](NWFileUpload::CFileUploadClassic& cUpload, CClientClassic& cClient) {
                        return cUpload.Disconnect(&cClient);
                      });
}

int CClassicInterface::LogQueryConnect(int32_t& hQuery, uint32_t hUser, const LogQueryPara* pPara) {
  // The handle is not passed to the object; results are fetched one at a time through
  // LogQueryNext.
  return OpenService(
      "ApplicationLayer::CClassicInterface::LogQueryConnect", hUser, eMediaResourceLogQuery,
      &CClientClassic::GetLogQueryManager, pPara,
      [pPara](NWLogQuery::CLogQueryClassic& cQuery, CClientClassic& cClient, uint32_t) {
        return cQuery.Connect(&cClient, pPara);
      },
      hQuery);
}

int CClassicInterface::LogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry) {
  // Tested before the handle, so a null pointer gives 4 even when the handle is unknown too.
  if (pEntry == nullptr) {
    CLASSIC_FAIL("LogQueryNext");
    return 4;
  }
  return UseService("ApplicationLayer::CClassicInterface::LogQueryNext", hQuery,
                    eMediaResourceLogQuery, &CClientClassic::GetLogQueryManager, 3,
                    [&](NWLogQuery::CLogQueryClassic& cObject, CClientClassic&) {
                      CPagedQueryClassic::Record vecRecord;
                      const int iResult = cObject.GetNext(vecRecord);
                      // The conversion runs after a failed GetNext as well, with an empty record,
                      // so the caller's entry does not keep the previous call's record. The result
                      // of GetNext itself is returned unchanged.
                      CClassicRecordConversion::ToLogEntry(
                          iResult == 0 ? vecRecord : CPagedQueryClassic::Record{}, *pEntry);
                      return iResult;
                    });
}

int CClassicInterface::LogQueryDisconnect(uint32_t hQuery) {
  return CloseService("ApplicationLayer::CClassicInterface::LogQueryDisconnect", hQuery,
                      eMediaResourceLogQuery, &CClientClassic::GetLogQueryManager,
                      [](NWLogQuery::CLogQueryClassic& cQuery, CClientClassic& cClient) {
                        return cQuery.Disconnect(&cClient);
                      });
}

int CClassicInterface::TransparentChannelConnect(const TransparentChannelPara* pPara,
                                                 uint32_t hUser, int32_t& hChannel) {
  return OpenService(
      "ApplicationLayer::CClassicInterface::TransparentChannelConnect", hUser,
      eMediaResourceTransparentChannel, &CClientClassic::GetTransparentChannelManager, pPara,
      [pPara](NWTransparentChannel::CTransparentChannelClassic& cChannel, CClientClassic& cClient,
              uint32_t hNew) {
        cChannel.SetHandle(hNew);
        return cChannel.Connect(&cClient, pPara);
      },
      hChannel);
}

int CClassicInterface::TransparentChannelWrite(uint32_t hChannel, const MediaDataBlock* pData) {
  // Send receives pData as it came, null included, and its result goes to the caller as it is; the
  // voice write below filters its own.
  return UseService("ApplicationLayer::CClassicInterface::TransparentChannelWrite", hChannel,
                    eMediaResourceTransparentChannel, &CClientClassic::GetTransparentChannelManager,
                    3,
                    [&](NWTransparentChannel::CTransparentChannelClassic& cObject,
                        CClientClassic&) { return cObject.Send(pData); });
}

int CClassicInterface::TransparentChannelCB(uint32_t hChannel,
                                            TransparentChannelCallBack pfnCallBack, void* pUser) {
  return UseService(
      "ApplicationLayer::CClassicInterface::TransparentChannelCB", hChannel,
      eMediaResourceTransparentChannel, &CClientClassic::GetTransparentChannelManager, 1,
      [&](NWTransparentChannel::CTransparentChannelClassic& cObject, CClientClassic&) {
        cObject.SetCallBack(pfnCallBack, pUser);
        return 0;
      });
}

int CClassicInterface::TransparentChannelDisconnect(uint32_t hChannel) {
  return CloseService("ApplicationLayer::CClassicInterface::TransparentChannelDisconnect", hChannel,
                      eMediaResourceTransparentChannel,
                      &CClientClassic::GetTransparentChannelManager,
                      [](NWTransparentChannel::CTransparentChannelClassic& cChannel,
                         CClientClassic& cClient) { return cChannel.Disconnect(&cClient); });
}

int CClassicInterface::VoiceStreamConnect(uint32_t hUser, int32_t& hVoice,
                                          const VoiceStreamConnectPara* pPara) {
  return OpenService(
      "ApplicationLayer::CClassicInterface::VoiceStreamConnect", hUser, eMediaResourceVoiceStream,
      &CClientClassic::GetVoiceStreamManager, pPara,
      [pPara](CVoiceStreamClassic& cVoice, CClientClassic& cClient, uint32_t hNew) {
        cVoice.SetHandle(hNew);
        return cVoice.Connect(&cClient, pPara);
      },
      hVoice);
}

int CClassicInterface::VoiceStreamWrite(uint32_t hVoice, const MediaDataBlock* pData) {
  return UseService("ApplicationLayer::CClassicInterface::VoiceStreamWrite", hVoice,
                    eMediaResourceVoiceStream, &CClientClassic::GetVoiceStreamManager, 3,
                    [&](CVoiceStreamClassic& cObject, CClientClassic&) {
                      const int iResult = cObject.Send(pData);
                      // Only 4 and 1 are passed on; any other result of Send, 6 for instance, is
                      // reported as 0.
                      if (iResult == 4 || iResult == 1) return iResult;
                      return 0;
                    });
}

int CClassicInterface::VoiceStreamCB(uint32_t hVoice, void* pUser,
                                     VoiceStreamCallBack pfnCallBack) {
  return UseService("ApplicationLayer::CClassicInterface::VoiceStreamCB", hVoice,
                    eMediaResourceVoiceStream, &CClientClassic::GetVoiceStreamManager, 1,
                    [&](CVoiceStreamClassic& cObject, CClientClassic&) {
                      cObject.SetCallBack(pfnCallBack, pUser);
                      return 0;
                    });
}

int CClassicInterface::VoiceStreamDisconnect(uint32_t hVoice) {
  // As for a live stream, a failed Disconnect is logged and dropped, so closing a known voice
  // handle gives 0.
  return CloseService("ApplicationLayer::CClassicInterface::VoiceStreamDisconnect", hVoice,
                      eMediaResourceVoiceStream, &CClientClassic::GetVoiceStreamManager,
                      [](CVoiceStreamClassic& cVoice, CClientClassic& cClient) {
                        if (cVoice.Disconnect(&cClient, true) != 0) SDK_LOG_FAILED();
                        return 0;
                      });
}

int CClassicInterface::FileQueryConnect(uint32_t hUser, const FileQueryPara* pPara,
                                        int32_t& hQuery) {
  const int iResult = OpenService(
      "ApplicationLayer::CClassicInterface::FileQueryConnect", hUser, eMediaResourceFileQuery,
      &CClientClassic::GetFileQueryManager, pPara,
      [pPara](NWFileQuery::CFileQueryClassic& cQuery, CClientClassic& cClient, uint32_t) {
        return cQuery.Connect(&cClient, pPara);
      },
      hQuery);
  // The query's own failures give 1, its refused time texts 4.
  return iResult == 17 ? 1 : iResult;
}

int CClassicInterface::FileQueryNext(uint32_t hQuery, FileQueryResult* pResult) {
  if (pResult == nullptr) {
    CLASSIC_FAIL("FileQueryNext");
    return 4;
  }
  return UseService("ApplicationLayer::CClassicInterface::FileQueryNext", hQuery,
                    eMediaResourceFileQuery, &CClientClassic::GetFileQueryManager, 3,
                    [&](NWFileQuery::CFileQueryClassic& cObject, CClientClassic&) {
                      CPagedQueryClassic::Record vecRecord;
                      const int iResult = cObject.GetNext(vecRecord);
                      // The record is converted together with the channel kept by the query
                      // object. After a failure an empty record is converted, as in LogQueryNext,
                      // so the old result is replaced.
                      CClassicRecordConversion::ToFileResult(
                          iResult == 0 ? vecRecord : CPagedQueryClassic::Record{},
                          cObject.GetQuery().m_dwChannel, *pResult);
                      return iResult;
                    });
}

int CClassicInterface::HistoryStreamMultiTypeQueryNext(uint32_t hQuery,
                                                       HistoryQueryResult* pResult) {
  if (pResult == nullptr) {
    CLASSIC_FAIL("HistoryStreamMultiTypeQueryNext");
    return 4;
  }
  // Works on the same kind of entry as FileQueryNext, so a handle from FileQueryConnect serves
  // here; only the form of the result differs.
  return UseService("ApplicationLayer::CClassicInterface::HistoryStreamMultiTypeQueryNext", hQuery,
                    eMediaResourceFileQuery, &CClientClassic::GetFileQueryManager, 3,
                    [&](NWFileQuery::CFileQueryClassic& cObject, CClientClassic&) {
                      CPagedQueryClassic::Record vecRecord;
                      // Returns before any conversion, so here the caller's result keeps its old
                      // contents after a failure, unlike in FileQueryNext.
                      if (int iResult = cObject.GetNext(vecRecord)) return iResult;
                      if (CClassicRecordConversion::ToSegmentResult(
                              vecRecord, cObject.GetQuery().m_dwChannel, *pResult) != 0) {
                        CLASSIC_FAIL("HistoryStreamMultiTypeQueryNext");
                        return 1;
                      }
                      return 0;
                    });
}

int CClassicInterface::FileQueryDisconnect(uint32_t hQuery) {
  // The query's own Disconnect result is only logged, whereas LogQueryDisconnect returns it.
  return CloseService("ApplicationLayer::CClassicInterface::FileQueryDisconnect", hQuery,
                      eMediaResourceFileQuery, &CClientClassic::GetFileQueryManager,
                      [](NWFileQuery::CFileQueryClassic& cQuery, CClientClassic& cClient) {
                        if (cQuery.Disconnect(&cClient) != 0) SDK_LOG_FAILED();
                        return 0;
                      });
}

FileQueryPara CClassicInterface::MultiTypeToFileQuery(const HistoryQueryPara& stPara) {
  FileQueryPara stQuery{};
  stQuery.m_dwChannel = stPara.m_dwChannel;
  // The low two bits choose the file type: 1 gives 2, 2 gives 3, neither gives 0. Both together
  // give 5 when no higher bit is set and 0 when one is. So record type 3 becomes 5 and 7 becomes
  // 0, while 5 has low bits 01 and becomes 2: higher bits count only when both low ones are set.
  switch (stPara.m_dwRecordType & 3u) {
    case 1:
      stQuery.m_dwFileType = 2;
      break;
    case 2:
      stQuery.m_dwFileType = 3;
      break;
    case 3:
      stQuery.m_dwFileType = (stPara.m_dwRecordType & ~3u) != 0 ? 0 : 5;
      break;
    default:
      stQuery.m_dwFileType = 0;
      break;
  }
  // The size copied is the target's, so the source fields must be at least that long.
  std::memcpy(stQuery.m_szStartTime, stPara.m_szStartTime, sizeof stQuery.m_szStartTime);
  std::memcpy(stQuery.m_szStopTime, stPara.m_szStopTime, sizeof stQuery.m_szStopTime);
  // The copied text need not hold a terminator, so the last byte is overwritten with one; a text
  // that fills the field loses its last character.
  stQuery.m_szStartTime[sizeof stQuery.m_szStartTime - 1] = '\0';
  stQuery.m_szStopTime[sizeof stQuery.m_szStopTime - 1] = '\0';
  return stQuery;
}

namespace {

// How often the playback set-up asks a query that has nothing yet (100 ms apart) before it gives
// up: a device that never ends its list cannot hold the caller for ever.
constexpr uint32_t kSelectionAttempts = 100;
// The hundredth empty answer in a row gives up, after 99 pauses or about 9.9 s of sleeping. Each
// record that arrives sets the count back to 0, so a list that keeps delivering is bounded by the
// set-up's time limit instead.
constexpr uint32_t kSelectionPauseMs = 100;

// One limit for all clients in the process. It is atomic so that it can be changed while another
// thread is connecting; HistoryStreamConnect reads it once, so a set-up under way keeps the limit
// it began with.
std::atomic<uint32_t> g_dwPlaybackSetUpLimitMs{CClassicInterface::kPlaybackSetUpLimitMs};

// The time left of a set-up that began at dwStartTick and may take dwLimitMs: 0 when it is up.
uint32_t TimeLeft(uint32_t dwStartTick, uint32_t dwLimitMs) {
  // Unsigned subtraction stays right when the tick counter wraps: a start at 0xFFFFFF00 and a
  // reading of 0x100 make 512 ms spent, and of a limit of 600 ms 88 are left.
  const uint32_t dwSpent = System::GetTickCount() - dwStartTick;
  return dwSpent < dwLimitMs ? dwLimitMs - dwSpent : 0;
}

// The files of the query that play a part of the requested period, in the query's order. 0; 1
// when the query fails, a time cannot be read or the device never ends its list. Each page is
// waited for at most the set-up's time left: a device that takes the query and never answers
// ends the set-up when its time is up, not after 100 waits of 5 s.
int SelectFiles(NWFileQuery::CFileQueryClassic& cQuery, CHistoryStreamClassic& cStream,
                const CHistoryStreamClassic::TimeBlock& stStart,
                const CHistoryStreamClassic::TimeBlock& stEnd, uint32_t dwStartTick,
                uint32_t dwLimitMs) {
  uint32_t dwWaits = 0;
  for (;;) {
    CPagedQueryClassic::Record vecRecord;
    const uint32_t dwLeft = TimeLeft(dwStartTick, dwLimitMs);
    // Checked at the top of each round, so records that arrive quickly are held to the limit as
    // well as empty answers.
    if (dwLeft == 0) {
      SdkLog("HistoryStreamConnect: the device's file list did not come within %u ms\n", dwLimitMs);
      return 1;
    }
    const int iResult = cQuery.GetNext(vecRecord, dwLeft);
    if (iResult == CPagedQueryClassic::eNextEnd) return 0;
    if (iResult == CPagedQueryClassic::eNextNothingYet) {
      if (++dwWaits >= kSelectionAttempts) {
        SDK_LOG_FAILED();
        return 1;
      }
      // The pause is cut to the time left: with 30 ms to go it sleeps at most 30, not 100, and the
      // check at the top of the loop then ends the selection.
      System::Sleep(kSelectionPauseMs < TimeLeft(dwStartTick, dwLimitMs)
                        ? kSelectionPauseMs
                        : TimeLeft(dwStartTick, dwLimitMs));
      continue;
    }
    if (iResult != 0) return 1;
    dwWaits = 0;
    tagHistoryFileEntryClassic stFile{};
    // A record that cannot be converted ends the whole selection with 1, while one without a file
    // name is merely passed over.
    if (CClassicRecordConversion::ToFileEntry(vecRecord, stFile) != 0) return 1;
    if (stFile.m_acFileName[0] == '\0') continue;
    // Drops files that end at or before the requested start, and files whose end is not after
    // their own start. For a request from 10:00 to 11:00, a file from 09:00 to 10:00 goes, since
    // its end equals the start.
    const int iStartToFileEnd = CHistoryStreamClassic::CompareTimes(stStart, stFile.m_stEnd);
    if (iStartToFileEnd >= 0 ||
        CHistoryStreamClassic::CompareTimes(stFile.m_stStart, stFile.m_stEnd) >= 0)
      continue;
    const int iStartToFileStart = CHistoryStreamClassic::CompareTimes(stStart, stFile.m_stStart);
    const bool bSame =
        iStartToFileStart == 0 && CHistoryStreamClassic::CompareTimes(stEnd, stFile.m_stEnd) == 0;
    // The file begins before the requested start; the test above has already made sure that it
    // ends after it. For 10:00 to 11:00, a file from 09:30 to 10:20 is taken this way.
    const bool bHoldsStart = iStartToFileStart > 0;
    // The file begins at or after the requested start but before the requested end. For 10:00 to
    // 11:00, one from 10:20 to 11:30 is taken, and one that begins at 11:00 is not.
    const bool bHoldsRest =
        iStartToFileStart <= 0 && CHistoryStreamClassic::CompareTimes(stEnd, stFile.m_stStart) > 0;
    if (bSame || bHoldsStart || bHoldsRest) cStream.AddFileEntry(stFile);
  }
}

}  // namespace

// Applies to set-ups that begin afterwards. With 0 they fail, because no time is left at their
// first check.
void CClassicInterface::SetPlaybackSetUpLimitMs(uint32_t dwLimitMs) {
  g_dwPlaybackSetUpLimitMs.store(dwLimitMs);
}

// Does by hand what OpenService does for the other services, since the file list has to be fetched
// between taking the slot and making the entry. The files that overlap the period go into the
// stream, their number is frozen, and only then are the entry made and the playback connected.
// Once both slots are taken, every failure is reported as 1, whatever number the failing step
// gave.
int CClassicInterface::HistoryStreamConnect(const HistoryStreamCreatePara* pPara, int32_t& hStream,
                                            uint32_t hUser) {
  if (pPara == nullptr) {
    CLASSIC_FAIL("HistoryStreamConnect");
    return 4;
  }
  const HistoryStreamTime& stBegin = pPara->m_stBeginTime;
  const HistoryStreamTime& stStop = pPara->m_stEndTime;
  SdkLog("Interface; starttime = %d-%d-%d  %d:%d:%d\n", stBegin.m_wYear, stBegin.m_wMonth,
         stBegin.m_wDay, stBegin.m_wHour, stBegin.m_wMinute, stBegin.m_wSecond);
  SdkLog("Interface; StopTime = %d-%d-%d  %d:%d:%d\n", stStop.m_wYear, stStop.m_wMonth,
         stStop.m_wDay, stStop.m_wHour, stStop.m_wMinute, stStop.m_wSecond);
  // Taken before the query connects, so the time spent on that connection counts against the limit
  // too.
  const uint32_t dwStartTick = System::GetTickCount();
  const uint32_t dwLimitMs = g_dwPlaybackSetUpLimitMs.load();
  CClientClassic* pClient = FindClient(hUser);
  if (pClient == nullptr) {
    CLASSIC_FAIL("HistoryStreamConnect");
    return 3;
  }
  CHistoryStreamManagerClassic& cPlaybacks = pClient->GetHistoryStreamManager();
  uint32_t dwSlot = 0;
  if (cPlaybacks.Create(dwSlot) != 0) {
    CLASSIC_FAIL("HistoryStreamConnect");
    return 8;
  }
  CHistoryStreamClassic& cStream = *cPlaybacks.At(dwSlot);
  // A slot may have served an earlier playback, so the reset comes before the period, the client
  // index and the files are put in.
  cStream.Reset();
  const CHistoryStreamClassic::TimeBlock stStart = ClassicTime::FromApiTime(stBegin);
  const CHistoryStreamClassic::TimeBlock stEnd = ClassicTime::FromApiTime(stStop);
  cStream.SetTimeRange(stStart, stEnd);
  cStream.SetClientIndex(pClient->GetIndex());
  // The file query is borrowed for the set-up alone. It gets no resource entry and so no handle,
  // and its slot is given back before the playback connects.
  NWFileQuery::CFileQueryManagerClassic& cQueries = pClient->GetFileQueryManager();
  uint32_t dwQuery = 0;
  if (cQueries.Create(dwQuery) != 0) {
    CLASSIC_FAIL("HistoryStreamConnect");
    cPlaybacks.Destroy(dwSlot);
    return 8;
  }
  NWFileQuery::CFileQueryClassic& cQuery = *cQueries.At(dwQuery);
  FileQueryPara stQuery{};
  stQuery.m_dwChannel = pPara->m_dwChannel;
  stQuery.m_dwFileType = 0;
  CHistoryStreamClassic::FormatTime(stBegin, stQuery.m_szStartTime);
  CHistoryStreamClassic::FormatTime(stStop, stQuery.m_szStopTime);
  int iSelected = cQuery.Connect(pClient, &stQuery);
  if (iSelected == 0) {
    iSelected = SelectFiles(cQuery, cStream, stStart, stEnd, dwStartTick, dwLimitMs);
    // Runs after a good and a failed selection alike. Its result is dropped, because the files
    // have already been copied into the stream.
    cQuery.Disconnect(pClient);
  }
  cQueries.Destroy(dwQuery);
  // Releases the playback slot and nothing else: the query slot is already free by now, and an
  // entry, once made, must be closed before this is called.
  auto fail = [&]() {
    CLASSIC_FAIL("HistoryStreamConnect");
    cPlaybacks.Destroy(dwSlot);
    return 1;
  };
  // A period without a matching file is a failure, not an empty playback. The freeze comes after
  // the last AddFileEntry, and the stream connects with that fixed number of files.
  if (iSelected != 0 || cStream.FreezeFileCount() == 0) return fail();
  // The playback's own connection is not begun once the set-up's time is up.
  if (TimeLeft(dwStartTick, dwLimitMs) == 0) return fail();
  uint32_t hNew = 0;
  if (OpenEntry(*pClient, eMediaResourceHistoryStream, dwSlot, hNew) != 0) return fail();
  // The stream gets its three numbers before Connect: for entry 3 and slot 1 they are handle 515,
  // history index 1 and resource entry 3.
  cStream.SetStreamHandle(hNew);
  cStream.SetHistoryIndex(dwSlot);
  cStream.SetResourceEntry(hNew - kHandleBase);
  if (cStream.Connect(pClient, pPara) != 0) {
    CloseEntry(pClient, hNew);
    return fail();
  }
  hStream = static_cast<int32_t>(hNew);
  return 0;
}

int CClassicInterface::HistoryStreamDisconnect(uint32_t hStream) {
  // Any failure of Disconnect is folded to 1, so the caller sees 0, 1, or 3 for an unknown handle.
  return CloseService("ApplicationLayer::CClassicInterface::HistoryStreamDisconnect", hStream,
                      eMediaResourceHistoryStream, &CClientClassic::GetHistoryStreamManager,
                      [](CHistoryStreamClassic& cStream, CClientClassic& cClient) {
                        return cStream.Disconnect(&cClient, true) != 0 ? 1 : 0;
                      });
}

int CClassicInterface::HistoryStreamPosition(uint32_t hStream, uint32_t dwMode,
                                             const HistoryStreamTime* pTime) {
  CClientClassic* pClient = nullptr;
  tagMediaResource stEntry{};
  CHistoryStreamClassic* pStream = nullptr;
  const int iFound =
      FindService(hStream, eMediaResourceHistoryStream, &CClientClassic::GetHistoryStreamManager,
                  pClient, pStream, stEntry);
  // FindService gives 3 both for an unknown handle and for one of another kind, so the shared
  // table is asked again to tell them apart: an entry in use gives 0, anything else 1.
  if (iFound == 3) {
    // Another kind of stream has no position to move; an unknown handle is refused.
    tagMediaResource stAny{};
    CMediaResourceManager& cTable = CGlobalObject::Instance().ClassicMediaResources();
    const uint32_t dwEntry = hStream - kHandleBase;
    // The base is tested first; for a smaller handle dwEntry has wrapped and must not reach the
    // table.
    if (hStream >= kHandleBase && cTable.IsInUse(dwEntry) &&
        cTable.GetMediaResource(dwEntry, stAny) == 0)
      return 0;
    CLASSIC_FAIL("HistoryStreamPosition");
    return 1;
  }
  if (iFound != 0) {
    CLASSIC_FAIL("HistoryStreamPosition");
    return 1;
  }
  return pStream->HistoryStreamPosition(dwMode, pTime);
}

int CClassicInterface::HistoryStreamSetSpeed(uint32_t hStream, uint32_t dwSpeed) {
  // A speed change is control code 3 with the speed as its second argument. StreamMediaControl can
  // send code 3 as well, but then with 0 in that place.
  return UseService(
      "ApplicationLayer::CClassicInterface::HistoryStreamSetSpeed", hStream,
      eMediaResourceHistoryStream, &CClientClassic::GetHistoryStreamManager, 1,
      [&](CHistoryStreamClassic& cObject, CClientClassic&) { return cObject.control(3, dwSpeed); });
}

}  // namespace ApplicationLayer
