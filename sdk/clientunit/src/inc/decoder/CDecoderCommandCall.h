#pragma once

// The exchange every decoder command makes after its own argument checks: a classic handle is
// refused (no decoder command has a classic form), the client of the handle is looked up, the
// feature version is checked where the command has one, and the request goes out on the client's
// command connection; the calling thread waits there for the reply, at most the reply time-out of
// the attribute store. The reply's verdict is left to the command, since the commands name and
// map it differently.
//
//   NWRemoteCommand::CPacketGetDecoderConfig request;
//   NWRemoteCommand::CPacketGetDecoderConfigReply reply;
//   if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
//   if (reply.m_dwCmdReply != 0) return frame.Fail(CLIENT_RESULT_FAILED);
//
// Every failure writes the export's failure line with the caller's source position.

#include <cstdint>

#include "CClient.h"
#include "CExportFrame.h"
#include "IPacketBase.h"

namespace ApplicationLayer {

class CDecoderCommandCall {
 public:
  // Whether a handle of 512 or more is refused before the look-up (with the same 18 the look-up
  // gives it).
  enum eClassicHandle { eRefuseClassicHandle = 0, eLookUpEveryHandle = 1 };
  static constexpr int kNoFeatureCheck = -1;

  // 0 with the device's reply in `reply`; 18 for no client; the version check's 10 or 11; else
  // nCallFailed when the request could not be sent or no reply came in time.
  static int Exchange(const CExportFrame& frame, int32_t hUser,
                      NWCommunicationEngine::IPacketBase& request,
                      NWCommunicationEngine::IPacketBase& reply,
                      int nCallFailed = CLIENT_RESULT_FAILED,
                      eClassicHandle eClassic = eRefuseClassicHandle,
                      int iFeature = kNoFeatureCheck,
                      CExportFrame::CWhere where = CExportFrame::CWhere::current()) {
    const uint32_t dwHandle = static_cast<uint32_t>(hUser);
    if (eClassic == eRefuseClassicHandle && CExportFrame::IsClassicHandle(dwHandle))
      return frame.Fail(CLIENT_RESULT_NO_CLIENT, where);
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(dwHandle, pClient, where)) return nResult;
    if (iFeature != kNoFeatureCheck) {
      if (int nResult = pClient->GetUserSession().VersionCheck(static_cast<uint32_t>(iFeature)))
        return frame.Fail(nResult, where);
    }
    if (pClient->Call(&request, &reply) != 0) return frame.Fail(nCallFailed, where);
    return CLIENT_RESULT_SUCCESS;
  }
};

}  // namespace ApplicationLayer
