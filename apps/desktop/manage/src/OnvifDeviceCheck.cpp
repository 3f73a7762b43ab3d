#include "OnvifDeviceCheck.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "MediaStreamFormat.h"
#include "ProbeRecord.h"

namespace Orvane {

namespace {

void CopyField(char* pszField, std::size_t nSize, const std::string& strText) {
  std::memset(pszField, 0, nSize);
  std::memcpy(pszField, strText.data(), std::min(strText.size(), nSize - 1));
}

// The zero-terminated text at an offset of a block, at most nSize bytes.
std::string BlockText(const std::vector<uint8_t>& vecBlock, std::size_t nOffset, std::size_t nSize) {
  if (nOffset >= vecBlock.size()) return {};
  const char* pszText = reinterpret_cast<const char*>(vecBlock.data() + nOffset);
  return std::string(pszText, strnlen(pszText, std::min(nSize, vecBlock.size() - nOffset)));
}

uint16_t BlockU16(const std::vector<uint8_t>& vecBlock, std::size_t nOffset) {
  return nOffset + 2 <= vecBlock.size() ? MediaStreamFormat::GetLE16(vecBlock.data() + nOffset) : 0;
}

}  // namespace

UserLoginPara COnvifDeviceCheck::LoginPara(const std::string& strAddress, uint32_t dwPort,
                                           const std::string& strUser,
                                           const std::string& strPassword) {
  UserLoginPara stPara{};
  CopyField(stPara.ServerIP, sizeof stPara.ServerIP, strAddress);
  stPara.CommandPort = dwPort;
  CopyField(stPara.UName, sizeof stPara.UName, strUser);
  CopyField(stPara.UPass, sizeof stPara.UPass, strPassword);
  return stPara;
}

int32_t COnvifDeviceCheck::Login(IDeviceAdapter& adapter, int32_t nProtocol,
                                 const std::string& strAddress, uint32_t dwPort,
                                 const std::string& strUser, const std::string& strPassword) {
  UserLoginPara stPara = LoginPara(strAddress, dwPort, strUser, strPassword);
  int32_t hUser = -1;
  const int32_t nResult = adapter.UserLogin(&hUser, nProtocol, &stPara);
  std::memset(stPara.UPass, 0, sizeof stPara.UPass);
  return nResult == 0 ? hUser : -1;
}

int32_t COnvifDeviceCheck::ReadBlock(IDeviceAdapter& adapter, int32_t hUser, uint32_t dwCommand,
                                     uint32_t dwLength, std::vector<uint8_t>& vecData) {
  // The head and the form's whole data area (262,168 bytes), from the heap.
  const std::size_t nBytes = sizeof(CfgInfoBufferV2) + KESTO_MAX_CFG_LEN_V2;
  auto pBuffer = std::make_unique<uint8_t[]>(nBytes);
  std::memset(pBuffer.get(), 0, sizeof(CfgInfoBufferV2) + dwLength);
  auto* pHead = reinterpret_cast<CfgInfoBufferV2*>(pBuffer.get());
  pHead->m_dwMainCommand = dwCommand;
  pHead->m_dwAssistCommand = 0xFFFFFFFF;
  pHead->m_dwConfigLen = dwLength;
  const int32_t nResult = adapter.GetConfigV2(hUser, pHead);
  const uint8_t* pbyData = CfgInfoBufferV2Data(pHead);
  vecData.assign(pbyData, pbyData + dwLength);
  return nResult;
}

void COnvifDeviceCheck::ApplyNetworkAddresses(CDiscoveryCollector::Record& stRecord,
                                              const std::vector<uint8_t>& vecNetwork) {
  ProbeRecord::SetText(stRecord, ProbeRecord::kMask, BlockText(vecNetwork, 40, 16));
  ProbeRecord::SetText(stRecord, ProbeRecord::kGateway, BlockText(vecNetwork, 56, 16));
  // The MAC only when the block holds one: an empty block (a failed read) keeps the one known.
  uint8_t abyMac[6];
  if (ProbeRecord::ParseMac(BlockText(vecNetwork, 72, 20), ':', abyMac)) {
    std::memcpy(stRecord.data() + ProbeRecord::kMac, abyMac, 6);
  }
}

bool COnvifDeviceCheck::Check(IDeviceAdapter& adapter, CDiscoveryCollector::Record& stRecord,
                              const std::string& strUser, const std::string& strPassword) {
  using namespace ProbeRecord;
  const int32_t hUser = Login(adapter, PROTOCOL_INDEX_ONVIF, Text(stRecord, kAddress),
                              U16(stRecord, kCommandPort), strUser, strPassword);
  if (hUser < 0) return false;
  std::vector<uint8_t> vecNetwork;
  std::vector<uint8_t> vecInfo;
  const bool bRead = ReadBlock(adapter, hUser, kNetworkBlock, kNetworkBlockBytes, vecNetwork) == 0 &&
                     ReadBlock(adapter, hUser, kDeviceInfoBlock, kDeviceInfoBlockBytes, vecInfo) == 0;
  // An opened login is always closed.
  adapter.UserLogout(hUser);
  if (!bRead) return false;
  ApplyNetworkAddresses(stRecord, vecNetwork);
  stRecord[kChannelCount] = vecInfo[140];
  char acDeviceId[16];
  std::snprintf(acDeviceId, sizeof acDeviceId, "%08x", MediaStreamFormat::GetLE32(vecInfo.data() + 40));
  SetText(stRecord, kDeviceId, acDeviceId);
  SetText(stRecord, kVersion, BlockText(vecInfo, 76, 32));
  SetU16(stRecord, kPort80, BlockU16(vecNetwork, 17370));
  SetU16(stRecord, kPort96, BlockU16(vecNetwork, 17360));
  SetU16(stRecord, kProbePort, BlockU16(vecNetwork, 17392));
  SetText(stRecord, kInfoText1, BlockText(vecInfo, 44, 32));
  SetText(stRecord, kInfoText2, BlockText(vecInfo, 108, 32));
  return true;
}

CDiscoveryCollector::DetailCheck COnvifDeviceCheck::ForRound(IDeviceAdapter& adapter,
                                                             CDiscoveryCollector& collector,
                                                             const std::string& strUser,
                                                             const std::string& strPassword) {
  return [&adapter, &collector, strUser, strPassword](const CDiscoveryCollector::Record& stReply) {
    CDiscoveryCollector::Record stRecord = stReply;
    if (Check(adapter, stRecord, strUser, strPassword)) collector.Append(stRecord);
  };
}

}  // namespace Orvane
