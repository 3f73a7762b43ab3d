#pragma once

// The file management dialog: searches of local recordings and pictures and of the device's
// pictures, the calendar's marks, the result lists with check boxes, the player area with its
// buttons and position slider, the picture viewer and the device picture download group, over a
// CFileManagementController. Worker reports reach the controller by queued calls.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "CCalendarModel.h"
#include "CFileManagementController.h"
#include "LanguageDoc.h"
#include "LocalSnapshotQueue.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QTreeWidget;

namespace Platform {
class CVideoSurface;
}
namespace NvrCommon {
class CMyCalendarWidget;
}

namespace NvrPlayback {

class CFileManagementDialog : public QDialog,
                              public IFileManagementView,
                              public NvrCommon::IFCalendarEvent,
                              public NvrDownload::ISnapshotOwner {
  Q_OBJECT

 public:
  // Message 1147 from the tool bar's hook: the key runs the window's dialog navigation; 1 when it
  // moved the focus (the key is used up), else 0.
  Q_INVOKABLE int OnForwardDialogMessage(int nKey, int nModifiers);
  // The device may be null (local files only); it and the store outlive the dialog.
  CFileManagementDialog(NCL::DVSADevice* pDevice, tagLocalStore store,
                        NvrCommon::CCalendarModel::TodayFunction today = {}, QWidget* pParent = nullptr);
  ~CFileManagementDialog() override;

  CFileManagementController& Controller() { return *m_pController; }
  QPushButton* Button(int32_t nControlId) const;
  QComboBox& Target() { return *m_pTarget; }
  QComboBox& Type() { return *m_pType; }
  QTreeWidget& RecordList() { return *m_pRecords; }
  QTreeWidget& PictureList() { return *m_pPictures; }
  QDateTimeEdit& BeginEdit() { return *m_pBegin; }
  QDateTimeEdit& EndEdit() { return *m_pEnd; }
  NvrCommon::CMyCalendarWidget& Calendar() { return *m_pCalendar; }
  QLineEdit& FolderEdit() { return *m_pFolder; }
  QString SpeedText() const;
  QString TimeText() const;
  QLabel& PictureView() { return *m_pPicture; }
  Platform::CVideoSurface& Surface() { return *m_pSurface; }
  const std::string& LastMessage() const { return m_strLastMessage; }
  // The rows whose check box is set, in list order.
  std::vector<int32_t> CheckedRows() const;

  // IFileManagementView.
  void ShowMessage(const std::string& strTextId, const std::string& strCaptionId) override;
  void SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) override;
  void ShowResults() override;
  void UpdateRow(int32_t nRow) override;
  void SetSpeedText(const std::string& strText) override;
  void SetTimeText(const std::string& strText) override;
  void SetSliderPosition(int32_t nPercent) override;
  void SetInfoText(const std::string& strText) override;
  void ShowPicture(const std::string& strPath) override;
  void UpdateButtons() override;
  void SetFetchProgress(int32_t nFilePercent, int32_t nBatchPercent) override;
  void PostProgress(const tagLocalProgress& stProgress) override;
  void PostFileOutput(int32_t nSource, int32_t nValue) override;

  // IFCalendarEvent.
  int32_t OnCalendarEvent(void* pCalendar, int32_t iType, int32_t iYear, int32_t iMonth, int32_t iDay) override;
  int32_t OnCalendarClick(void*, int32_t, int32_t, int32_t) override { return 0; }

  // ISnapshotOwner: the notice goes to the window's thread.
  void PostSnapshotSaved(const std::string& strPath, const std::string& strCaption) override;

  // The handlers the buttons run (tests press them through Button()).
  void OnTargetChanged();
  void OnQuery();
  void OnStartDownload();
  void OnPrevNextPicture(int32_t nStep);
  // A double click on the video or picture: the player area covers the screen, or comes back.
  void ToggleFullScreen();
  bool IsFullScreen() const { return m_bFullScreen; }
  QLabel& SpeedCaption() { return *m_pSpeedCaption; }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  // The lock button's image of a picture row: the locked or the not locked look.
  void ShowLockLook(int32_t nRow);
  std::string Text(const std::string& strKey) const;
  void ReadRange();
  void WriteRange();
  QTreeWidget* ActiveList() const;
  void PlacePicture();
  // Gives the captions of the list, target, lock, path and download rows the room that the
  // session's language needs (see the definition).
  void LayOutCaptions();
  // The first child of that kind with the control id, or null.
  template <typename TWidget>
  TWidget* Control(int32_t nControlId) const;
  // The search, list, player, picture and download controls, on or off (a picture shown full
  // screen leaves nothing to act on behind it).
  void EnableControls(bool bOn);

  NvrCommon::LanguageDoc m_language;
  NCL::DVSADevice* m_pDevice;
  std::unique_ptr<CFileManagementController> m_pController;
  QComboBox* m_pTarget = nullptr;
  QComboBox* m_pChannel = nullptr;
  QComboBox* m_pType = nullptr;
  QDateTimeEdit* m_pBegin = nullptr;
  QDateTimeEdit* m_pEnd = nullptr;
  NvrCommon::CMyCalendarWidget* m_pCalendar = nullptr;
  QTreeWidget* m_pRecords = nullptr;
  QTreeWidget* m_pPictures = nullptr;
  QWidget* m_pPlayerArea = nullptr;
  Platform::CVideoSurface* m_pSurface = nullptr;
  QLabel* m_pPicture = nullptr;
  QSlider* m_pSlider = nullptr;
  QLabel* m_pTime = nullptr;
  QLabel* m_pHost = nullptr;
  QLabel* m_pChannelInfo = nullptr;
  QLabel* m_pInfo = nullptr;
  QLabel* m_pSpeed = nullptr;
  // The label of the speed line (7135): "Resolution:" while a picture is shown.
  QLabel* m_pSpeedCaption = nullptr;
  QString m_strSpeedCaption;
  QLineEdit* m_pFolder = nullptr;
  QLineEdit* m_pPath = nullptr;
  QLabel* m_pNumber = nullptr;
  QProgressBar* m_pFileProgress = nullptr;
  QProgressBar* m_pBatchProgress = nullptr;
  QLabel* m_pFileElapsed = nullptr;
  QLabel* m_pBatchElapsed = nullptr;
  QTimer* m_pElapsed = nullptr;
  std::vector<QWidget*> m_vecPlayerWidgets;
  std::vector<QWidget*> m_vecDownloadWidgets;
  int32_t m_nFileSeconds = 0;
  int32_t m_nBatchSeconds = 0;
  bool m_bFullScreen = false;
  std::string m_strLastMessage;
};

// The name of the file management dialog elsewhere in the suite.
using CPlaybackDlg = CFileManagementDialog;

}  // namespace NvrPlayback
