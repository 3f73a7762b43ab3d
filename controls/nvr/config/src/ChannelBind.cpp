/*
 * Binds decoder channels to the channels of source devices and previews a chosen source on a
 * worker thread. The model edits the store's working copies; a binding holds its own copy of the
 * device's login and is matched to a device slot by address, not by slot number. For a preview,
 * the model's Request() builds the login data, the worker's Request() leaves it pending under a
 * lock, and Run() passes it to Attempt(), which checks, logs in, connects and plays. Stop() must
 * finish before another thread may touch the worker's handles.
 */
#include "ChannelBind.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ConfigStore.h"
#include "ServerPage.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

// With this channel word BoundKey() reports no source even when the address matches a device.
constexpr uint32_t kUnboundSourceChannel = 0xFFFF;

SourceDevInfoCfgStruct& Sources() { return CConfigStore::Instance().m_stSourceDevices.stWorking; }
// Does not check the index; callers compare it with DecoderChannelCount() first.
DecoderChannelInfo& DecoderRecord(int32_t nChannel) {
  return CConfigStore::Instance().m_stDecoderChannels.astWorking[nChannel];
}

std::string SlotAddress(const SourceDevInfoStruct& stSlot) {
  return NvrCommon::BoundedText(stSlot.UserLoginInfo.ServerIP, sizeof stSlot.UserLoginInfo.ServerIP);
}

std::string RecordAddress(const DecoderChannelInfo& stRecord) {
  const UserLoginPara& stLogin = stRecord.m_stPrivateServer.m_stUserLogin;
  return NvrCommon::BoundedText(stLogin.ServerIP, sizeof stLogin.ServerIP);
}

// Clears the field before copying, so source and field must not overlap, and size must be at least
// 1 because size - 1 bytes are the limit.
void CopyText(char* pField, std::size_t size, const char* pSource, std::size_t sourceSize) {
  std::memset(pField, 0, size);
  const std::string strText = NvrCommon::BoundedText(pSource, sourceSize);
  std::memcpy(pField, strText.data(), std::min(strText.size(), size - 1));
}

bool IsSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < kMaxSourceDevices; }

}  // namespace

// The old password is wiped before the new one is assigned, as string assignment may leave old
// characters in the buffer. Without the self-check the wipe would destroy the very password to be
// copied.
tagPreviewRequest& tagPreviewRequest::operator=(const tagPreviewRequest& other) {
  if (this == &other) return *this;
  NvrCommon::WipeText(strPassword);
  nKey = other.nKey;
  strAddress = other.strAddress;
  dwPort = other.dwPort;
  strUser = other.strUser;
  strPassword = other.strPassword;
  return *this;
}

tagPreviewRequest::~tagPreviewRequest() { NvrCommon::WipeText(strPassword); }

int32_t CChannelBindModel::DecoderChannelCount() { return CConfigStore::ChannelCount(); }

// Lists enabled slots only. Each entry carries its slot number, because its position in the list
// differs once an earlier slot is disabled.
std::vector<tagSourceDevice> CChannelBindModel::Devices() {
  std::vector<tagSourceDevice> vecDevices;
  for (int32_t d = 0; d < kMaxSourceDevices; ++d) {
    const SourceDevInfoStruct& stSlot = Sources().SourceDevInfo[d];
    if (stSlot.Enable == 0) continue;
    vecDevices.push_back({d, SlotAddress(stSlot), ClampCount(stSlot.VideoInNumber, kMaxSourceChannels)});
  }
  return vecDevices;
}

// Labels count channels from 1 while keys count from 0: a device with two channels gives entries
// ending in 1 and 2, keyed for channels 0 and 1.
std::vector<std::pair<std::string, int32_t>> CChannelBindModel::SourceEntries() {
  std::vector<std::pair<std::string, int32_t>> vecEntries;
  for (const tagSourceDevice& stDevice : Devices())
    for (int32_t k = 0; k < stDevice.nChannels; ++k)
      vecEntries.emplace_back(stDevice.strAddress + " - " + std::to_string(k + 1), SourceKey(stDevice.nSlot, k));
  return vecEntries;
}

// The first enabled slot with the record's address decides, so of two slots sharing an address the
// lower one wins. If the channel is not among that slot's channels, the search ends with
// kNoSource.
int32_t CChannelBindModel::BoundKey(int32_t nDecoderChannel) {
  if (nDecoderChannel < 0 || nDecoderChannel >= DecoderChannelCount()) return kNoSource;
  const DecoderChannelInfo& stRecord = DecoderRecord(nDecoderChannel);
  const std::string strAddress = RecordAddress(stRecord);
  const uint32_t dwChannel = stRecord.m_stPrivateServer.m_stRealStream.m_dwChannel;
  for (int32_t d = 0; d < kMaxSourceDevices; ++d) {
    const SourceDevInfoStruct& stSlot = Sources().SourceDevInfo[d];
    if (stSlot.Enable == 0 || SlotAddress(stSlot) != strAddress) continue;
    // Compared in 64 bits so that a large unsigned channel word cannot turn into a small or
    // negative number.
    if (dwChannel == kUnboundSourceChannel || static_cast<int64_t>(dwChannel) >= ClampCount(stSlot.VideoInNumber, kMaxSourceChannels))
      return kNoSource;
    return SourceKey(d, static_cast<int32_t>(dwChannel));
  }
  return kNoSource;
}

// A key without an enabled slot behind it unbinds the channel by clearing the two flags
// DropStaleBindings() looks at. Otherwise the login is copied into the record, so a later
// StoreSourceDevice() changes the slot but not this copy.
void CChannelBindModel::StoreBinding(int32_t nDecoderChannel, int32_t nKey) {
  if (nDecoderChannel < 0 || nDecoderChannel >= DecoderChannelCount()) return;
  DecoderChannelInfo& stRecord = DecoderRecord(nDecoderChannel);
  // kNoSource is handled before SlotOfKey(), so it is never split up like a real key.
  const int32_t nSlot = nKey == kNoSource ? -1 : SlotOfKey(nKey);
  if (!IsSlot(nSlot) || Sources().SourceDevInfo[nSlot].Enable == 0) {
    stRecord.m_dwGetStreamMode = 0;
    stRecord.m_stPrivateServer.m_dwEnable = 0;
    return;
  }
  const SourceDevInfoStruct& stSlot = Sources().SourceDevInfo[nSlot];
  DecoderPrivateServerInfo& stServer = stRecord.m_stPrivateServer;
  stRecord.m_dwGetStreamMode = 1;
  stServer.m_dwEnable = 1;
  stServer.m_dwDeviceProtocolValue = 1;
  stServer.m_dwStreamSourceValue = 1;
  UserLoginPara& stLogin = stServer.m_stUserLogin;
  CopyText(stLogin.ServerIP, sizeof stLogin.ServerIP, stSlot.UserLoginInfo.ServerIP, sizeof stSlot.UserLoginInfo.ServerIP);
  CopyText(stLogin.UName, sizeof stLogin.UName, stSlot.UserLoginInfo.UName, sizeof stSlot.UserLoginInfo.UName);
  CopyText(stLogin.UPass, sizeof stLogin.UPass, stSlot.UserLoginInfo.UPass, sizeof stSlot.UserLoginInfo.UPass);
  stLogin.CommandPort = stSlot.UserLoginInfo.CommandPort;
  stServer.m_stRealStream.m_dwChannel = static_cast<uint32_t>(ChannelOfKey(nKey));
  stServer.m_stRealStream.m_dwTransferMode = 1;
  stServer.m_stRealStream.m_dwMediaType = 1;
}

// Gives the lowest slot not enabled, or -1 when all are in use; StoreSourceDevice() refuses -1.
int32_t CChannelBindModel::FreeSlot() {
  for (int32_t d = 0; d < kMaxSourceDevices; ++d)
    if (Sources().SourceDevInfo[d].Enable == 0) return d;
  return -1;
}

tagSourceDeviceInput::~tagSourceDeviceInput() { NvrCommon::WipeText(strPassword); }

// Reads the slot whether or not it is enabled. The result holds the password, which its destructor
// wipes.
tagSourceDeviceInput CChannelBindModel::SourceDevice(int32_t nSlot) {
  tagSourceDeviceInput stInput;
  if (!IsSlot(nSlot)) return stInput;
  const UserLoginInfoStruct& stLogin = Sources().SourceDevInfo[nSlot].UserLoginInfo;
  stInput.strAddress = NvrCommon::BoundedText(stLogin.ServerIP, sizeof stLogin.ServerIP);
  stInput.dwPort = stLogin.CommandPort;
  stInput.strUserName = NvrCommon::BoundedText(stLogin.UName, sizeof stLogin.UName);
  stInput.strPassword = NvrCommon::BoundedText(stLogin.UPass, sizeof stLogin.UPass);
  stInput.dwChannels = Sources().SourceDevInfo[nSlot].VideoInNumber;
  return stInput;
}

// Returns false only for a slot out of range. An empty address stores the fields but leaves the
// slot disabled, so Devices() skips it and FreeSlot() can hand it out again.
bool CChannelBindModel::StoreSourceDevice(int32_t nSlot, const tagSourceDeviceInput& stInput) {
  if (!IsSlot(nSlot)) return false;
  SourceDevInfoStruct& stSlot = Sources().SourceDevInfo[nSlot];
  UserLoginInfoStruct& stLogin = stSlot.UserLoginInfo;
  StoreFieldText(stLogin.ServerIP, sizeof stLogin.ServerIP, stInput.strAddress);
  stLogin.CommandPort = stInput.dwPort;
  StoreFieldText(stLogin.UName, sizeof stLogin.UName, stInput.strUserName);
  StoreFieldText(stLogin.UPass, sizeof stLogin.UPass, stInput.strPassword);
  // A count of 0 is raised to 1, so an enabled device offers at least one channel.
  stSlot.VideoInNumber = std::clamp<uint32_t>(stInput.dwChannels, 1, kMaxSourceChannels);
  stSlot.Enable = stInput.strAddress.empty() ? 0 : 1;
  stLogin.Valid = 1;
  stSlot.Valid = 1;
  Sources().Valid = 1;
  return true;
}

void CChannelBindModel::DeleteSlot(int32_t nSlot) {
  if (!IsSlot(nSlot)) return;
  SourceDevInfoStruct& stSlot = Sources().SourceDevInfo[nSlot];
  // Must be cleared before DropStaleBindings(), which asks Devices() for the enabled slots;
  // otherwise the deleted address would still count as held.
  stSlot.Enable = 0;
  stSlot.Valid = 1;
  Sources().Valid = 1;
  DropStaleBindings();
}

// Unbinds active channels whose address no enabled slot has any more. A binding survives the
// deletion of its slot if another enabled slot has the same address.
void CChannelBindModel::DropStaleBindings() {
  for (int32_t n = 0; n < DecoderChannelCount(); ++n) {
    DecoderChannelInfo& stRecord = DecoderRecord(n);
    if (stRecord.m_dwGetStreamMode == 0 || stRecord.m_stPrivateServer.m_dwEnable == 0) continue;
    const std::string strAddress = RecordAddress(stRecord);
    bool bHeld = false;
    for (const tagSourceDevice& stDevice : Devices()) bHeld = bHeld || stDevice.strAddress == strAddress;
    if (!bHeld) {
      stRecord.m_dwGetStreamMode = 0;
      stRecord.m_stPrivateServer.m_dwEnable = 0;
    }
  }
}

tagPreviewRequest CChannelBindModel::Request(int32_t nKey) {
  tagPreviewRequest stRequest;
  const int32_t nSlot = nKey == kNoSource ? -1 : SlotOfKey(nKey);
  if (!IsSlot(nSlot) || Sources().SourceDevInfo[nSlot].Enable == 0) return stRequest;
  const UserLoginInfoStruct& stLogin = Sources().SourceDevInfo[nSlot].UserLoginInfo;
  stRequest.nKey = nKey;
  stRequest.strAddress = NvrCommon::BoundedText(stLogin.ServerIP, sizeof stLogin.ServerIP);
  stRequest.dwPort = stLogin.CommandPort;
  stRequest.strUser = NvrCommon::BoundedText(stLogin.UName, sizeof stLogin.UName);
  stRequest.strPassword = NvrCommon::BoundedText(stLogin.UPass, sizeof stLogin.UPass);
  return stRequest;
}

// Null means there is no error to show. Only results 21 and 22 have a text of their own; the
// others share the general failure.
const char* PreviewStateKey(int32_t nResult) {
  switch (nResult) {
    case 0: return nullptr;
    case 21: return "IDS_STATE_CONT_USER_ERR";
    case 22: return "IDS_STATE_CONT_PASS_ERR";
    default: return "IDS_STRTE_CONT_FAIL";
  }
}

CChannelBindWorker::CChannelBindWorker(NCL::ICiu& ciu, uintptr_t hWindow, std::function<void(int32_t)> fnReport)
    : m_ciu(ciu), m_hWindow(hWindow), m_fnReport(std::move(fnReport)) {}

CChannelBindWorker::~CChannelBindWorker() { Stop(); }

int32_t CChannelBindWorker::Start() {
  // Set before the thread starts, because Run() leaves at once when it finds the flag clear.
  m_bRunning = true;
  if (m_wake.create() != 0 || m_thread.Start(this) != 0) {
    m_bRunning = false;
    return 1;
  }
  // Lets Run() past its first wait, so a request stored before Start() is picked up without
  // another signal.
  m_wake.signal();
  return 0;
}

// Only the latest request is kept; one not yet picked up is overwritten. Before Start() there is
// no signal to raise, so the request just waits.
void CChannelBindWorker::Request(const tagPreviewRequest& stRequest) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stPending = stRequest;
  }
  if (m_wake.IsCreated()) m_wake.signal();
}

// The order matters: drop the callback, clear the flag, wake the worker, wait for its end, and
// only then release what it used. Returns false if the thread did not stop.
bool CChannelBindWorker::Stop() {
  {
    // Whoever is told of results may go once Stop returns.
    std::lock_guard<std::mutex> guard(m_reportLock);
    m_fnReport = nullptr;
  }
  // The exchange lets only the first of several calls wait for the thread.
  const bool bWasRunning = m_bRunning.exchange(false);
  if (m_wake.IsCreated()) m_wake.signal();
  if (bWasRunning && m_thread.Stop() != 0) return false;  // the signal and handles stay the thread's
  m_wake.destroy();
  // The worker has ended (or never ran): its handles are this thread's now.
  StopPreview();
  std::lock_guard<std::mutex> guard(m_lock);
  // Assigning an empty request also wipes the pending password.
  m_stPending = tagPreviewRequest{};
  return true;
}

// Calls back on the worker's thread with m_reportLock held, so the callback must not call Stop(),
// which takes the same lock.
void CChannelBindWorker::Report(int32_t nResult) {
  std::lock_guard<std::mutex> guard(m_reportLock);
  if (m_fnReport) m_fnReport(nResult);
}

// Returns 0 when it ended by itself, with the preview shown or nothing to do, and 1 when it was
// stopped.
int CChannelBindWorker::Run() {
  if (!m_bRunning) return 1;
  m_wake.wait(System::kInfiniteWait);
  while (m_bRunning) {
    tagPreviewRequest stRequest;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // Copied so that the slow attempt runs without the lock and Request() never has to wait for
      // it.
      stRequest = m_stPending;
    }
    if (stRequest.nKey == kNoSource || stRequest.nKey == m_nShownKey.load()) break;
    if (Attempt(stRequest)) break;
    // Failed: again after the retry time, or at once when a new request comes.
    m_wake.wait(kPreviewRetryMs);
  }
  return m_bRunning ? 0 : 1;
}

// Returns true when Run() should end, because the preview plays or a stop was asked for, and false
// to try again. The running flag is read between the blocking calls so that a stop takes effect at
// the next step.
bool CChannelBindWorker::Attempt(const tagPreviewRequest& stRequest) {
  StopPreview();
  // While stopping, nothing is reported and the answer is true, which ends the loop; otherwise the
  // result is reported and false leads to a retry.
  auto fail = [this](int32_t nResult) {
    if (m_bRunning) Report(nResult);
    return !m_bRunning;
  };
  int32_t nResult = m_ciu.DeviceIsOnline(stRequest.strAddress.c_str(), stRequest.dwPort, kSourceOnlineTimeoutMs);
  if (nResult != 0) return fail(nResult);
  if (!m_bRunning) return true;
  UserLoginPara stLogin{};
  std::memcpy(stLogin.ServerIP, stRequest.strAddress.data(), std::min(stRequest.strAddress.size(), sizeof stLogin.ServerIP - 1));
  stLogin.CommandPort = stRequest.dwPort;
  std::memcpy(stLogin.UName, stRequest.strUser.data(), std::min(stRequest.strUser.size(), sizeof stLogin.UName - 1));
  std::memcpy(stLogin.UPass, stRequest.strPassword.data(), std::min(stRequest.strPassword.size(), sizeof stLogin.UPass - 1));
  int32_t hLogin = -1;
  nResult = m_ciu.UserLogin(&hLogin, &stLogin);
  // Wiped before the result is examined, so the password leaves the stack on success and failure
  // alike.
  explicit_bzero(&stLogin, sizeof stLogin);
  if (nResult != 0) return fail(nResult);
  // Kept in the member before the flag is checked, so that StopPreview() can log out if a stop
  // came during the login.
  m_hLogin = hLogin;
  if (!m_bRunning) {
    StopPreview();
    return true;
  }
  StreamConnectPara stStream{};
  stStream.m_nChannel = ChannelOfKey(stRequest.nKey);
  stStream.m_nTransferMode = 1;
  stStream.m_nMediaType = 1;
  int32_t hStream = -1;
  nResult = m_ciu.RealStreamConnect(&hStream, static_cast<uint32_t>(m_hLogin), &stStream);
  if (nResult == 0) {
    m_hStream = hStream;
    if (m_bRunning) nResult = m_ciu.StreamOpen(m_hStream, 1, 1, 0, 2, nullptr, nullptr);
    if (nResult == 0 && m_bRunning) nResult = m_ciu.StreamPlay(m_hStream, m_hWindow);
  }
  // A stop skips the remaining calls with nResult still 0, so the flag has to be tested here as
  // well as the result.
  if (nResult != 0 || !m_bRunning) {
    StopPreview();
    return fail(nResult);
  }
  m_nShownKey = stRequest.nKey;
  Report(0);
  return true;
}

// Disconnects the stream before logging out, since it was connected through that login. Resetting
// the handles to -1 makes a second call harmless. Belongs to the worker while it runs and to
// Stop() afterwards.
void CChannelBindWorker::StopPreview() {
  if (m_hStream != -1) {
    m_ciu.RealStreamDisconnect(m_hStream);
    m_hStream = -1;
  }
  if (m_hLogin != -1) {
    m_ciu.UserLogout(m_hLogin);
    m_hLogin = -1;
  }
  m_nShownKey = kNoSource;
}

}  // namespace NvrConfig
