/*
 * Keeps the simulated device's transfer sessions and plays the device's side of their media
 * traffic. Open records a session under its identifier, AttachMedia gives it the callbacks that
 * send and close, MediaStarted marks it open, and MediaItem then answers each incoming item by the
 * session's kind until DetachMedia drops the callbacks. Sessions, files, logos and the configured
 * faults share m_lock; senders run with it held, closers without it. Release only marks a session,
 * so what it received can still be read afterwards. A separate registry with its own lock finds
 * the store of a device.
 */
#include "CTransferStore.h"

#include <algorithm>

namespace DeviceSim {

namespace {

// Download blocks of the device, and the upload's and logo's descriptor commands.
constexpr std::size_t kDownloadBlockSize = 65536;
// Command words are read per session kind: 3 is kNext for uploads, logos and downloads, but the
// acknowledgement on a transparent channel.
constexpr uint32_t kStart = 1;
constexpr uint32_t kData = 2;
constexpr uint32_t kNext = 3;
constexpr uint32_t kEnd = 4;
constexpr uint32_t kFailed = 6;
constexpr uint32_t kKeepAlive = 10;
constexpr uint32_t kTransparentAcknowledge = 3;
// The second word of the device's transparent channel data.
constexpr uint32_t kTransparentDataWord = 4;

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// Holds plain pointers and owns neither side; take RegistryLock before touching it.
std::map<CVirtualDevice*, CTransferStore*>& Registry() {
  static std::map<CVirtualDevice*, CTransferStore*> registry;
  return registry;
}

}  // namespace

// Throws std::out_of_range for a device that was not registered. The lock covers only the lookup,
// so the store must stay alive while the caller uses the reference.
CTransferStore& CTransferStore::Of(CVirtualDevice& cDevice) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  return *Registry().at(&cDevice);
}

void CTransferStore::Register(CVirtualDevice& cDevice, CTransferStore* pStore) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry()[&cDevice] = pStore;
}

void CTransferStore::Unregister(CVirtualDevice& cDevice) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().erase(&cDevice);
}

// Replaces a file of the same name. A download looks its file up again for each block, so one
// already running goes on in the new bytes at its old offset.
void CTransferStore::AddFile(const std::string& strName, std::vector<uint8_t> vecBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapFiles[strName] = std::make_shared<const std::vector<uint8_t>>(std::move(vecBytes));
}

// Finds a file only after the upload's end command; the bytes of an unfinished upload stay in its
// session.
bool CTransferStore::GetUploadedFile(const std::string& strName,
                                     std::vector<uint8_t>& vecBytes) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapUploaded.find(strName);
  if (it == m_mapUploaded.end()) return false;
  vecBytes = it->second;
  return true;
}

bool CTransferStore::GetLogo(uint32_t dwChannel, std::vector<uint8_t>& vecBytes) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapLogos.find(dwChannel);
  if (it == m_mapLogos.end()) return false;
  vecBytes = it->second;
  return true;
}

void CTransferStore::SetFaults(const tagFaults& stFaults) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_stFaults = stFaults;
}

bool CTransferStore::Open(uint32_t dwFlag, tagSession stSession, uint32_t& dwRefusal) {
  std::lock_guard<std::mutex> guard(m_lock);
  dwRefusal = 0;
  // A configured refusal needs a non-zero code; code 0 leaves the kind open. It is tested before
  // the file check, so it also decides the answer for a download of an unknown file.
  if (m_stFaults.dwRefuseKind == stSession.dwKind && m_stFaults.dwRefuseCode != 0) {
    dwRefusal = m_stFaults.dwRefuseCode;
    return false;
  }
  if (stSession.dwKind == eKindDownload && m_mapFiles.count(stSession.strName) == 0) {
    dwRefusal = 1;
    return false;
  }
  m_mapSessions[dwFlag].stSession = std::move(stSession);
  return true;
}

// True only for the first release. The entry stays in the map with its flag set, which makes
// AttachMedia turn away a later connection.
bool CTransferStore::Release(uint32_t dwFlag) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  if (it == m_mapSessions.end() || it->second.stSession.bReleased) return false;
  it->second.stSession.bReleased = true;
  return true;
}

// fnChange runs with m_lock held, so it must not call the store's locking methods: the mutex would
// block its own thread.
bool CTransferStore::Update(uint32_t dwFlag, const std::function<void(tagSession&)>& fnChange) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  if (it == m_mapSessions.end()) return false;
  fnChange(it->second.stSession);
  return true;
}

bool CTransferStore::GetSession(uint32_t dwFlag, tagSession& stSession) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  if (it == m_mapSessions.end()) return false;
  stSession = it->second.stSession;
  return true;
}

std::vector<uint32_t> CTransferStore::Sessions(uint32_t dwKind) const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<uint32_t> vecFlags;
  for (const auto& [dwFlag, live] : m_mapSessions)
    if (live.stSession.dwKind == dwKind) vecFlags.push_back(dwFlag);
  return vecFlags;
}

// 0 stands for an unknown identifier.
uint32_t CTransferStore::KindOf(uint32_t dwFlag) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  return it == m_mapSessions.end() ? 0 : it->second.stSession.dwKind;
}

// Only stores the callbacks; the session counts as open once MediaStarted follows.
bool CTransferStore::AttachMedia(uint32_t dwFlag, FnSendItem fnSend, FnCloseMedia fnClose) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  if (it == m_mapSessions.end() || it->second.stSession.bReleased) return false;
  it->second.fnSend = std::move(fnSend);
  it->second.fnClose = std::move(fnClose);
  return true;
}

void CTransferStore::MediaStarted(uint32_t dwFlag) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  // Detached meanwhile (the connection already ended): nothing is open.
  if (it == m_mapSessions.end() || !it->second.fnSend) return;
  it->second.stSession.bMediaOpen = true;
}

void CTransferStore::DetachMedia(uint32_t dwFlag) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapSessions.find(dwFlag);
    if (it == m_mapSessions.end()) return;
    it->second.fnSend = nullptr;
    it->second.fnClose = nullptr;
    it->second.stSession.bMediaOpen = false;
    // The connection's end waits for its thread, which must not wait here for ever.
    it->second.bReadingStopped = false;
  }
  m_cvReading.notify_all();
}

// While stopped, the connection's thread waits inside MediaItem. Clearing the flag, or
// DetachMedia, wakes it through m_cvReading.
void CTransferStore::StopReading(uint32_t dwFlag, bool bStop) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapSessions.find(dwFlag);
    if (it == m_mapSessions.end()) return;
    it->second.bReadingStopped = bStop;
  }
  m_cvReading.notify_all();
}

bool CTransferStore::IsReadingStopped(uint32_t dwFlag) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  return it != m_mapSessions.end() && it->second.bReadingStopped;
}

// Counts the items kept by logo, transparent, voice and stream sessions. Uploads keep only their
// joined bytes, so they stay at 0 here.
std::size_t CTransferStore::ItemCount(uint32_t dwFlag) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  return it == m_mapSessions.end() ? 0 : it->second.stSession.vecItems.size();
}

// Returns 1 without a sender, otherwise the sender's own result. A null pData sends the two words
// with no data.
int CTransferStore::SendWords(const FnSendItem& fnSend, uint32_t dwFirst, uint32_t dwSecond,
                              const uint8_t* pData, std::size_t length) {
  if (!fnSend) return 1;
  tagItem stItem;
  stItem.dwFirstWord = dwFirst;
  stItem.dwSecondWord = dwSecond;
  if (pData != nullptr) stItem.vecData.assign(pData, pData + length);
  return fnSend(stItem);
}

// Answers one request with a block, the end or a configured failure. The caller holds the lock and
// has found the session; the lock is held again on return, even where it was released to close the
// connection.
void CTransferStore::DownloadNext(uint32_t dwFlag, std::unique_lock<std::mutex>& lock) {
  tagLive& live = m_mapSessions[dwFlag];
  tagSession& stSession = live.stSession;
  auto itFile = m_mapFiles.find(stSession.strName);
  if (itFile == m_mapFiles.end()) return;
  const std::vector<uint8_t>& vecFile = *itFile->second;
  const uint64_t qwOffset = stSession.qwOffset;
  // The offset counts bytes already sent, so a limit acts at the first request at or past it. With
  // a limit of 100000 and a large file, blocks leave at 0 and 65536, and the request at 131072
  // gets kFailed. The offset stays put, so a repeated request fails again. 0 switches the fault
  // off.
  if (m_stFaults.qwDownloadFailAfter != 0 && qwOffset >= m_stFaults.qwDownloadFailAfter) {
    SendWords(live.fnSend, kFailed, 0);
    return;
  }
  if (m_stFaults.qwDownloadCloseAfter != 0 && qwOffset >= m_stFaults.qwDownloadCloseAfter) {
    // Copied because DetachMedia clears the stored callback, and called unlocked because
    // DetachMedia needs m_lock.
    FnCloseMedia fnClose = live.fnClose;
    lock.unlock();
    if (fnClose) fnClose();
    lock.lock();
    return;
  }
  // The end takes a request of its own: an empty file gets kEnd at once, and a full last block is
  // still followed by one more request.
  if (qwOffset >= vecFile.size()) {
    SendWords(live.fnSend, kEnd, 0);
    return;
  }
  // A file of 150000 bytes leaves as 65536, 65536 and 18928 bytes; the fourth request gets kEnd.
  const std::size_t length = std::min<std::size_t>(kDownloadBlockSize, vecFile.size() - qwOffset);
  stSession.qwOffset += length;
  SendWords(live.fnSend, kData, static_cast<uint32_t>(length), vecFile.data() + qwOffset, length);
}

// Runs on the connection's thread and holds m_lock while it handles one item and sends the answer.
// Commands a kind does not know are dropped without an answer.
void CTransferStore::MediaItem(uint32_t dwFlag, const tagItem& stItem) {
  std::unique_lock<std::mutex> lock(m_lock);
  // A device that stopped reading: this connection's thread takes nothing more until then.
  m_cvReading.wait(lock, [&] {
    auto it = m_mapSessions.find(dwFlag);
    return it == m_mapSessions.end() || !it->second.bReadingStopped;
  });
  // Looked up only after the wait, which gives up the lock and lets other threads change the map.
  auto it = m_mapSessions.find(dwFlag);
  if (it == m_mapSessions.end()) return;
  tagLive& live = it->second;
  tagSession& stSession = live.stSession;
  const uint32_t dwCommand = stItem.dwFirstWord;
  switch (stSession.dwKind) {
    case eKindDownload:
      if (dwCommand == kKeepAlive) {
        ++stSession.dwKeepAlives;
        if (!m_stFaults.bMuteKeepAlive) SendWords(live.fnSend, kKeepAlive, 0);
      } else if (dwCommand == kStart || dwCommand == kNext) {
        // One block in flight: the next one leaves when the client acknowledged the last.
        DownloadNext(dwFlag, lock);
      }
      break;
    case eKindUpload:
      if (dwCommand == kKeepAlive) {
        ++stSession.dwKeepAlives;
        if (!m_stFaults.bMuteKeepAlive) SendWords(live.fnSend, kKeepAlive, 0);
      } else if (dwCommand == kStart) {
        // kNext invites the next block, so the client sends one block for each answer.
        SendWords(live.fnSend, kNext, 0);
      } else if (dwCommand == kData) {
        stSession.vecReceived.insert(stSession.vecReceived.end(), stItem.vecData.begin(),
                                     stItem.vecData.end());
        stSession.qwOffset += stItem.vecData.size();
        // The block that reaches the limit is kept but not acknowledged; the connection closes
        // instead. As kEnd never arrived on it, nothing enters m_mapUploaded.
        if (m_stFaults.qwUploadCloseAfter != 0 &&
            stSession.qwOffset >= m_stFaults.qwUploadCloseAfter) {
          FnCloseMedia fnClose = live.fnClose;
          lock.unlock();
          if (fnClose) fnClose();
          return;
        }
        SendWords(live.fnSend, kNext, 0);
      } else if (dwCommand == kEnd) {
        // Stored before the verdicts go out, so a client that has its verdict finds the file in
        // place. The verdicts are sent in their configured order; an empty list leaves the client
        // without an answer.
        m_mapUploaded[stSession.strName] = stSession.vecReceived;
        for (uint32_t dwVerdict : m_stFaults.vecUploadVerdicts)
          SendWords(live.fnSend, dwVerdict, 0);
      }
      break;
    case eKindLogo:
      // Tested first, so a silent device neither answers nor keeps any of the logo's data.
      if (m_stFaults.bLogoSilent) break;
      if (dwCommand == kStart && m_stFaults.bLogoCloseOnStart) {
        FnCloseMedia fnClose = live.fnClose;
        lock.unlock();
        if (fnClose) fnClose();
        return;
      }
      if (dwCommand == kStart) {
        SendWords(live.fnSend, kNext, 0);
      } else if (dwCommand == kData) {
        stSession.vecReceived.insert(stSession.vecReceived.end(), stItem.vecData.begin(),
                                     stItem.vecData.end());
        stSession.vecItems.push_back(stItem);
        SendWords(live.fnSend, kNext, 0);
      } else if (dwCommand == kEnd) {
        // The logo is kept under its channel whatever result is reported, and replaces the
        // channel's earlier one.
        m_mapLogos[stSession.dwChannel] = stSession.vecReceived;
        SendWords(live.fnSend, kEnd, m_stFaults.dwLogoResult);
      }
      break;
    case eKindTransparent:
      if (dwCommand == kData) {
        stSession.vecReceived.insert(stSession.vecReceived.end(), stItem.vecData.begin(),
                                     stItem.vecData.end());
        stSession.vecItems.push_back(stItem);
        // The data is kept even when the acknowledgement is withheld.
        if (!m_stFaults.bWithholdAcknowledge) SendWords(live.fnSend, kTransparentAcknowledge, 0);
      }
      break;
    case eKindVoice:
    case eKindStreamTransfer:
      stSession.vecItems.push_back(stItem);
      break;
    default:
      break;
  }
}

// Sends data from the device to the client. Transparent channels get the two command words in
// front; other kinds get the bytes with the item's default words. Returns 1 when no media
// connection is attached.
int CTransferStore::PushToSession(uint32_t dwFlag, const std::vector<uint8_t>& vecBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwFlag);
  if (it == m_mapSessions.end() || !it->second.fnSend) return 1;
  if (it->second.stSession.dwKind == eKindTransparent)
    return SendWords(it->second.fnSend, kData, kTransparentDataWord, vecBytes.data(),
                     vecBytes.size());
  tagItem stItem;
  stItem.vecData = vecBytes;
  return it->second.fnSend(stItem);
}

// Takes a copy under the lock and calls it after unlocking, since the connection's end may come
// back through DetachMedia. Does nothing when no connection is attached.
void CTransferStore::CloseMedia(uint32_t dwFlag) {
  FnCloseMedia fnClose;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapSessions.find(dwFlag);
    if (it == m_mapSessions.end()) return;
    fnClose = it->second.fnClose;
  }
  if (fnClose) fnClose();
}

}  // namespace DeviceSim
