// Logo pictures for decoder channels. Private protocol only.

#include "CClient.h"
#include "CExportFrame.h"
#include "CLogoUpload.h"
#include "KestoExport.h"
#include "TransferTimeouts.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;
using NWLogoUpload::CLogoUpload;

// Sends one logo picture within a single call: arguments and client are checked, then a
// CLogoUpload local to the call connects, sends, waits and disconnects, so the caller gets no
// handle to close.
KESTO_EXPORT int32_t KestoClient_UploadLogo(uint32_t hUser, int32_t nChannel,
                                            const LogoUploadPara* pLogo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pLogo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    // A picture that is said to have bytes must have them.
    if (pLogo->m_pbyPicture == nullptr && pLogo->m_dwPictureLength != 0)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(hUser, pClient)) return nResult;
    if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    CLogoUpload cUpload;
    if (int nResult = cUpload.LogoUploadConnect(*pClient, nChannel, *pLogo))
      return frame.Fail(nResult);
    const int32_t eState = cUpload.SendAndWait(NWTransfer::MediaTimeoutMs());
    // The state is saved before the disconnect and judged after it, so the upload is closed
    // whichever way the wait ended. A failed disconnect is reported ahead of that state, even when
    // the state was eStateDone.
    if (int nResult = cUpload.LogoUploadDisconnect()) return frame.Fail(nResult);
    return eState == CLogoUpload::eStateDone ? CLIENT_RESULT_SUCCESS
                                             : frame.Fail(CLIENT_RESULT_FAILED);
  });
}
