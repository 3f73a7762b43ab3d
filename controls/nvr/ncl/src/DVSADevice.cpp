#include "DVSADevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string.h>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "ControlText.h"
#include "DebugLogMessage.h"
#include "ICiu.h"
#include "Playback.h"
#include "Preview.h"

namespace NCL {

namespace {

constexpr uint32_t kWholeBlock = KESTO_CFG_WHOLE_BLOCK;
// Assist value of the picture block that selects the 16-bit channel names.
constexpr uint32_t kWideChannelNames = 0x80;
// The 16-bit channel names cover the first 16 channels.
constexpr int32_t kNamedChannels = 16;
constexpr int kMaxBusyAnswers = 20;
// The ends of a file listing: 3 as the unit describes it, and 41, the device's own end-of-list
// answer, which the client library passes on unchanged.
constexpr int32_t kNoMoreFiles = 3;
constexpr int32_t kDeviceEndOfList = 41;
constexpr int32_t kResultBadArgument = 4;
constexpr int32_t kResultAlreadyLoggedIn = 13;

// The fields the login reads, at the offsets the device's blocks have them.
static_assert(offsetof(DeviceInfoStruct, SoftwareVersion) == 76, "version text at 76");
static_assert(offsetof(NetCfgStruct, NetEth) + offsetof(NetEthStruct, MacAddress) == 72, "MAC at 72");
static_assert(offsetof(DeviceCfgStruct, DvrAlias_1) + offsetof(AliasName1Struct, Name) == 920,
              "device name at 920");
static_assert(offsetof(PicCfgStruct, ChName_1) + offsetof(AliasName1Struct, Name) == 115280,
              "channel names from 115280");
static_assert(sizeof(AliasName1Struct) == 824, "one channel name every 824 bytes");
static_assert(offsetof(UserStruct, UserEnable) + offsetof(UserEnableStruct, Enable) == 72,
              "the enabled word at 72");

template <typename TBlock>
uint32_t FirstWord(const TBlock& stBlock) {
  uint32_t dwWord = 0;
  std::memcpy(&dwWord, &stBlock, sizeof dwWord);
  return dwWord;
}

// One whole configuration block through a transfer buffer: cleared, command and assist set, the
// block's bytes copied out on success.
template <typename TBlock>
int32_t ReadBlock(int32_t hUser, CfgInfoBuffer& stBuffer, uint32_t dwCommand, uint32_t dwAssist,
                  TBlock& stBlock) {
  static_assert(sizeof(TBlock) <= sizeof stBuffer.m_acConfig, "a block fits the data area");
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = dwCommand;
  stBuffer.m_dwAssistCommand = dwAssist;
  const int32_t nResult = Ciu().GetConfig(hUser, &stBuffer);
  if (nResult == 0) std::memcpy(&stBlock, stBuffer.m_acConfig, sizeof stBlock);
  return nResult;
}

// A block that the configuration pages send back: read into the outgoing copy, valid, then taken
// as the working copy too. 0, the read's result, or -1 for a block that is not valid.
template <typename TBlock>
int32_t ReadSentBlock(int32_t hUser, CfgInfoBuffer& stBuffer, uint32_t dwCommand, uint32_t dwAssist,
                      TBlockCopies<TBlock>& stCopies) {
  const int32_t nResult = ReadBlock(hUser, stBuffer, dwCommand, dwAssist, stCopies.stOutgoing);
  if (nResult != 0) return nResult;
  if (FirstWord(stCopies.stOutgoing) == 0) return -1;
  stCopies.stWorking = stCopies.stOutgoing;
  return 0;
}

std::string ChannelNameOf(const PicCfgStruct& stPicture, int32_t nChannel) {
  const AliasName1Struct& stAlias = stPicture.ChName_1[nChannel];
  return NvrCommon::Utf16FieldToUtf8(stAlias.Name, std::size(stAlias.Name));
}

}  // namespace

DVSADevice::DVSADevice(std::string strAddress) : m_strAddress(std::move(strAddress)) {}

DVSADevice::~DVSADevice() {
  NvrCommon::DebugTrace("DVSADevice::~DVSADevice() ");
  m_bDestroying = true;
  while (!m_vecPlaybacks.empty()) {
    m_vecPlaybacks.front()->Stop();
    m_vecPlaybacks.erase(m_vecPlaybacks.begin());
  }
  if (IsTalking()) StopTalk();
  if (IsLoggedIn()) {
    NvrCommon::DebugTrace("\nLogout() .......................DVSADevice::~DVSADevice()");
    Logout();
  }
  NvrCommon::WipeText(m_strPassword);
  // Each channel's preview disconnects its stream as the channel goes.
  m_vecChannels.clear();
  NvrCommon::DebugTrace("\nDVSADevice::~DVSADevice() Success\n");
}

int32_t DVSADevice::Login(const std::string& strUser, const std::string& strPassword, int32_t nPort) {
  if (IsLoggedIn()) return kResultAlreadyLoggedIn;
  // Texts longer than the login record's fields are refused, not cut: a cut password or user
  // name would log in as another user or fail for a reason nobody could see.
  if (m_strAddress.size() > kMaxAddressLength || strUser.size() > kMaxUserLength ||
      strPassword.size() > kMaxPasswordLength) {
    NVR_DEBUG_LOG << "Login refused: the address takes at most " << kMaxAddressLength
                  << " characters, the user name and the password " << kMaxUserLength << " each";
    return kResultBadArgument;
  }
  UserLoginPara stLogin{};
  std::memcpy(stLogin.ServerIP, m_strAddress.data(), m_strAddress.size());
  stLogin.CommandPort = static_cast<uint32_t>(nPort);
  std::memcpy(stLogin.UName, strUser.data(), strUser.size());
  std::memcpy(stLogin.UPass, strPassword.data(), strPassword.size());
  stLogin.ProtocolType = 0;  // the library probes the device's protocol
  int32_t hUser = -1;
  const int32_t nResult = Ciu().UserLogin(&hUser, &stLogin);
  explicit_bzero(&stLogin, sizeof stLogin);
  if (nResult != 0) {
    char acTrace[32];
    std::snprintf(acTrace, sizeof acTrace, "Login fail0: %d", nResult);
    NvrCommon::DebugTrace(acTrace);
    return nResult;
  }
  m_nLoginHandle = hUser;
  m_strUserName = strUser;
  m_strPassword = strPassword;

  const int32_t nReadResult = ReadLoginBlocks(hUser);
  if (nReadResult != 0) {
    Logout();
    return nReadResult;
  }
  CConfigMirror& mirror = CConfigMirror::Instance();
  NvrCommon::tagActiveDeviceContext& context = NvrCommon::ActiveDeviceContext();
  context.nLoginHandle = hUser;
  const AliasName1Struct& stDeviceName = mirror.m_stDeviceSettings.stWorking.DvrAlias_1;
  SetName(NvrCommon::Utf16FieldToUtf8(stDeviceName.Name, std::size(stDeviceName.Name)));
  SetDeviceInfo(mirror.m_stDeviceInfo.stWorking);
  const NetEthStruct& stNetwork = mirror.m_stNetwork.stWorking.NetEth;
  m_strMacAddress = NvrCommon::BoundedText(stNetwork.MacAddress, sizeof stNetwork.MacAddress);
  BuildChannels();
  return 0;
}

int32_t DVSADevice::ReadLoginBlocks(int32_t hUser) {
  CConfigMirror& mirror = CConfigMirror::Instance();
  CfgInfoBuffer& stBuffer = mirror.m_stTransfer;
  NvrCommon::tagActiveDeviceContext& context = NvrCommon::ActiveDeviceContext();

  // Disks: the extended layout, else the older one.
  int32_t nResult = ReadBlock(hUser, stBuffer, 221, kWholeBlock, mirror.m_stStorageEx.stWorking);
  if (nResult == 0) {
    context.bExtendedDiskLayout = true;
    std::memset(&mirror.m_stStorage.stWorking, 0, sizeof(uint32_t));
    if (FirstWord(mirror.m_stStorageEx.stWorking) == 0) return -1;
  } else {
    nResult = ReadBlock(hUser, stBuffer, 127, kWholeBlock, mirror.m_stStorage.stWorking);
    context.bExtendedDiskLayout = false;
    if (nResult != 0) return nResult;
    if (FirstWord(mirror.m_stStorage.stWorking) == 0) return -1;
  }

  if ((nResult = ReadDeviceInformation(hUser, stBuffer)) != 0) return nResult;

  if ((nResult = ReadSentBlock(hUser, stBuffer, 101, kWholeBlock, mirror.m_stNetwork)) != 0) return nResult;
  if ((nResult = ReadSentBlock(hUser, stBuffer, 125, kWholeBlock, mirror.m_stDeviceSettings)) != 0) {
    return nResult;
  }
  if ((nResult = ReadPictureBlock(hUser, stBuffer, mirror.m_stPicture.stOutgoing)) != 0) return nResult;
  if (FirstWord(mirror.m_stPicture.stOutgoing) == 0) return -1;
  mirror.m_stPicture.stWorking = mirror.m_stPicture.stOutgoing;

  return ReadUserRights(hUser, stBuffer);
}

int32_t DVSADevice::ReadUserRights(int32_t hUser, CfgInfoBuffer& stBuffer) {
  CConfigMirror& mirror = CConfigMirror::Instance();
  NvrCommon::tagActiveDeviceContext& context = NvrCommon::ActiveDeviceContext();
  const int32_t nResult = ReadBlock(hUser, stBuffer, 121, kWholeBlock, mirror.m_stUsers.stWorking);
  if (nResult != 0) return nResult;
  mirror.m_stUsers.stSnapshot = mirror.m_stUsers.stWorking;

  // The login user's entry: in use, enabled, and of exactly that name.
  context.gpUserRight = nullptr;
  for (const UserStruct& stUser : mirror.m_stUsers.stWorking.User) {
    if (stUser.Valid != 0 && stUser.UserEnable.Enable != 0 &&
        NvrCommon::BoundedText(stUser.UserName, sizeof stUser.UserName) == m_strUserName) {
      context.gpUserRight = &stUser;
      break;
    }
  }
  if (context.gpUserRight == nullptr) {
    NVR_DEBUG_LOG << "Login: the user " << m_strUserName << " has no enabled entry on the device";
    return -1;
  }
  return 0;
}


int32_t DVSADevice::ReadDeviceInformation(int32_t hUser, CfgInfoBuffer& stBuffer) {
  DeviceInfoStruct stStaging{};
  const int32_t nResult = ReadBlock(hUser, stBuffer, 123, kWholeBlock, stStaging);
  if (nResult != 0) return nResult;
  if (FirstWord(stStaging) == 0) return -1;
  CConfigMirror::Instance().m_stDeviceInfo.stWorking = stStaging;
  NvrCommon::tagActiveDeviceContext& context = NvrCommon::ActiveDeviceContext();
  const tagDeviceInfoFields stFields = DecodeDeviceInfo(stStaging);
  context.wChannelCount = stFields.wChannelCount;
  context.nFirmwareMajor = stFields.nFirmwareMajor;
  context.nFirmwareMinor = stFields.nFirmwareMinor;
  context.nFirmwareBuild = stFields.nFirmwareBuild;
  std::memcpy(context.szFirmwareSuffix, stFields.szFirmwareSuffix, sizeof context.szFirmwareSuffix);
  context.bWideText = true;
  return 0;
}

int32_t DVSADevice::ReadConfigBlock(int32_t hUser, CfgInfoBuffer& stBuffer, uint32_t dwCommand,
                                    uint32_t dwAssist, void* pBlock, std::size_t size) {
  if (size > sizeof stBuffer.m_acConfig) return kResultBadArgument;
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = dwCommand;
  stBuffer.m_dwAssistCommand = dwAssist;
  stBuffer.m_dwConfigLen = static_cast<uint32_t>(size);
  const int32_t nResult = Ciu().GetConfig(hUser, &stBuffer);
  if (nResult == 0) std::memcpy(pBlock, stBuffer.m_acConfig, size);
  return nResult;
}

int32_t DVSADevice::ReadPictureBlock(int32_t hUser, CfgInfoBuffer& stBuffer, PicCfgStruct& stPicture) {
  return ReadBlock(hUser, stBuffer, 105, kWideChannelNames, stPicture);
}

void DVSADevice::BuildChannels() {
  m_vecChannels.clear();
  const CConfigMirror& mirror = CConfigMirror::Instance();
  const int32_t nCount = NvrCommon::ActiveDeviceContext().wChannelCount;
  m_vecChannels.reserve(static_cast<std::size_t>(nCount));
  for (int32_t i = 0; i < nCount; ++i) {
    auto pChannel = std::make_unique<DVSAChannel>(this, i);
    // The 16-bit name array has 16 entries: later channels stay without a name.
    if (i < kNamedChannels) pChannel->SetName(ChannelNameOf(mirror.m_stPicture.stWorking, i));
    m_vecChannels.push_back(std::move(pChannel));
  }
}

bool DVSADevice::Logout() {
  NvrCommon::DebugTrace("Logout() .......................DVSADevice::Logout()");
  if (Ciu().UserLogout(m_nLoginHandle) == 0) m_nLoginHandle = -1;
  // Not needed after the login: gone whatever the unit answered.
  NvrCommon::WipeText(m_strPassword);
  return m_nLoginHandle == -1;
}

bool DVSADevice::RefreshInfo() {
  if (!IsLoggedIn()) return false;
  CConfigMirror& mirror = CConfigMirror::Instance();
  const int32_t hUser = NvrCommon::ActiveDeviceContext().nLoginHandle;
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  DeviceInfoStruct stStaging{};
  if (ReadBlock(hUser, *pBuffer, 123, kWholeBlock, stStaging) != 0 || FirstWord(stStaging) == 0) {
    return false;
  }
  SetDeviceInfo(stStaging);
  if (ReadBlock(hUser, *pBuffer, 125, kWholeBlock, mirror.m_stDeviceSettings.stOutgoing) != 0 ||
      FirstWord(mirror.m_stDeviceSettings.stOutgoing) == 0) {
    return false;
  }
  const AliasName1Struct& stDeviceName = mirror.m_stDeviceSettings.stOutgoing.DvrAlias_1;
  SetName(NvrCommon::Utf16FieldToUtf8(stDeviceName.Name, std::size(stDeviceName.Name)));
  if (ReadPictureBlock(hUser, *pBuffer, mirror.m_stPicture.stOutgoing) != 0 ||
      FirstWord(mirror.m_stPicture.stOutgoing) == 0) {
    return false;
  }
  const int32_t nNamed = std::min({static_cast<int32_t>(stStaging.VideoInChannels),
                                   GetChannelCount(), kNamedChannels});
  for (int32_t i = 0; i < nNamed; ++i)
    m_vecChannels[static_cast<std::size_t>(i)]->SetName(ChannelNameOf(mirror.m_stPicture.stOutgoing, i));
  return true;
}

void DVSADevice::SetDeviceInfo(const DeviceInfoStruct& stInfo) {
  m_stDeviceInfo = stInfo;
  CConfigMirror::Instance().m_stDeviceInfo.stWorking = stInfo;
  const tagDeviceInfoFields stFields = DecodeDeviceInfo(stInfo);
  m_nDeviceType = stFields.nDeviceType;
  m_nAlarmInputs = stFields.nAlarmInputs;
  m_nAlarmOutputs = stFields.nAlarmOutputs;
}

DVSAChannel* DVSADevice::GetChannel(int32_t nIndex) const {
  if (nIndex < 0 || nIndex >= GetChannelCount()) return nullptr;
  return m_vecChannels[static_cast<std::size_t>(nIndex)].get();
}

bool DVSADevice::StartTalk() {
  VoiceStreamConnectPara stVoice{};
  // Channel 0 and the two words 1, 1 of the talk-back record.
  stVoice.m_nChannel = 0;
  stVoice.m_nVoiceMode = TalkVoiceMode();
  stVoice.m_nTransferMode = 1;
  int32_t hVoice = -1;
  if (Ciu().VoiceStreamConnect(&hVoice, static_cast<uint32_t>(m_nLoginHandle), &stVoice) != 0) {
    return false;
  }
  m_nTalkHandle = hVoice;
  if (Ciu().StreamMediaControl(static_cast<uint32_t>(hVoice), 1) == 0) return true;
  if (Ciu().VoiceStreamDisconnect(m_nTalkHandle) == 0) m_nTalkHandle = -1;
  return false;
}

bool DVSADevice::StopTalk() {
  Ciu().StreamMediaControl(static_cast<uint32_t>(m_nTalkHandle), 2);
  if (Ciu().VoiceStreamDisconnect(m_nTalkHandle) != 0) return false;
  m_nTalkHandle = -1;
  return true;
}

bool DVSADevice::DataExistCheck(uint32_t dwChannel, uint32_t dwMajorType, uint32_t dwMinorType,
                                const char* pszYearMonth, uint32_t& dwMask) {
  uint32_t dwResult = 0;
  if (Ciu().DataExistCheck(m_nLoginHandle, dwChannel, dwMajorType, dwMinorType, pszYearMonth,
                           &dwResult) != 0) {
    return false;
  }
  dwMask = dwResult;
  return true;
}

bool DVSADevice::QueryRemoteFiles(int32_t nChannel, const QueryTime& stBegin, const QueryTime& stEnd,
                                  std::vector<PlaybackFileItem>& vecRows) {
  FileQueryPara stCondition{};
  stCondition.m_dwChannel = static_cast<uint32_t>(nChannel);
  stCondition.m_dwFileType = 0;
  FormatQueryTimeText(stBegin.nYear, stBegin.nMonth, stBegin.nDay, stBegin.nHour, stBegin.nMinute,
                      stBegin.nSecond, stCondition.m_szStartTime);
  FormatQueryTimeText(stEnd.nYear, stEnd.nMonth, stEnd.nDay, stEnd.nHour, stEnd.nMinute,
                      stEnd.nSecond, stCondition.m_szStopTime);
  int32_t hQuery = -1;
  if (Ciu().FileQueryConnect(&hQuery, m_nLoginHandle, &stCondition) != 0) return false;
  FileQueryResult stRecord{};
  int iBusy = 0;
  while (true) {
    const int32_t nResult = Ciu().FileQueryNext(hQuery, &stRecord);
    if (nResult == kNoMoreFiles || nResult == kDeviceEndOfList) {
      Ciu().FileQueryDisconnect(hQuery);
      return true;
    }
    if (nResult == 2) {
      if (++iBusy >= kMaxBusyAnswers) {
        NVR_DEBUG_LOG << "查询远程图片信息，忙的次数超过20次，断开文件查询并返回失败";
        Ciu().FileQueryDisconnect(hQuery);
        return false;
      }
      continue;
    }
    if (nResult != 0) {
      Ciu().FileQueryDisconnect(hQuery);
      return false;
    }
    PlaybackFileItem stRow;
    if (!DecodeFileQueryResult(stRecord, stRow)) {
      NVR_DEBUG_LOG << "QueryRemoteFiles: " << stRow.strPath << " has no creation time";
    }
    vecRows.push_back(std::move(stRow));
  }
}

Playback* DVSADevice::CreatePlayback(const HistoryStreamCreatePara& stCondition, int32_t nChannel,
                                     uintptr_t hWindow) {
  DVSAChannel* pChannel = GetChannel(nChannel);
  if (pChannel == nullptr) {
    NVR_DEBUG_LOG << "CreatePlayback: no channel " << nChannel;
    return nullptr;
  }
  m_vecPlaybacks.push_back(std::make_unique<Playback>(stCondition, pChannel, hWindow));
  return m_vecPlaybacks.back().get();
}

bool DVSADevice::DestroyPlayback(Playback* pPlayback) {
  auto it = std::find_if(m_vecPlaybacks.begin(), m_vecPlaybacks.end(),
                         [pPlayback](const std::unique_ptr<Playback>& p) { return p.get() == pPlayback; });
  if (it != m_vecPlaybacks.end()) {
    (*it)->Stop();
    m_vecPlaybacks.erase(it);
  }
  return true;
}

int32_t DVSADevice::DownloadFile(const PlaybackFileItem& /*stRow*/, const std::string& /*strLocalPath*/) {
  return -1;
}

}  // namespace NCL
