/*
 * Runs one video pane. start() checks a request, replaces a running player with a new one and
 * points it at the view's surface. The player reports status numbers through a notify handler,
 * which posts them to the view; onStatus() and applyStatus() then turn them into the pane's text,
 * playing flag and PTZ object. stop() undoes this and also serves failed starts and the
 * destructor. A generation counter, raised by start() and stop(), keeps late statuses of an
 * earlier player away from the present one.
 */
#include "CPlayerWindow.h"

#include "LumiraViewModule.h"
#include "ViewerPaneTexts.h"
#include "WmPhoneManageService.h"
#include "WmRemoteRec.h"

namespace LumiraView {

CPlayerWindow::CPlayerWindow(int32_t iIndex, IPaneView& view, ViewerClock clock)
    : m_iIndex(iIndex), m_view(view), m_clock(std::move(clock)) {}

CPlayerWindow::~CPlayerWindow() { stop(); }

// The pane keeps ownership: the pointer is null until a status has made the PTZ object, and it
// must not be used after deletePtz() has run.
WmPhoneRemotePTZ* CPlayerWindow::ptz() {
  std::lock_guard<std::mutex> lock(m_ptzLock);
  return m_pPtz.get();
}

PaneRect CPlayerWindow::videoRect() const {
  // No margins are set on a pane, so the video takes the whole client area.
  return m_view.clientRect();
}

// The text is stored already translated, so a language set later shows only from the next call on.
void CPlayerWindow::setStatusText(const std::string& strEnglish, bool bVisible) {
  m_strStatusText = strEnglish.empty() ? "" : translateViewerText(strEnglish, LumiraViewModule::instance().language());
  m_bStatusVisible = bVisible;
  m_view.showStatusText(m_strStatusText, bVisible);
}

// Returns false if device id, user name, password and server address are all empty; a port or
// token alone is not enough. These refusals come before the old player is touched, so a bad
// request leaves a running picture as it is.
bool CPlayerWindow::start(const PaneStartRequest& request) {
  if (request.strDeviceId.empty() && request.strUserName.empty() && request.strPassword.empty() &&
      request.strServerAddress.empty())
    return false;
  Technic::DeviceLoginRecord login;
  // A password, device id or token that does not fit is refused whole, never cut.
  if (!fillSessionLogin(login, request.strDeviceId, request.strUserName, request.strPassword,
                        request.strServerAddress, request.iPort, request.strDeviceName))
    return false;
  if (!WmPhoneCam::fitsConnectionRecord(sessionLogin(request.iChannel, login, request.token ? &*request.token : nullptr)))
    return false;
  std::unique_lock<std::mutex> lock(m_startLock);
  if (m_pPlayer) {
    lock.unlock();
    stop();
    lock.lock();
  }
  setStatusText("Connecting...", true);
  // Kept in the pane because the PTZ object and the snapshot file name are built from it later.
  m_login = login;
  m_pPlayer = std::make_unique<WmPhoneRemoteLivePlayer>(m_login, request.iChannel, m_clock);
  // The handler captures this number by value. If start() or stop() has raised the member by the
  // time a posted status runs, the status is dropped: one sent under 4 is ignored once the member
  // is 5.
  uint64_t qwGeneration = ++m_qwGeneration;
  m_pPlayer->setNotify(
      [this, qwGeneration](uint32_t, uintptr_t wParam, intptr_t) {
        int32_t iStatus = int32_t(wParam);
        m_view.post([this, qwGeneration, iStatus] {
          if (qwGeneration == m_qwGeneration) onStatus(iStatus);
        });
      },
      WM_PANE_STATUS, 0);
  PaneRect video = videoRect();
  m_pPlayer->setWindowAndRect(m_view.surface(), video.left, video.top, video.width(), video.height());
  m_pPlayer->setStretch(true);
  if (request.token) m_pPlayer->setToken(*request.token);
  // play() is called only if start() gave 0, and the device id, channel and busy flag are set only
  // when both succeed.
  if (m_pPlayer->start() == 0 && m_pPlayer->play() == 0) {
    m_strDeviceId = request.strDeviceId;
    m_iChannel = request.iChannel;
    m_bBusy = true;
    lock.unlock();
    layoutChildren();
    m_view.repaint();
    return true;
  }
  m_pPlayer->stop();
  m_pPlayer.reset();
  lock.unlock();
  // The player is already gone here; this call takes down the "Connecting..." text and raises the
  // generation, so statuses the failed player has posted are dropped.
  stop();
  return false;
}

void CPlayerWindow::deletePtz() {
  std::unique_ptr<WmPhoneRemotePTZ> pPtz;
  {
    std::lock_guard<std::mutex> lock(m_ptzLock);
    // The pointer is moved out under the lock but stopped after it, so ptz() gives null at once
    // and does not wait for the PTZ object to stop.
    pPtz = std::move(m_pPtz);
  }
  if (pPtz) pPtz->stop();
}

// Works with or without a player, so a repeated call merely resets the view again.
void CPlayerWindow::stop() {
  deletePtz();
  if (m_pPlayer) {
    if (m_pPlayer->isRecording()) m_pPlayer->stopRecording();
    m_pPlayer->stop();
    m_pPlayer.reset();
  }
  ++m_qwGeneration;
  m_bBusy = false;
  m_bLossReported = false;
  setStatusText("", false);
  m_bNoticeVisible = false;
  m_view.showNotice(false, "", "", "");
  m_view.showButtons(false);
  m_iPlaying = 0;
  // A stopped pane records nothing: its record button goes off with its indicator.
  if (m_bRecordButtonOn) setRecordButtonOff();
}

void CPlayerWindow::setRecordButtonOff() {
  m_bRecordButtonOn = false;
  m_view.stopTimer(kRecordTimerId);
  m_iRecordIndicator = 0;
  m_view.showRecordIndicator(0);
}

void CPlayerWindow::onButton(int32_t iControlId) {
  if (iControlId == kSnapshotButtonId) {
    snapshot();
  } else if (iControlId == kRecordButtonId) {
    if (!m_bRecordButtonOn) {
      // A start that fails leaves the button off and says why; the timer then watches the
      // writer, whose later failure turns the button off the same way.
      int32_t result = startRecord();
      if (result != 0) {
        showRecordFailure(result);
        return;
      }
      m_bRecordButtonOn = true;
      m_view.startTimer(kRecordTimerId, kRecordTimerMs);
    } else {
      stopRecord();
      setRecordButtonOff();
    }
  }
}

void CPlayerWindow::onStatus(int32_t iStatus) {
  bool bWasPlaying = m_iPlaying != 0;
  applyStatus(iStatus);
  bool bPlaying = m_iPlaying != 0;
  // A camera lost while it played, and its return, reach the host's state callback as a click on
  // the pane would: a frozen picture is not reported as playing.
  bool bLost = bWasPlaying && !bPlaying && iStatus == kStatusVideoLost;
  bool bBack = !bWasPlaying && bPlaying && m_bLossReported;
  if (bLost) m_bLossReported = true;
  if (bBack) m_bLossReported = false;
  if ((bLost || bBack) && m_fnStateChange) m_fnStateChange(*this);
}

void CPlayerWindow::applyStatus(int32_t iStatus) {
  PaneStatusView status = paneStatusView(iStatus);
  if (status.bMakesPtz) {
    m_bStatusSeen = true;
    m_iPlaying = 1;
    setStatusText("", false);
    std::lock_guard<std::mutex> lock(m_ptzLock);
    // One PTZ object serves until deletePtz(), and repeats of this status leave it alone. If its
    // start fails it is dropped, so the next such status tries again.
    if (!m_pPtz && m_pPlayer) {
      m_pPtz = std::make_unique<WmPhoneRemotePTZ>(m_login, m_pPlayer->getChannel());
      if (m_pPtz->start() != 0) m_pPtz.reset();
    }
    return;
  }
  if (iStatus == kStatusLoadingOver) {
    m_bStatusSeen = true;
    m_iPlaying = 1;
    setStatusText("", false);
    return;
  }
  setStatusText(status.pszText != nullptr ? status.pszText : "", true);
  if (status.bSetsPlaying) m_iPlaying = 0;
  if (status.bDeletesPtz) deletePtz();
  // Comes last because stop() also hides the text set above and clears the remaining pane state.
  if (status.bStopsPane) stop();
}

void CPlayerWindow::layoutChildren() {
  if (!m_pPlayer) {
    m_bNoticeVisible = false;
    m_view.showNotice(false, "", "", "");
    m_view.showButtons(false);
    return;
  }
  m_view.showButtons(true);
  PaneRect video = videoRect();
  m_pPlayer->setDisplayRect(video.left, video.top, video.width(), video.height());
}

void CPlayerWindow::onTimer(int32_t iId) {
  if (iId == kRecordTimerId) {
    // Turning the button off also ends this timer, so one failure is shown once.
    if (int32_t iFailure = m_pPlayer ? m_pPlayer->recordFailure() : 0) {
      m_pPlayer->stopRecording();
      setRecordButtonOff();
      showRecordFailure(iFailure);
      return;
    }
    m_iRecordIndicator = m_pPlayer && m_pPlayer->isRecording() ? 1 : 0;
    m_view.showRecordIndicator(m_iRecordIndicator);
    return;
  }
  // The notice timer acts once: it hides the notice and then stops itself.
  if (iId != kNoticeTimerId) return;
  layoutChildren();
  m_bNoticeVisible = false;
  m_view.showNotice(false, "", "", "");
  m_view.stopTimer(kNoticeTimerId);
}

// Returns -1 without a player, else the player's own result. The notice with the folder appears
// only for 0.
int32_t CPlayerWindow::snapshot() {
  if (!m_pPlayer) return -1;
  std::string strFolder = LumiraViewModule::instance().snapshotFolder();
  std::string strName = mediaFileName(strFolder, m_login.szDeviceId, m_login.szDeviceName, m_pPlayer->getChannel(),
                                      localDateTime(m_clock.localMicros()), ".jpg");
  int32_t result = m_pPlayer->snapshot(strName, "JPG");
  if (result == 0) {
    layoutChildren();
    m_view.startTimer(kNoticeTimerId, kNoticeTimerMs);
    int32_t iLanguage = LumiraViewModule::instance().language();
    m_bNoticeVisible = true;
    m_view.showNotice(true, translateViewerText("Capture success,", iLanguage), translateViewerText("Open ! ", iLanguage),
                      strFolder);
  }
  return result;
}

int32_t CPlayerWindow::startRecord() {
  if (!m_pPlayer || m_pPlayer->isRecording()) return -1;
  // A recording that failed before is ended first, so that a new start can run.
  if (m_pPlayer->recordFailure() != 0) m_pPlayer->stopRecording();
  return m_pPlayer->startRecording(LumiraViewModule::instance().recordFolder());
}

void CPlayerWindow::showRecordFailure(int32_t iFailure) {
  m_strLastRecordFailure = recordFailureText(iFailure, LumiraViewModule::instance().language());
  layoutChildren();
  m_view.startTimer(kNoticeTimerId, kNoticeTimerMs);
  m_bNoticeVisible = true;
  m_view.showNotice(true, m_strLastRecordFailure, "", LumiraViewModule::instance().recordFolder());
}

void CPlayerWindow::stopRecord() {
  if (m_pPlayer && m_pPlayer->isRecording()) m_pPlayer->stopRecording();
}

}  // namespace LumiraView
