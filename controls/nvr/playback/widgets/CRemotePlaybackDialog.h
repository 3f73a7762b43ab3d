#pragma once

// The remote playback window: the video surface, the channel list (one channel checked), the
// calendar with its day marks, Query, the player buttons, the clock and speed texts and the
// time-bar panel, over a CRemotePlaybackController. Positions from the controller's progress
// thread come back to the UI thread by a queued call.

#include <QDialog>

#include <memory>
#include <string>

#include "CRemotePlaybackController.h"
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

namespace NvrPlayback {

class CPlaybackResultPanel;

class CRemotePlaybackDialog : public QDialog, public IRemotePlaybackView, public NvrCommon::IFCalendarEvent {
  Q_OBJECT

 public:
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
};

}  // namespace NvrPlayback
