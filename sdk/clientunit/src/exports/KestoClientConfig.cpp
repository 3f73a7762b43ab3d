// Reading and writing one device configuration item, in three buffer forms.

#include "CExportFrame.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// What differs between the three forms: the length limit and the texts naming it.
struct tagConfigForm {
  uint32_t dwLimit;
  const char* pszSetTooLong;  // the whole line
  const char* pszLimitName;   // in "ConfigLen %d is bigger than <name>=%d\n"
};

constexpr tagConfigForm kFormV1{KESTO_MAX_CFG_LEN, "ConfigLen is bigger than MAX_CFG_LEN\n",
                                "MAX_CFG_LEN"};
constexpr tagConfigForm kFormV2{KESTO_MAX_CFG_LEN_V2, "ConfigLen is bigger than MAX_CFG_LEN_V2\n",
                                "MAX_CFG_LEN_V2"};
constexpr tagConfigForm kFormV3{KESTO_MAX_CFG_LEN, "ConfigLen is bigger than MAX_CFG_LEN_V3\n",
                                "MAX_CFG_LEN_V3"};

// The checks of a write, which tests the length before it looks at the handle.
int SetConfigFrame(const CExportFrame& frame, const tagConfigForm& form, int32_t hUser,
                   const void* pBuffer, uint32_t dwConfigLen) {
  if (int nResult = frame.CheckStarted()) return nResult;
  SdkLog("**********%s hUser = %d\n", frame.ExportName(), hUser);
  if (pBuffer == nullptr || CExportFrame::IsInvalidHandle(hUser))
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (dwConfigLen > form.dwLimit)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT, "%s", form.pszSetTooLong);
  if (dwConfigLen == 0)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                        "ConfigLen's length is 0, please check it out\n");
  if (CExportFrame::IsClassicHandle(hUser)) return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
}

// The checks of a read, which hands a classic handle over before it tests the length; a length of
// 0 reads the form's whole limit.
int GetConfigFrame(const CExportFrame& frame, const tagConfigForm& form, int32_t hUser,
                   const void* pBuffer, uint32_t dwConfigLen) {
  if (int nResult = frame.CheckStarted()) return nResult;
  SdkLog("**********%s hUser = %d\n", frame.ExportName(), hUser);
  if (pBuffer == nullptr || CExportFrame::IsInvalidHandle(hUser))
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (CExportFrame::IsClassicHandle(hUser)) return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
  if (dwConfigLen > form.dwLimit)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT, "ConfigLen %d is bigger than %s=%d\n",
                        static_cast<int>(dwConfigLen), form.pszLimitName,
                        static_cast<int>(form.dwLimit));
  if (dwConfigLen == 0)
    SdkLog(
        "ConfigLen's length is 0, you'd better give it a valid value, continue without return\n");
  return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return SetConfigFrame(frame, kFormV1, hUser, pBuffer, pBuffer ? pBuffer->m_dwConfigLen : 0);
  });
}

KESTO_EXPORT int32_t KestoClient_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return GetConfigFrame(frame, kFormV1, hUser, pBuffer, pBuffer ? pBuffer->m_dwConfigLen : 0);
  });
}

KESTO_EXPORT int32_t KestoClient_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return SetConfigFrame(frame, kFormV2, hUser, pBuffer, pBuffer ? pBuffer->m_dwConfigLen : 0);
  });
}

KESTO_EXPORT int32_t KestoClient_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return GetConfigFrame(frame, kFormV2, hUser, pBuffer, pBuffer ? pBuffer->m_dwConfigLen : 0);
  });
}

KESTO_EXPORT int32_t KestoClient_SetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return SetConfigFrame(frame, kFormV3, hUser, pBuffer, pBuffer ? pBuffer->m_dwConfigLen : 0);
  });
}

KESTO_EXPORT int32_t KestoClient_GetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return GetConfigFrame(frame, kFormV3, hUser, pBuffer, pBuffer ? pBuffer->m_dwConfigLen : 0);
  });
}
