#pragma once

// The remote playback window: the video surface, the channel list (one channel checked), the
// calendar with its day marks, Query, the player buttons, the clock and speed texts and the
// time-bar panel, over a CRemotePlaybackController. Positions from the controller's progress
// thread come back to the UI thread by a queued call.

#include <QDialog>

#include <memory>
#include <string>

#include "CFileManagementController.h"
#include "CRemotePlaybackController.h"
#include "CRemoteDownloadManager.h"
#include "LanguageDoc.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Platform {
class CVideoSurface;
}

namespace NvrCommon {
class CMyCalendarWidget;
}

namespace NvrShell {
class CCapturePreview;
}

namespace NvrPlayback {

class CPlaybackResultPanel;
class CRemoteDownloadDialog;

class CRemotePlaybackDialog : public QDialog,
                              public IRemotePlaybackView,
                              public NvrCommon::IFCalendarEvent,
                              public NvrDownload::IRemoteDownloadWindow {
  Q_OBJECT

 public:
  // Message 1147 from the tool bar's hook: the key runs the window's dialog navigation; 1 when it
  // moved the focus (the key is used up), else 0.
  Q_INVOKABLE int OnForwardDialogMessage(int nKey, int nModifiers);
  // The device is logged in and outlives the dialog. The right check answers right 6 of a
  // channel; the calendar's today is the system's unless given.
  CRemotePlaybackDialog(NCL::DVSADevice& device, CRemotePlaybackController::RightCheck hasRight,
                        NvrCommon::CCalendarModel::TodayFunction today = {}, QWidget* pParent = nullptr);
  ~CRemotePlaybackDialog() override;

  CRemotePlaybackController& Controller() { return *m_pController; }
  CPlaybackResultPanel& Panel() { return *m_pPanel; }
  NvrCommon::CMyCalendarWidget& Calendar() { return *m_pCalendar; }
  QTreeWidget& Channels() { return *m_pTree; }
  QPushButton* Button(int32_t nControlId) const;
  QString ClockText() const;
  QString SpeedText() const;
  const std::string& LastMessage() const { return m_strLastMessage; }
  CRemoteDownloadDialog& DownloadDialog() { return *m_pDownload; }
  Platform::CVideoSurface& Video() { return *m_pVideo; }
  bool IsEnlarged() const { return m_bEnlarged; }
  bool IsFullScreen() const { return m_bFullScreen; }
  // The record disk, the local settings request (1157) and the snapshot names of the store.
  void SetLocalStore(tagLocalStore store) { m_store = std::move(store); }
  // The snapshot button: the file written, empty when none. A written file is told in a box;
  // when the box is closed the snapshot preview shows the picture.
  std::string OnSnapshot();
  // The snapshot preview (null before the first snapshot was shown).
  NvrShell::CCapturePreview* CapturePreview() const { return m_pCapturePreview; }
  // The download button: runs the download dialog modally (false with no checked channel or no right).
  bool OnDownload();
  void OnEnlarge();
  void ToggleFullScreen();
  // A press of one of the row's player buttons (by control id).
  void OnPlayerButton(int32_t nId);
  // The sound button (240): the stream's sound on or off while playing or paused; another
  // edition adds its own conditions.
  virtual void OnSoundButton();
  // The download manager's messages, on the window's thread.
  void OnDownloadMessage(uint32_t nMessage, intptr_t wParam, intptr_t lParam);

  // IRemoteDownloadWindow: queued to the window's thread.
  void Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) override;
  void PostProgress(const NvrDownload::tagRemoteDownloadProgress& stProgress) override;

  // IRemotePlaybackView.
  void ShowMessage(const std::string& strTextId, const std::string& strCaptionId) override;
  void SetSpeedText(const std::string& strText) override;
  void SetClockText(const std::string& strText) override;
  void SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) override;
  void RedrawTimeBar() override;
  void PostPosition(int32_t nPlayedSeconds) override;

  // IFCalendarEvent.
  int32_t OnCalendarEvent(void* pCalendar, int32_t iType, int32_t iYear, int32_t iMonth, int32_t iDay) override;
  int32_t OnCalendarClick(void*, int32_t, int32_t, int32_t) override { return 0; }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  void OnChannelChanged(QTreeWidgetItem* pItem);
  std::string Text(const std::string& strKey) const;

  NvrCommon::LanguageDoc m_language;
  Platform::CVideoSurface* m_pVideo = nullptr;
  QTreeWidget* m_pTree = nullptr;
  QLabel* m_pClock = nullptr;
  QLabel* m_pSpeed = nullptr;
  NvrCommon::CMyCalendarWidget* m_pCalendar = nullptr;
  CPlaybackResultPanel* m_pPanel = nullptr;
  std::unique_ptr<CRemotePlaybackController> m_pController;
  std::string m_strLastMessage;
  bool m_bCheckingChannel = false;
  CRemoteDownloadDialog* m_pDownload = nullptr;
  NvrShell::CCapturePreview* m_pCapturePreview = nullptr;
  tagLocalStore m_store;
  CRemotePlaybackController::RightCheck m_hasRight;
  int32_t m_nCheckedChannel = 0;
  bool m_bEnlarged = false;
  bool m_bFullScreen = false;
  QRect m_videoRect;
};

// The name of the remote playback dialog elsewhere in the suite.
using CRemotePlaybackDlg = CRemotePlaybackDialog;

}  // namespace NvrPlayback
