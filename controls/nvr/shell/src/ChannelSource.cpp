/*
 * Finds out whether a channel has a usable video source, and reads channel and device names from
 * the mirrored configuration. CheckChannelSource first reads the device's input mode, which can
 * settle the answer, and only then asks for the channel's decoder record. ChannelSourceTextKey
 * turns the result into a text key, or null when there is nothing to report. The name functions
 * take the working copy in CConfigMirror and pick the wide or narrow field by the active device's
 * context.
 */
#include "ChannelSource.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "ClientApiTypes.h"
#include "ClientConfigTypes.h"
#include "ControlText.h"
#include "DebugLogMessage.h"
#include "ICiu.h"

namespace NvrShell {

namespace {

constexpr uint32_t kFunctionBlock = 133;
constexpr int32_t kPlainInputMode = 3;
constexpr uint32_t kConnected = 0;
constexpr uint32_t kUserRefused = 21;
constexpr uint32_t kPasswordRefused = 22;
constexpr int32_t kNamedChannels = 16;

// The device fills these structures as raw bytes, so the offsets are part of its protocol. A
// changed or inserted member stops the build here instead of silently shifting the fields behind
// it.
static_assert(offsetof(DeviceCustomStruct, VdResMode) + offsetof(VdResModeStruct, Mode) == 88, "mode at 88");
static_assert(offsetof(DeviceCustomStruct, VdResMode) + offsetof(VdResModeStruct, ChannelMask) == 92,
              "channel mask at 92");
static_assert(offsetof(DecoderChannelInfo, m_dwGetStreamMode) == 4, "stream mode at 4");
static_assert(offsetof(DecoderChannelInfo, m_dwConnectState) == 8, "connect state at 8");
static_assert(offsetof(DecoderChannelInfo, m_stPrivateServer) + offsetof(DecoderPrivateServerInfo, m_dwEnable) == 484,
              "private server enable at 484");
static_assert(offsetof(PicCfgStruct, ChName) + offsetof(AliasNameStruct, Name) == 400, "narrow names from 400");
static_assert(sizeof(AliasNameStruct) == 804, "one narrow channel name every 804 bytes");
static_assert(offsetof(DeviceCfgStruct, DvrAlias) + offsetof(AliasNameStruct, Name) == 104,
              "narrow device name at 104");

}  // namespace

ChannelSource CheckChannelSource(int32_t hUser, int32_t nChannel) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = kFunctionBlock;
  pBuffer->m_dwAssistCommand = 0xFFFFFFFF;
  // A failed read ends as Silent, which has no text key, so the user sees no message for it.
  if (NCL::Ciu().GetConfig(hUser, pBuffer.get()) != 0) return ChannelSource::Silent;
  DeviceCustomStruct stFunctions{};
  std::memcpy(&stFunctions, pBuffer->m_acConfig, sizeof stFunctions);
  // Shifting by a negative count or by 32 and more is undefined, so such channels get no bit and
  // count as not in the mask. Channel 3 gives 8: in mode 3 a mask of 8 leads on to the decoder
  // query, while a mask of 0 returns Open at once.
  const uint32_t dwBit = nChannel >= 0 && nChannel < 32 ? 1u << nChannel : 0;
  if (stFunctions.VdResMode.Mode == kPlainInputMode && (stFunctions.VdResMode.ChannelMask & dwBit) == 0) {
    return ChannelSource::Open;
  }

  DecoderChannelInfo stInfo{};
  const int32_t nResult = NCL::Ciu().DecoderGetChannelInformation(hUser, static_cast<uint32_t>(nChannel), &stInfo);
  if (nResult != 0) {
    // The record stays zero after a failed query; reading it would claim that no source is bound.
    NVR_DEBUG_LOG << "KestoCIU_DecoderGetChannelInformation channel " << nChannel << " failed with " << nResult;
    return ChannelSource::QueryFailed;
  }
  // Has to come before the connect state is read: there zero means connected, so an unbound
  // channel with an empty record would pass as Open.
  if (stInfo.m_dwGetStreamMode == 0 || stInfo.m_stPrivateServer.m_dwEnable == 0) return ChannelSource::NotBound;
  switch (stInfo.m_dwConnectState) {
    case kConnected: return ChannelSource::Open;
    case kUserRefused: return ChannelSource::UserRefused;
    case kPasswordRefused: return ChannelSource::PasswordRefused;
    default: return ChannelSource::ConnectFailed;
  }
}

// The switch has no default, so a compiler can warn when a new enumerator lacks a case. Callers
// must expect null.
const char* ChannelSourceTextKey(ChannelSource eSource) {
  switch (eSource) {
    case ChannelSource::NotBound: return "IDS_STR_NO_BIND";
    case ChannelSource::UserRefused: return "IDS_STATE_CONT_USER_ERR";
    case ChannelSource::PasswordRefused: return "IDS_STATE_CONT_PASS_ERR";
    case ChannelSource::ConnectFailed: return "IDS_STRTE_CONT_FAIL";
    case ChannelSource::QueryFailed: return "IDS_OPERFAILED";
    case ChannelSource::Open:
    case ChannelSource::Silent: return nullptr;
  }
  return nullptr;
}

std::string ChannelNameFromMirror(int32_t nChannel) {
  // Names exist for channels 0 to 15; other numbers give an empty string rather than an index past
  // the array.
  if (nChannel < 0 || nChannel >= kNamedChannels) return {};
  const PicCfgStruct& stPicture = NCL::CConfigMirror::Instance().m_stPicture.stWorking;
  if (NvrCommon::ActiveDeviceContext().bWideText) {
    const AliasName1Struct& stAlias = stPicture.ChName_1[nChannel];
    // The length here is a count of UTF-16 units, not bytes, hence std::size and not sizeof.
    return NvrCommon::Utf16FieldToUtf8(stAlias.Name, std::size(stAlias.Name));
  }
  const AliasNameStruct& stAlias = stPicture.ChName[nChannel];
  return NvrCommon::BoundedText(stAlias.Name, sizeof stAlias.Name);
}

std::string DeviceNameFromMirror() {
  const DeviceCfgStruct& stSettings = NCL::CConfigMirror::Instance().m_stDeviceSettings.stWorking;
  if (NvrCommon::ActiveDeviceContext().bWideText) {
    return NvrCommon::Utf16FieldToUtf8(stSettings.DvrAlias_1.Name, std::size(stSettings.DvrAlias_1.Name));
  }
  return NvrCommon::BoundedText(stSettings.DvrAlias.Name, sizeof stSettings.DvrAlias.Name);
}

}  // namespace NvrShell
