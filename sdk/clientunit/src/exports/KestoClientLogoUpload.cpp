// Logo pictures for decoder channels. Private protocol only.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_UploadLogo(uint32_t hUser, [[maybe_unused]] int32_t nChannel,
                                            const LogoUploadPara* pLogo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pLogo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) return frame.Fail(CLIENT_RESULT_NO_CLIENT);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}
