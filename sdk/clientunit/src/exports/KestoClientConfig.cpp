// Reading and writing one device configuration item, in three buffer forms.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "CCfgCameraForms.h"
#include "CCfgInfoTranslation.h"
#include "CClassicInterface.h"
#include "CClient.h"
#include "CExportFrame.h"
#include "CPacketGetCfg.h"
#include "CPacketGetCfgReply.h"
#include "CameraElcForms.h"
#include "CPacketSetCfg.h"
#include "CPacketSetCfgReply.h"
#include "KestoExport.h"
#include "SdkLog.h"
#include "TCfgCameraFormCodec.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// What differs between the three forms: the length limit, the texts naming them, and whether the
// caller's buffer has a fixed block of the limit's size (the first form) or ends after the
// length it gives (the second and third forms).
struct tagConfigForm {
  uint32_t dwLimit;
  const char* pszSetTooLong;  // the whole line
  const char* pszLimitName;   // in "ConfigLen %d is bigger than <name>=%d\n"
  const char* pszSetName;     // names the set export in its own lines
  bool bFixedBlock;
  bool bLogSetValues;
};

constexpr tagConfigForm kFormV1{KESTO_MAX_CFG_LEN, "ConfigLen is bigger than MAX_CFG_LEN\n",
                                "MAX_CFG_LEN", "KestoClient_SetConfig", true, true};
constexpr tagConfigForm kFormV2{KESTO_MAX_CFG_LEN_V2, "ConfigLen is bigger than MAX_CFG_LEN_V2\n",
                                "MAX_CFG_LEN_V2", "KestoClient_SetConfig", false, false};
constexpr tagConfigForm kFormV3{KESTO_MAX_CFG_LEN, "ConfigLen is bigger than MAX_CFG_LEN_V3\n",
                                "MAX_CFG_LEN_V3", "KestoClient_SetConfigV3", false, false};

// The caller's buffer in either form: the head's fields and the structure's bytes.
struct tagConfigView {
  uint32_t* pdwMainCommand;
  uint32_t* pdwAssistCommand;
  uint32_t* pdwConfigLen;
  uint32_t* pdwReserved;  // three words
  uint8_t* pbyConfig;
};

tagConfigView View(CfgInfoBuffer* pBuffer) {
  return {&pBuffer->m_dwMainCommand, &pBuffer->m_dwAssistCommand, &pBuffer->m_dwConfigLen,
          pBuffer->m_adwReserved, pBuffer->m_acConfig};
}

tagConfigView View(CfgInfoBufferV2* pBuffer) {
  return {&pBuffer->m_dwMainCommand, &pBuffer->m_dwAssistCommand, &pBuffer->m_dwConfigLen,
          pBuffer->m_adwReserved, CfgInfoBufferV2Data(pBuffer)};
}

int SetConfig(const CExportFrame& frame, const tagConfigForm& form, int32_t hUser,
              const void* pBuffer, const tagConfigView& view) {
  if (int nResult = frame.CheckStarted()) return nResult;
  SdkLog("**********%s hUser = %d\n", frame.ExportName(), hUser);
  if (pBuffer == nullptr || CExportFrame::IsInvalidHandle(hUser))
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  const uint32_t dwConfigLen = *view.pdwConfigLen;
  if (dwConfigLen > form.dwLimit)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT, "%s", form.pszSetTooLong);
  if (dwConfigLen == 0)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                        "ConfigLen's length is 0, please check it out\n");
  if (CExportFrame::IsClassicHandle(hUser)) {
    const int nResult = ApplicationLayer::CClassicInterface::ClientSetDeviceConfig(
        static_cast<uint32_t>(hUser), view.pbyConfig, *view.pdwMainCommand,
        *view.pdwAssistCommand, dwConfigLen);
    return nResult != 0 ? frame.Fail(nResult) : 0;
  }
  CClient* pClient = nullptr;
  if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
  if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_CLIENT_STOPPED);
  const uint32_t dwMainCommand = *view.pdwMainCommand;
  const uint32_t dwAssistCommand = *view.pdwAssistCommand;
  // A request the configuration model cannot carry is not sent at all.
  if (CmdPacket::CCfgInfoTranslation::CheckCommand(dwMainCommand, dwAssistCommand) != 0)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  // The envelope's block is 0x80000 bytes: on the heap, not on the caller's stack.
  std::unique_ptr<CmdPacket::CPacketSetCfg> pRequest(new (std::nothrow) CmdPacket::CPacketSetCfg);
  if (pRequest == nullptr || pRequest->m_cfgInfo.m_acConfig == nullptr)
    return frame.Refuse(CLIENT_RESULT_FAILED, "%s m_acConfig is NULL\n", form.pszSetName);
  CmdPacket::CPacketCfgInfo& cfgInfo = pRequest->m_cfgInfo;
  cfgInfo.m_dwMainCommand = dwMainCommand;
  cfgInfo.m_dwAssistCommand = dwAssistCommand;
  cfgInfo.m_dwConfigLen = dwConfigLen;
  // The camera's own form of a block the library knows goes out as the library's record, unless
  // the block's codec knows the camera's record: then it goes out as it stands, with its length.
  const CmdPacket::tagCfgCameraForm* pForm =
      CmdPacket::CCfgCameraForms::Find(dwMainCommand, dwAssistCommand, dwConfigLen);
  if (pForm != nullptr && !pForm->bCodecForm) {
    CmdPacket::CCfgCameraForms::ToLibrary(*pForm, view.pbyConfig,
                                          reinterpret_cast<uint8_t*>(cfgInfo.m_acConfig));
    cfgInfo.m_dwConfigLen = pForm->dwLibrarySize;
  } else {
    std::memcpy(cfgInfo.m_acConfig, view.pbyConfig, dwConfigLen);
  }
  if (form.bLogSetValues)
    SdkLog("KestoClient_SetConfig m_dwMainCommand %d m_dwAssistCommand %d m_dwConfigLen %d\n",
           static_cast<int>(dwMainCommand), static_cast<int>(dwAssistCommand),
           static_cast<int>(dwConfigLen));
  CmdPacket::CPacketSetCfgReply reply;
  if (int nResult = pClient->Call(pRequest.get(), &reply)) return frame.Fail(nResult);
  if (reply.m_dwReplyMsg != 0) {
    SdkLog("%s return %d\n", form.pszSetName, static_cast<int>(reply.m_dwReplyMsg));
    return static_cast<int>(reply.m_dwReplyMsg);
  }
  return CLIENT_RESULT_SUCCESS;
}

int GetConfig(const CExportFrame& frame, const tagConfigForm& form, int32_t hUser,
              const void* pBuffer, const tagConfigView& view) {
  if (int nResult = frame.CheckStarted()) return nResult;
  SdkLog("**********%s hUser = %d\n", frame.ExportName(), hUser);
  if (pBuffer == nullptr || CExportFrame::IsInvalidHandle(hUser))
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  if (CExportFrame::IsClassicHandle(hUser)) {
    const uint32_t dwConfigLen = *view.pdwConfigLen;
    // The classic answer goes into the caller's buffer only as far as the caller's length says
    // (a length of 0: the first form's whole block, nothing for the others); a longer answer is
    // refused with 4.
    const uint32_t dwCapacity =
        dwConfigLen != 0 ? std::min(dwConfigLen, form.dwLimit) : (form.bFixedBlock ? form.dwLimit : 0);
    uint32_t dwLength = 0;
    const int nResult = ApplicationLayer::CClassicInterface::ClientGetDeviceConfig(
        static_cast<uint32_t>(hUser), view.pbyConfig, dwCapacity, *view.pdwMainCommand,
        *view.pdwAssistCommand, &dwLength);
    if (nResult != 0) return frame.Fail(nResult);
    *view.pdwConfigLen = dwLength;
    return 0;
  }
  const uint32_t dwConfigLen = *view.pdwConfigLen;
  if (dwConfigLen > form.dwLimit)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT, "ConfigLen %d is bigger than %s=%d\n",
                        static_cast<int>(dwConfigLen), form.pszLimitName,
                        static_cast<int>(form.dwLimit));
  if (dwConfigLen == 0)
    SdkLog(
        "ConfigLen's length is 0, you'd better give it a valid value, continue without return\n");
  CClient* pClient = nullptr;
  if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
  if (pClient->IsNotRunning()) return frame.Fail(CLIENT_RESULT_NOT_LOGGED_IN);
  const uint32_t dwMainCommand = *view.pdwMainCommand;
  const uint32_t dwAssistCommand = *view.pdwAssistCommand;
  if (CmdPacket::CCfgInfoTranslation::CheckCommand(dwMainCommand, dwAssistCommand) != 0)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  std::unique_ptr<CmdPacket::CPacketGetCfgReply> pReply(new (std::nothrow)
                                                            CmdPacket::CPacketGetCfgReply);
  if (pReply == nullptr || pReply->m_cfgInfo.m_acConfig == nullptr)
    return frame.Refuse(CLIENT_RESULT_FAILED,
                        "KestoClient_GetConfig m_acConfig is NULL, new Fialed\n");
  CmdPacket::CPacketGetCfg request;
  request.m_dwMainCmd = dwMainCommand;
  request.m_dwAssistCmd = dwAssistCommand;
  if (int nResult = pClient->Call(&request, pReply.get())) return frame.Fail(nResult);
  if (pReply->m_dwCmdReply != 0) {
    SdkLog("KestoClient_GetConfig error %d\n", static_cast<int>(pReply->m_dwCmdReply));
    return static_cast<int>(pReply->m_dwCmdReply);
  }
  // An accepted answer whose block could not be placed in the record is no success.
  if (pReply->m_iTranslationResult != 0) return frame.Fail(CLIENT_RESULT_FAILED);
  // A part listed as reading nothing (a user's creation, for one) succeeds and converts nothing:
  // the caller's buffer stays as it was.
  if (CmdPacket::CCfgInfoTranslation::CarriesNothing(dwMainCommand, dwAssistCommand))
    return CLIENT_RESULT_SUCCESS;

  // A camera's caller reads 115's lens parts in the camera's layouts.
  CmdPacket::AdaptCameraElcRecord(dwMainCommand, dwAssistCommand, dwConfigLen,
                                  reinterpret_cast<uint8_t*>(pReply->m_cfgInfo.m_acConfig));
  const CmdPacket::CPacketCfgInfo& cfgInfo = pReply->m_cfgInfo;
  // The device's length is only a claim: no copy goes beyond the envelope's block.
  const uint32_t dwItemLength = std::min(cfgInfo.m_dwConfigLen, CmdPacket::CPacketCfgInfo::kConfigSize);
  uint32_t dwCopyLength = dwConfigLen;
  if (dwConfigLen == 0) {
    // The first form's block always holds the whole limit. The other forms' buffers end after
    // what the caller gave, which a length of 0 leaves unknown: the copy is then the item the
    // device sent, never more than the form's limit.
    dwCopyLength = form.bFixedBlock ? form.dwLimit : std::min(dwItemLength, form.dwLimit);
  }
  *view.pdwMainCommand = cfgInfo.m_dwMainCommand;
  *view.pdwAssistCommand = cfgInfo.m_dwAssistCommand;
  *view.pdwConfigLen = cfgInfo.m_dwConfigLen;
  for (int i = 0; i < 3; ++i) view.pdwReserved[i] = 0;
  // A caller that asks in the camera's size of a block the library knows gets the camera's form.
  if (const CmdPacket::tagCfgCameraForm* pForm =
          CmdPacket::CCfgCameraForms::Find(dwMainCommand, dwAssistCommand, dwConfigLen)) {
    const auto* pLibrary = reinterpret_cast<const uint8_t*>(cfgInfo.m_acConfig);
    const uint8_t* pCamera = pLibrary + CmdPacket::kCfgCameraRecordOffset;
    uint32_t dwCameraValid = 0;
    std::memcpy(&dwCameraValid, pCamera, sizeof dwCameraValid);
    if (pForm->bCodecForm && dwCameraValid != 0) {
      std::memcpy(view.pbyConfig, pCamera, pForm->dwCameraSize);
    } else {
      CmdPacket::CCfgCameraForms::ToCamera(*pForm, pLibrary, view.pbyConfig);
    }
    *view.pdwConfigLen = pForm->dwCameraSize;
    return CLIENT_RESULT_SUCCESS;
  }
  std::memcpy(view.pbyConfig, cfgInfo.m_acConfig, dwCopyLength);
  SdkLog("KestoClient_GetConfig memcpy length is %d\n", static_cast<int>(dwCopyLength));
  return CLIENT_RESULT_SUCCESS;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return SetConfig(frame, kFormV1, hUser, pBuffer,
                     pBuffer != nullptr ? View(pBuffer) : tagConfigView{});
  });
}

KESTO_EXPORT int32_t KestoClient_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return GetConfig(frame, kFormV1, hUser, pBuffer,
                     pBuffer != nullptr ? View(pBuffer) : tagConfigView{});
  });
}

KESTO_EXPORT int32_t KestoClient_SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return SetConfig(frame, kFormV2, hUser, pBuffer,
                     pBuffer != nullptr ? View(pBuffer) : tagConfigView{});
  });
}

KESTO_EXPORT int32_t KestoClient_GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return GetConfig(frame, kFormV2, hUser, pBuffer,
                     pBuffer != nullptr ? View(pBuffer) : tagConfigView{});
  });
}

KESTO_EXPORT int32_t KestoClient_SetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return SetConfig(frame, kFormV3, hUser, pBuffer,
                     pBuffer != nullptr ? View(pBuffer) : tagConfigView{});
  });
}

KESTO_EXPORT int32_t KestoClient_GetConfigV3(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return GetConfig(frame, kFormV3, hUser, pBuffer,
                     pBuffer != nullptr ? View(pBuffer) : tagConfigView{});
  });
}
