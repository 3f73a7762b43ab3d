#include "ManageTestKit.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "CDiscoveryHub.h"
#include "FolderHelpers.h"
#include "MediaStreamFormat.h"

using namespace Orvane;

namespace ManageTest {

namespace {

void CopyText(char* pszField, std::size_t nSize, const char* pszText) {
  std::memset(pszField, 0, nSize);
  std::strncpy(pszField, pszText, nSize - 1);
}

}  // namespace

DeviceProbeInfo PrivateReply(uint8_t byKind, uint8_t byChannels, uint8_t byMacLast,
                             const char* pszAddress, uint16_t wCommandPort) {
  DeviceProbeInfo stInfo{};
  stInfo.m_byDeviceType = byKind;
  stInfo.m_byByte1 = byChannels;
  const uint8_t abyMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, byMacLast};
  std::memcpy(stInfo.m_abyMacAddress, abyMac, 6);
  CopyText(stInfo.m_szIpAddress, 16, pszAddress);
  CopyText(stInfo.m_szAddress2, 16, "255.255.255.0");
  CopyText(stInfo.m_szAddress3, 16, "192.168.1.1");
  stInfo.m_awValue[0] = 9000;  // byte 74: the port of the discovery-protocol settings change
  stInfo.m_awValue[2] = wCommandPort;
  return stInfo;
}

DeviceProbeInfo OnvifReply(const char* pszAddress, uint16_t wCommandPort) {
  DeviceProbeInfo stInfo{};
  CopyText(stInfo.m_szIpAddress, 16, pszAddress);
  stInfo.m_awValue[2] = wCommandPort;
  stInfo.m_adwValue[0] = 1001;
  return stInfo;
}

std::vector<uint8_t> NetworkBlock(const char* pszMask, const char* pszGateway, const char* pszMac) {
  std::vector<uint8_t> vecBlock(20152, 0);
  std::strncpy(reinterpret_cast<char*>(vecBlock.data() + 40), pszMask, 15);
  std::strncpy(reinterpret_cast<char*>(vecBlock.data() + 56), pszGateway, 15);
  std::strncpy(reinterpret_cast<char*>(vecBlock.data() + 72), pszMac, 19);
  MediaStreamFormat::PutLE16(vecBlock.data() + 17360, 554);
  MediaStreamFormat::PutLE16(vecBlock.data() + 17370, 8080);
  MediaStreamFormat::PutLE16(vecBlock.data() + 17392, 8060);
  return vecBlock;
}

std::vector<uint8_t> DeviceInfoBlock(uint32_t dwNumber, const char* pszVersion, uint8_t byChannels) {
  std::vector<uint8_t> vecBlock(148, 0);
  MediaStreamFormat::PutLE32(vecBlock.data() + 40, dwNumber);
  std::strncpy(reinterpret_cast<char*>(vecBlock.data() + 44), "model-x", 31);
  std::strncpy(reinterpret_cast<char*>(vecBlock.data() + 76), pszVersion, 31);
  std::strncpy(reinterpret_cast<char*>(vecBlock.data() + 108), "hw-2", 31);
  vecBlock[140] = byChannels;
  return vecBlock;
}

// ---- CScriptedAdapter ----------------------------------------------------------------------

void CScriptedAdapter::AcceptLogin(const std::string& strAddress, const std::string& strUser,
                                   const std::string& strPassword) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapAccounts[strAddress] = {strUser, strPassword};
}

void CScriptedAdapter::SetBlock(const std::string& strAddress, uint32_t dwCommand,
                                std::vector<uint8_t> vecBlock) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapBlocks[strAddress][dwCommand] = std::move(vecBlock);
}

void CScriptedAdapter::HoldLogins(const std::string& strAddress) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_setHeld.insert(strAddress);
}

void CScriptedAdapter::Release() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_setHeld.clear();
  }
  m_cvRelease.notify_all();
}

void CScriptedAdapter::SetResult(const std::string& strFunction, int32_t nResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapResults[strFunction] = nResult;
}

int32_t CScriptedAdapter::Result(const std::string& strFunction) const {
  const auto it = m_mapResults.find(strFunction);
  return it != m_mapResults.end() ? it->second : 0;
}

void CScriptedAdapter::Note(const std::string& strCall) { m_vecCalls.push_back(strCall); }

std::vector<std::string> CScriptedAdapter::Calls() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecCalls;
}

std::size_t CScriptedAdapter::CountOf(const std::string& strPrefix) const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::size_t nCount = 0;
  for (const std::string& strCall : m_vecCalls) nCount += strCall.rfind(strPrefix, 0) == 0 ? 1 : 0;
  return nCount;
}

void CScriptedAdapter::ClearCalls() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecCalls.clear();
  m_vecLogins.clear();
  m_vecLogouts.clear();
  m_vecSetDeviceConfigs.clear();
  m_vecWrites.clear();
}

std::vector<CScriptedAdapter::Login> CScriptedAdapter::Logins() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecLogins;
}

std::vector<int32_t> CScriptedAdapter::Logouts() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecLogouts;
}

std::vector<CScriptedAdapter::SetDeviceConfig> CScriptedAdapter::SetDeviceConfigs() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecSetDeviceConfigs;
}

std::vector<CScriptedAdapter::ConfigWrite> CScriptedAdapter::ConfigWrites() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecWrites;
}

std::vector<int32_t> CScriptedAdapter::UploadUsers() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecUploadUsers;
}

std::vector<int32_t> CScriptedAdapter::UploadsClosed() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecUploadsClosed;
}

void CScriptedAdapter::DeliverUploadStatus(int32_t hUpload, uint32_t dwStatus, uint32_t dwBytes) {
  std::pair<FileUploadCallBack, void*> stCallBack{nullptr, nullptr};
  {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_mapUploads.find(hUpload);
    if (it == m_mapUploads.end()) return;
    stCallBack = it->second;
  }
  FileUploadStatus stStatus{dwBytes, dwStatus, 0, 0, 0};
  stCallBack.first(hUpload, stStatus, stCallBack.second);
}

void CScriptedAdapter::Deliver(const DeviceProbeInfo& stInfo) {
  DeviceProbeCallBack pfnCallBack = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pfnCallBack = m_pfnProbe;
  }
  if (pfnCallBack != nullptr) pfnCallBack(&stInfo);
}

void CScriptedAdapter::DetectOver() {
  DetectOverCallBack pfnCallBack = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pfnCallBack = m_pfnDetectOver;
  }
  if (pfnCallBack != nullptr) pfnCallBack();
}

int32_t CScriptedAdapter::UserLogin(int32_t* phUser, int32_t nProtocol, const UserLoginPara* pPara) {
  std::unique_lock<std::mutex> guard(m_lock);
  const std::string strAddress(pPara->ServerIP);
  Note("UserLogin " + strAddress + " " + std::to_string(nProtocol));
  m_vecLogins.push_back({strAddress, pPara->CommandPort, nProtocol, pPara->UName, pPara->UPass});
  m_cvRelease.wait(guard, [this, &strAddress] { return m_setHeld.count(strAddress) == 0; });
  const auto it = m_mapAccounts.find(strAddress);
  if (it == m_mapAccounts.end() || it->second.first != pPara->UName ||
      it->second.second != pPara->UPass) {
    return 22;
  }
  *phUser = ++m_hNext;
  m_mapHandles[*phUser] = strAddress;
  return 0;
}

int32_t CScriptedAdapter::UserLogout(int32_t hUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("UserLogout " + std::to_string(hUser));
  m_vecLogouts.push_back(hUser);
  return m_mapHandles.erase(hUser) != 0 ? 0 : 3;
}

int32_t CScriptedAdapter::SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("SetConfig " + std::to_string(hUser) + " " + std::to_string(pBuffer->m_dwMainCommand));
  m_vecWrites.push_back({hUser, pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand,
                         std::vector<uint8_t>(pBuffer->m_acConfig, pBuffer->m_acConfig + pBuffer->m_dwConfigLen)});
  return m_mapHandles.count(hUser) != 0 ? 0 : 3;
}

int32_t CScriptedAdapter::GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("GetConfigV2 " + std::to_string(pBuffer->m_dwMainCommand));
  const auto itHandle = m_mapHandles.find(hUser);
  if (itHandle == m_mapHandles.end()) return 3;
  const auto itDevice = m_mapBlocks.find(itHandle->second);
  if (itDevice == m_mapBlocks.end()) return 1;
  const auto itBlock = itDevice->second.find(pBuffer->m_dwMainCommand);
  if (itBlock == itDevice->second.end() || itBlock->second.size() > pBuffer->m_dwConfigLen) return 1;
  std::memcpy(CfgInfoBufferV2Data(pBuffer), itBlock->second.data(), itBlock->second.size());
  return 0;
}

int32_t CScriptedAdapter::SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("SetConfigV2 " + std::to_string(pBuffer->m_dwMainCommand) + " " +
       std::to_string(pBuffer->m_dwAssistCommand));
  const uint8_t* pbyData = CfgInfoBufferV2Data(pBuffer);
  m_vecWrites.push_back({hUser, pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand,
                         std::vector<uint8_t>(pbyData, pbyData + pBuffer->m_dwConfigLen)});
  return m_mapHandles.count(hUser) != 0 ? 0 : 3;
}

int32_t CScriptedAdapter::DeviceProbeExStart(const ProbePortRange* pPorts,
                                             DeviceProbeCallBack pfnCallBack) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("DeviceProbeExStart " + std::to_string(pPorts->m_wFirstPort) + "-" +
       std::to_string(pPorts->m_wLastPort));
  m_pfnProbe = pfnCallBack;
  return 0;
}

int32_t CScriptedAdapter::DeviceProbeExStart2(const ProbePortRange* pPorts,
                                              DeviceProbeCallBack pfnCallBack) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("DeviceProbeExStart2 " + std::to_string(pPorts->m_wFirstPort) + "-" +
       std::to_string(pPorts->m_wLastPort));
  m_pfnProbe = pfnCallBack;
  return 0;
}

int32_t CScriptedAdapter::RegisterDetectOver(DetectOverCallBack pfnCallBack) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("RegisterDetectOver");
  const int32_t nResult = Result("RegisterDetectOver");
  if (nResult == 0) m_pfnDetectOver = pfnCallBack;
  return nResult;
}

int32_t CScriptedAdapter::DeviceProbeStop() {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("DeviceProbeStop");
  return Result("DeviceProbeStop");
}

int32_t CScriptedAdapter::DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                     const DeviceProbeInfo* pInfo) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("DeviceProbeSetDeviceConfig");
  SetDeviceConfig stCall;
  std::memcpy(stCall.abyMac.data(), pbyMacAddress, 6);
  stCall.nPort = nPort;
  stCall.stInfo = *pInfo;
  m_vecSetDeviceConfigs.push_back(stCall);
  return Result("DeviceProbeSetDeviceConfig");
}

int32_t CScriptedAdapter::FileUploadConnect(int32_t* phUpload, int32_t hUser,
                                            const FileUploadPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("FileUploadConnect " + std::to_string(hUser) + " " + std::to_string(pPara->m_dwFileUse) +
       " " + pPara->m_szRemoteFileName + " " + pPara->m_szLocalPath);
  m_vecUploadUsers.push_back(hUser);
  if (m_mapHandles.count(hUser) == 0) return 3;
  const int32_t nResult = Result("FileUploadConnect");
  if (nResult != 0) return nResult;
  *phUpload = ++m_hNext;
  m_mapUploadOfUser[hUser] = *phUpload;
  return 0;
}

int32_t CScriptedAdapter::UploadOfUser(int32_t hUser) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_mapUploadOfUser.find(hUser);
  return it != m_mapUploadOfUser.end() ? it->second : -1;
}

int32_t CScriptedAdapter::FileUploadCB(int32_t hUpload, FileUploadCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("FileUploadCB " + std::to_string(hUpload));
  m_mapUploads[hUpload] = {pfnCallBack, pUser};
  return 0;
}

int32_t CScriptedAdapter::FileUploadControl(int32_t hUpload, int32_t nCommand) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("FileUploadControl " + std::to_string(hUpload) + " " + std::to_string(nCommand));
  return 0;
}

int32_t CScriptedAdapter::FileUploadDisconnect(int32_t hUpload) {
  std::lock_guard<std::mutex> guard(m_lock);
  Note("FileUploadDisconnect " + std::to_string(hUpload));
  m_mapUploads.erase(hUpload);
  m_vecUploadsClosed.push_back(hUpload);
  return 0;
}

// ---- CFakeShell ----------------------------------------------------------------------------

void CFakeShell::Note(const std::string& strName, int32_t nWindow, const std::string& strText) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::string strCall = strName;
  if (nWindow >= 0) strCall += " " + std::to_string(nWindow);
  if (!strText.empty()) strCall += " " + strText;
  m_vecCalls.push_back(strCall);
}

std::vector<std::string> CFakeShell::Calls() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecCalls;
}

void CFakeShell::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecCalls.clear();
}

// ---- UI queue and views --------------------------------------------------------------------

void CUiQueue::SetTimer(uint32_t nTimerId) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_setTimers.insert(nTimerId);
}

void CUiQueue::KillTimer(uint32_t nTimerId) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_setTimers.erase(nTimerId);
}

void CUiQueue::QueueCall(std::function<void()> fnCall) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dequeCalls.push_back(std::move(fnCall));
}

bool CUiQueue::IsArmed(uint32_t nTimerId) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_setTimers.count(nTimerId) != 0;
}

std::size_t CUiQueue::Pump(const std::function<void(uint32_t)>& fnTimer) {
  std::size_t nRun = 0;
  for (;;) {
    std::function<void()> fnCall;
    uint32_t nTimer = 0;
    bool bTimer = false;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (!m_dequeCalls.empty()) {
        fnCall = std::move(m_dequeCalls.front());
        m_dequeCalls.pop_front();
      } else if (!m_setTimers.empty()) {
        // A fired timer stays armed until the handler kills it, as a window timer does; the
        // handlers here kill theirs first.
        nTimer = *m_setTimers.begin();
        m_setTimers.erase(m_setTimers.begin());
        bTimer = true;
      } else {
        return nRun;
      }
    }
    ++nRun;
    if (fnCall) fnCall();
    if (bTimer) fnTimer(nTimer);
  }
}

bool CUiQueue::PumpUntil(const std::function<bool()>& fnCondition,
                         const std::function<void(uint32_t)>& fnTimer, uint32_t dwTimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
  for (;;) {
    Pump(fnTimer);
    if (fnCondition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool CFakeManagerView::RunModifyAddress(const std::string&, const std::string&, const std::string&,
                                        std::string& strNewAddress) {
  ++m_nAddressRuns;
  strNewAddress = m_strNewAddress;
  return !m_strNewAddress.empty();
}

bool CFakeManagerView::RunModifyName(const std::string&, const std::string&, std::string& strNewName) {
  strNewName = m_strNewName;
  return m_bRenameConfirmed;
}

int32_t CFakeManagerView::RunAddNvrChannels(const std::string&, int32_t nChannelCount) {
  m_nNvrCount = nChannelCount;
  for (int32_t nChannel : m_vecChannels) m_pController->AddDiscoveredChannel(nChannel);
  return m_vecChannels.empty() ? 0 : 1;
}

int32_t CFakeManagerView::RunNetworkSettings(CNetworkSettingsController& settings) {
  m_stSettingsRecord = settings.DeviceRecord();
  if (m_vecNetworkInputs.size() != 4) return 2;
  m_eNetworkSave = settings.Save(m_vecNetworkInputs[0], m_vecNetworkInputs[1],
                                 m_vecNetworkInputs[2], m_vecNetworkInputs[3]);
  return m_eNetworkSave == CNetworkSettingsController::eSave::eSaved ? 1 : 2;
}

std::size_t CFakeManagerView::Pump() {
  return m_queue.Pump([this](uint32_t nTimer) { m_pController->OnTimer(nTimer); });
}

bool CFakeManagerView::PumpUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs) {
  return m_queue.PumpUntil(fnCondition, [this](uint32_t nTimer) { m_pController->OnTimer(nTimer); },
                           dwTimeoutMs);
}

std::size_t CFakeQuickAddView::Pump() {
  return m_queue.Pump([this](uint32_t nTimer) { m_pController->OnTimer(nTimer); });
}

bool CFakeQuickAddView::PumpUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs) {
  return m_queue.PumpUntil(fnCondition, [this](uint32_t nTimer) { m_pController->OnTimer(nTimer); },
                           dwTimeoutMs);
}

// ---- CManageFixture ------------------------------------------------------------------------

CManageFixture::CManageFixture()
    : m_clock(DesktopTest::UtcTime(2024, 5, 6, 10, 20, 30)),
      m_vecNetworks({CLocalNetworks::Of("192.168.1.20", "255.255.255.0")}),
      m_services{m_slots,
                 m_settings,
                 m_log,
                 m_collector,
                 m_clock,
                 m_adapter,
                 m_shell,
                 [](const std::string&, const std::string& strId) { return strId; },
                 [this](bool bReloadDisks) {
                   ++m_nSaves;
                   if (bReloadDisks) ++m_nDiskReloads;
                   return m_slots.SaveDeviceInfo(DeviceListPath(), m_secrets);
                 },
                 [this] { return m_vecNetworks; }} {
  DesktopTest::PinTimeZoneToUtc();
  CreateFolders(m_folder.Sub("config"));
  for (int32_t i = 0; i < kWindowCount; ++i) {
    m_slots.Update(i, [i](ChannelRecord& stSlot) { stSlot.m_strChannel = std::to_string(i + 1); });
  }
  CDiscoveryHub::Instance().Attach(&m_collector);
}

CManageFixture::~CManageFixture() {
  m_adapter.Release();
  m_collector.Stop();
  CDiscoveryHub::Instance().Attach(nullptr);
}

std::vector<std::string> CManageFixture::LogRows() const {
  std::vector<std::string> vecRows;
  std::vector<LogRow> vecDay;
  m_log.ReadDay(DayKey(const_cast<DesktopTest::CFakeClock&>(m_clock).Now()), vecDay);
  for (const LogRow& stRow : vecDay) vecRows.push_back(std::to_string(stRow.nOption) + " " + stRow.strOptionInfo);
  return vecRows;
}

void CManageFixture::Bind(int32_t nWindow, const std::string& strIp, const std::string& strMAC,
                          int32_t nPort) {
  m_slots.Update(nWindow, [&](ChannelRecord& stSlot) {
    stSlot.m_strIp = strIp;
    stSlot.m_strName = strIp;
    stSlot.m_strMAC = strMAC;
    stSlot.m_nPort = nPort;
  });
}

}  // namespace ManageTest
