/*
 * Searches a camera's recordings, downloads them into local files and reads or sets its video and
 * audio configuration. WmRemoteRec attaches itself to a camera session as a consumer: search() and
 * download() send requests, and onEvent() takes the answers into the record list or the open file.
 * m_lock guards the list, the file and the progress values shared by callers and event calls. A
 * failed write ends the transfer from a separate thread, m_stopper, which has to be joined before
 * the next transfer or the object's end. DeviceConfigSession gets its session from the same
 * registry but attaches no consumer.
 */
#include "WmRemoteRec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "QxLogger.h"
#include "RecordSearchTexts.h"
#include "WmPhoneManageService.h"

namespace LumiraView {

bool fillSessionLogin(Technic::DeviceLoginRecord& login, const std::string& strDeviceId, const std::string& strUser,
                      const std::string& strPassword, const std::string& strServer, int32_t iPort,
                      const std::string& strDeviceName) {
  // Texts longer than their fields are refused as a whole: a cut password or device id would
  // log in as somebody else or reach another camera.
  if (strDeviceId.size() >= sizeof(login.szDeviceId) || strUser.size() >= sizeof(login.szUser) ||
      strPassword.size() >= sizeof(login.szPassword) || strDeviceName.size() >= sizeof(login.szDeviceName))
    return false;
  // The reset clears what an earlier login left behind; the size checks come first, so a refusal
  // leaves the caller's record unchanged.
  login = Technic::DeviceLoginRecord{};
  login.setDeviceId(strDeviceId.c_str());
  login.setUser(strUser.c_str());
  login.setPassword(strPassword.c_str());
  login.setDeviceName(strDeviceName.c_str());
  login.server.wPort = uint16_t(iPort);
  if (strServer.size() <= Technic::AddressRecord::kMaxAddressChars)
    std::memcpy(login.server.szAddress, strServer.c_str(), strServer.size() + 1);
  return true;
}

WmRemoteRec::WmRemoteRec(const Technic::DeviceLoginRecord& login, int32_t iChannel)
    : WmConsumerInterface(kRecordConsumer), m_login(login), m_iChannel(iChannel) {}

WmRemoteRec::~WmRemoteRec() {
  close();
  // close() returns early without a session, so the join is repeated here: destroying a joinable
  // std::thread would terminate the process.
  joinStopper();
}

void WmRemoteRec::joinStopper() {
  std::thread stopper;
  {
    // The download thread starts the stopper under the lock; the join waits without it.
    std::lock_guard<std::mutex> lock(m_lock);
    // After the move m_stopper is no longer joinable, so a second call finds nothing to wait for
    // and failDownload() may start a new thread.
    stopper = std::move(m_stopper);
  }
  if (stopper.joinable()) stopper.join();
}

// Matters to the next open(), which hands the registry a null pointer instead of the token as long
// as m_bTokenAbsent is true.
void WmRemoteRec::setToken(const std::string& strToken) {
  m_bTokenAbsent = false;
  m_strToken = strToken;
}

// Attaches only once connect() has returned 1. A failed connection takes its registration back out
// of the registry, and each failure returns -254.
int32_t WmRemoteRec::open() {
  WmPhoneManageService& registry = WmPhoneManageService::instance();
  if (!registry.add(m_iChannel, m_login, m_bTokenAbsent ? nullptr : &m_strToken)) return -254;
  std::shared_ptr<WmPhoneCam> pSession = registry.find(m_login.szDeviceId, m_iChannel);
  if (pSession == nullptr) return -254;
  if (pSession->connect() == 1) {
    pSession->attach(this);
    m_pSession = pSession;
    return 0;
  }
  registry.remove(m_login.szDeviceId, m_iChannel);
  return -254;
}

// Drops only the reference held here; the session itself stays registered in WmPhoneManageService.
// Without a session there is nothing to do and the result is 0.
int32_t WmRemoteRec::close() {
  if (m_pSession == nullptr) return 0;
  // Detach waits for a running event call, so no event touches the file (or starts a stop of the
  // transfer) after this.
  m_pSession->detach(name());
  joinStopper();
  // Taken after joinStopper(), which locks m_lock itself: std::mutex is not recursive, so the
  // other order would deadlock.
  std::lock_guard<std::mutex> lock(m_lock);
  closeFile();
  m_pSession.reset();
  m_iFoundCount = 0;
  return 0;
}

bool WmRemoteRec::hasSession() const { return m_pSession != nullptr; }

int32_t WmRemoteRec::search(const std::string& strBegin, const std::string& strEnd, int32_t iRecordType) {
  if (m_pSession == nullptr) return -254;
  {
    // The lock is released again before searchFile(), because the found records arrive through
    // onEvent(), which needs it.
    std::lock_guard<std::mutex> lock(m_lock);
    m_vecRecords.clear();
    m_iFoundCount = 0;
  }
  VexoSearchFileRequest request{};
  request.unused = uint32_t(m_iChannel);
  request.startTime = searchTime(strBegin);
  request.endTime = searchTime(strEnd);
  request.recordTypeMask = uint32_t(iRecordType);
  uint8_t byFound = 0;
  int32_t result = m_pSession->searchFile(request, byFound);
  std::lock_guard<std::mutex> lock(m_lock);
  // The count comes from the search answer and fits one byte, so it is at most 255. It is kept
  // apart from m_vecRecords, which grows as the file events arrive.
  m_iFoundCount = byFound;
  return result;
}

void WmRemoteRec::closeFile() {
  if (m_iFile >= 0) ::close(m_iFile);
  m_iFile = -1;
}

// Returns 1 once the transfer is requested, 0 if the session is not connected or refuses it, -153
// for an unusable name or target and -254 without a session. The outcome itself shows later in
// downloadState() and downloadPercent().
int32_t WmRemoteRec::download(const std::string& strName, const std::string& strDownloadFolder) {
  std::optional<std::string> base = downloadBaseName(strName);
  if (!base) return -153;
  std::string strTarget = strDownloadFolder + "/" + *base;
  if (m_pSession == nullptr) return -254;
  if (strTarget.size() >= kTargetPathBytes) return -153;
  // The stop of a transfer whose file failed has ended before a new transfer starts.
  joinStopper();
  {
    // File, counters and state are set up before the request goes out, so the first data event
    // finds them ready. The lock ends with this block, as the request must not hold up onEvent().
    std::lock_guard<std::mutex> lock(m_lock);
    closeFile();
    m_strTargetPath = strTarget;
    m_dReceivedBytes = 0.0;
    m_iDownloadState = kDownloadRunning;
    // A link planted at the target is not followed.
    m_iFile = ::open(strTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_iFile < 0) return -153;
    m_dExpectedBytes = 0.0;
    for (const _TLV_V_FileInfo& file : m_vecRecords) {
      // With strName shorter than the field, strncmp compares up to and including its terminating
      // null, so "a.avi" does not match a stored "a.avi2". Without a match the expected size stays
      // 0.
      if (strncmp(file.fileName, strName.c_str(), sizeof(file.fileName)) == 0 && strName.size() < sizeof(file.fileName)) {
        m_dExpectedBytes = file.length;
        break;
      }
    }
  }
  if (m_pSession->isConnected() && m_pSession->downloadRecord(strName, m_iChannel) == 1) return 1;
  std::lock_guard<std::mutex> lock(m_lock);
  closeFile();
  return 0;
}

int32_t WmRemoteRec::stopDownload() {
  if (m_pSession == nullptr) return -1;
  // On success the file stays open for data still on its way; an end event, the next download() or
  // close() closes it.
  if (m_pSession->isConnected() && m_pSession->stopDownloadRecord() == 1) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  closeFile();
  return -1;
}

int32_t WmRemoteRec::foundCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_iFoundCount;
}

std::vector<_TLV_V_FileInfo> WmRemoteRec::records() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_vecRecords;
}

int32_t WmRemoteRec::downloadState() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_iDownloadState;
}

float WmRemoteRec::downloadPercent() const {
  std::lock_guard<std::mutex> lock(m_lock);
  // The final states come before the division: a record that ended counts as 100 even if its size
  // was unknown or differs from the bytes received. While running, 250 of 1000 bytes give 25.
  if (m_iDownloadState == kDownloadWriteFailed) return kWriteFailedPercent;
  if (m_iDownloadState == kDownloadRecordEnd) return 100.0f;
  if (m_dExpectedBytes <= 0.0) return 0.0f;
  return float(m_dReceivedBytes / m_dExpectedBytes * 100.0);
}

std::string WmRemoteRec::targetPath() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_strTargetPath;
}

int WmRemoteRec::onEvent(IVexoDevice*, int iEvent, void* pData, int iConnKind) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (iConnKind == VEXO_CONN_SEARCH) {
    // Only file records carry the 332 bytes; the end-of-search record is four.
    if (iEvent == VEXO_EVENT_FILE_INFO && pData != nullptr)
      m_vecRecords.push_back(*static_cast<const _TLV_V_FileInfo*>(pData));
  } else if (iConnKind == VEXO_CONN_RECORD_DOWNLOAD) {
    switch (iEvent) {
      case VEXO_EVENT_FILE_DATA: {
        // Data after the record end finds the file closed and is dropped: the finished file
        // stays as it is.
        const auto* pBlock = static_cast<const VexoFileDataBlock*>(pData);
        // A failed download also leaves m_iFile at -1, so blocks that arrive before the transfer
        // has stopped are dropped here.
        if (pBlock == nullptr || pBlock->data == nullptr || m_iFile < 0) break;
        const uint8_t* pBytes = pBlock->data;
        std::size_t remaining = pBlock->dataLength;
        int iError = 0;
        while (remaining > 0) {
          // write() may take only part of a block: if 1000 of 4096 bytes are written, the next
          // pass continues with the remaining 3096.
          ssize_t written = ::write(m_iFile, pBytes, remaining);
          if (written < 0 && errno == EINTR) continue;
          if (written <= 0) {
            // A write that takes nothing (a full disk) is a failure as much as one that fails.
            iError = written < 0 ? errno : ENOSPC;
            break;
          }
          pBytes += written;
          remaining -= std::size_t(written);
        }
        m_dReceivedBytes += double(pBlock->dataLength - remaining);
        // The rest of the record cannot follow a gap: the download ends here with the error.
        if (remaining > 0) failDownload(iError);
        break;
      }
      case VEXO_EVENT_RECORD_EOF:
        // A write failure stays the final state; an end event that follows it must not make the
        // download look complete or merely ended.
        if (m_iDownloadState != kDownloadWriteFailed) m_iDownloadState = kDownloadRecordEnd;
        closeFile();
        break;
      case VEXO_EVENT_DOWNLOAD_ENDED:
        if (m_iDownloadState != kDownloadWriteFailed) m_iDownloadState = kDownloadLinkEnded;
        closeFile();
        break;
      default: break;
    }
  }
  return 0;
}

// Called from onEvent() with m_lock held, so it must not take the lock again.
void WmRemoteRec::failDownload(int iError) {
  Technic::writeErrorLog("download", "writing \"" + m_strTargetPath + "\" failed (" +
                                          std::strerror(iError) + "), download stopped");
  closeFile();
  // A cut file would look like the whole record in the download folder.
  ::unlink(m_strTargetPath.c_str());
  m_iDownloadState = kDownloadWriteFailed;
  // A stopper that has not been joined yet is kept, since assigning to a joinable std::thread
  // terminates the process.
  if (m_stopper.joinable() || m_pSession == nullptr) return;
  std::shared_ptr<WmPhoneCam> pSession = m_pSession;
  // The stop gets its own thread because this code runs inside an event call that holds m_lock.
  // The captured pointer keeps the session alive until the stop returns.
  m_stopper = std::thread([pSession] { pSession->stopDownloadRecord(); });
}

int32_t DeviceConfigSession::open(const Technic::DeviceLoginRecord& login, int32_t iChannel, const std::string* pToken) {
  WmPhoneManageService& registry = WmPhoneManageService::instance();
  // Any earlier session is dropped first, so a failed open() leaves the object closed rather than
  // on the old camera.
  close();
  if (!registry.add(iChannel, login, pToken)) return -254;
  m_pSession = registry.find(login.szDeviceId, iChannel);
  if (m_pSession == nullptr) return -254;
  if (m_pSession->connect() == 1) {
    m_bHeld = true;
    m_bDeviceOpen = true;
    return 0;
  }
  registry.remove(login.szDeviceId, iChannel);
  m_pSession.reset();
  return -254;
}

void DeviceConfigSession::close() {
  m_pSession.reset();
  m_bHeld = false;
  m_bDeviceOpen = false;
}

std::string DeviceConfigSession::videoAudioInfo(int32_t iChannel) {
  if (!m_bDeviceOpen) return videoAudioInfoText(1, nullptr);
  if (m_pSession == nullptr || !m_bHeld) return videoAudioInfoText(-254, nullptr);
  if (!m_pSession->isConnected()) return videoAudioInfoText(-1, nullptr);
  _TLV_V_VA_GET_CONFIG_RSP record{};
  int result = m_pSession->getChannelConfig(12, iChannel, &record);
  // getChannelConfig() reports success as 1, while the text carries 0 for it; other results go
  // into the text unchanged.
  if (result != 1) return videoAudioInfoText(result, nullptr);
  return videoAudioInfoText(0, &record);
}

int32_t DeviceConfigSession::setVideoAudioInfo(const std::string& strXml) {
  if (!m_bDeviceOpen) return -254;
  // The XML is parsed before the connection is looked at, so unusable text gives -254 even when
  // the camera is offline.
  std::optional<_TLV_V_VA_GET_CONFIG_RSP> record = videoAudioRecordOfXml(strXml);
  if (!record) return -254;
  if (m_pSession == nullptr || !m_bHeld) return -254;
  if (!m_pSession->isConnected()) return -1;
  return m_pSession->setConfig(12, &*record, 24);
}

}  // namespace LumiraView
