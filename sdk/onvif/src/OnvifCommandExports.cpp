// The exports of configuration by command id, PTZ and firmware upload. Each body runs inside the
// export guard (ExportGuard.h); the work runs on the caller's thread.

#include <cstring>

#include "CConfigInfo.h"
#include "CDeviceUpgrade.h"
#include "COnvifGlobalObject.h"
#include "CPTZControlInfo.h"
#include "ExportGuard.h"
#include "OnvifClient.h"
#include "OnvifLog.h"

using Application::COnvifGlobalObject;
using CommandInfo::CConfigInfo;
using CommandInfo::CUploadSlotTable;
using OnvifExport::Run;

namespace {

constexpr int32_t kNotStarted = 2;
constexpr int32_t kBadArgument = 4;
constexpr uint32_t kFirmwareUpload = 1;
// "This device is being upgraded" and "handle error".
constexpr const char* kDeviceBeingUpgraded =
    "\xE8\xAF\xA5\xE8\xAE\xBE\xE5\xA4\x87\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x8D\x87\xE7\xBA\xA7";
constexpr const char* kHandleError = "\xE5\x8F\xA5\xE6\x9F\x84\xE9\x94\x99\xE8\xAF\xAF";

bool IsStarted() { return COnvifGlobalObject::Instance().Service().IsStarted(); }

// The checks every configuration call makes before the session look-up: 0, or the result.
int32_t CheckConfigCall(const char* pszExport, int32_t hUser, const CfgInfoBufferV2* pBuffer,
                        bool bSet) {
  if (!IsStarted()) {
    ONVIF_LOG_FAILED_AS(pszExport);
    return kNotStarted;
  }
  if (hUser == -1 || pBuffer == nullptr) {
    ONVIF_LOG_FAILED_AS(pszExport);
    return kBadArgument;
  }
  if (pBuffer->m_dwConfigLen > KESTO_MAX_CFG_LEN_V2) {
    OnvifLog("ConfigLen is bigger than MAX_CFG_LEN\n");
    return kBadArgument;
  }
  if (pBuffer->m_dwConfigLen == 0) {
    OnvifLog("ConfigLen's length is 0, please check it out\n");
    return kBadArgument;
  }
  // The record is read or written in place: a length below the pair's record would take the call
  // past the caller's buffer.
  const std::size_t needed =
      CConfigInfo::RecordLength(pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand, bSet);
  if (pBuffer->m_dwConfigLen < needed) {
    OnvifLog("%s,%d,ConfigLen %u is smaller than the record of %u bytes\n", pszExport, __LINE__,
             pBuffer->m_dwConfigLen, static_cast<unsigned>(needed));
    return kBadArgument;
  }
  return 0;
}

// The handle checks of the upload exports other than connect: the slot's state, or -1 (logged)
// for a handle outside the table.
int LogHandleError(const char* pszExport, CUploadSlotTable::eLookup eLookup) {
  if (eLookup == CUploadSlotTable::SLOT_NO_SUCH_HANDLE) ONVIF_LOG_TEXT_AS(pszExport, kHandleError);
  return eLookup == CUploadSlotTable::SLOT_OPEN ? 0 : 1;
}

}  // namespace

KESTO_EXPORT int32_t OnvifClient_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_GetConfigV2";
    if (int32_t nRefused = CheckConfigCall(kExport, hUser, pBuffer, false)) return nRefused;
    OnvifLog("%s,%d,start.hUser:%d.command id:%d, AssistCommand:%d\n", kExport, __LINE__, hUser,
             static_cast<int>(pBuffer->m_dwMainCommand),
             static_cast<int>(pBuffer->m_dwAssistCommand));
    const int nResult = CConfigInfo::GetConfig(hUser, pBuffer);
    OnvifLog("%s,%d,end.hUser:%d.command id:%d,ret:%d\n", kExport, __LINE__, hUser,
             static_cast<int>(pBuffer->m_dwMainCommand), nResult);
    return nResult;
  });
}

KESTO_EXPORT int32_t OnvifClient_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_SetConfigV2";
    if (int32_t nRefused = CheckConfigCall(kExport, hUser, pBuffer, true)) return nRefused;
    OnvifLog("%s,%d,start.hUser:%d.command id:%d\n", kExport, __LINE__, hUser,
             static_cast<int>(pBuffer->m_dwMainCommand));
    const int nResult = CConfigInfo::SetConfig(hUser, pBuffer);
    OnvifLog("%s,%d,end.hUser:%d.command id:%d,ret:%d\n", kExport, __LINE__, hUser,
             static_cast<int>(pBuffer->m_dwMainCommand), nResult);
    return nResult;
  });
}

KESTO_EXPORT int32_t OnvifClient_PTZControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand,
                                            uint32_t dwParam1, uint32_t dwParam2, uint32_t,
                                            uint32_t) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_PTZControl";
    ONVIF_LOG_TEXT_AS(kExport, "*************************************OnvifClient_PTZControl");
    if (!IsStarted()) {
      ONVIF_LOG_FAILED_AS(kExport);
      return kNotStarted;
    }
    if (hUser == -1) {
      ONVIF_LOG_FAILED_AS(kExport);
      return kBadArgument;
    }
    ONVIF_LOG_LABEL_NUMBER_AS(kExport, "*************************************OnvifClient_PTZControl,hUser =",
                              hUser);
    Application::CClient* pClient = nullptr;
    if (COnvifGlobalObject::Instance().ClientManager().GetClient(hUser, pClient) != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    const int32_t nCode = static_cast<int32_t>(dwCommand);
    const int32_t nParam1 = static_cast<int32_t>(dwParam1);
    OnvifLog("%s,%d,*******************************PTZControlOper,eCommandCode:%d,dwParam1:%d,"
             "dwParam2:%d\n",
             kExport, __LINE__, nCode, nParam1, static_cast<int>(dwParam2));
    // The mapping's own result reaches the caller: a refused code or a failed request is no
    // success.
    return CommandInfo::CPTZControlInfo::PTZControlOper(hUser, static_cast<int32_t>(dwChannel),
                                                        nCode, nParam1, dwParam2);
  });
}

KESTO_EXPORT int32_t OnvifClient_FileUploadConnect(int32_t* phStream, int32_t hUser,
                                                   const FileUploadPara* pPara) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_FileUploadConnect";
    if (!IsStarted()) {
      ONVIF_LOG_FAILED_AS(kExport);
      return kNotStarted;
    }
    if (hUser == -1 || pPara == nullptr || phStream == nullptr) {
      ONVIF_LOG_FAILED_AS(kExport);
      return kBadArgument;
    }
    OnvifLog("%s,%d,start.hUser:%d.\n", kExport, __LINE__, hUser);
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    // A slot names a device: the session must be logged in to have one.
    Application::CClient* pClient = nullptr;
    if (global.ClientManager().GetUsedClient(hUser, pClient) != 0 ||
        !pClient->User().IsLoggedIn()) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    if (pPara->m_dwFileUse != kFirmwareUpload) return 1;
    const std::string strPath(pPara->m_szLocalPath,
                              strnlen(pPara->m_szLocalPath, sizeof pPara->m_szLocalPath));
    int nHandle = -1;
    if (!global.UploadSlots().Open(hUser, strPath, pClient->GetDeviceServiceAddress(), nHandle)) {
      ONVIF_LOG_TEXT_AS(kExport, kDeviceBeingUpgraded);
      return 1;
    }
    *phStream = nHandle;
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack,
                                              void* pUser) {
  return Run(__func__, [&] {
    return LogHandleError(
        "OnvifClient_FileUploadCB",
        COnvifGlobalObject::Instance().UploadSlots().SetCallBack(hStream, pfnCallBack, pUser));
  });
}

KESTO_EXPORT int32_t OnvifClient_FileUploadControl(int32_t hStream, int32_t nControl) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_FileUploadControl";
    CommandInfo::tagUploadJob stJob;
    const int nState = LogHandleError(
        kExport, COnvifGlobalObject::Instance().UploadSlots().Job(hStream, stJob));
    if (nState != 0 || nControl != 1) return 1;
    return CommandInfo::CDeviceUpgrade::Upgrade(hStream);
  });
}

KESTO_EXPORT int32_t OnvifClient_FileUploadDisconnect(int32_t hStream) {
  return Run(__func__, [&] {
    return LogHandleError("OnvifClient_FileUploadDisconnect",
                          COnvifGlobalObject::Instance().UploadSlots().Close(hStream));
  });
}
