#pragma once

// The export dialog of one channel's time range of the chosen day (download or cut), a thin window
// over PlanExport and CClipExporter: device, start and end time, storage folder, mp4 or avi; start,
// stop and background; the file counter and the current file's percent every 300 ms. The worker's
// counter and end reach the window by queued calls. Stop and close ask first, then wait for the
// worker with a bound while the window keeps running. The badge (CSuspendDlg) stands in for the
// hidden dialog; a double click on it brings the dialog back. Texts come from the language table
// (the strings by name, the labels from the dialog entry IDD_FILE_EDIT_DLG by control id); the
// caption buttons are picture buttons over config/bmp/mouse_1..3 of the program folder. The
// dialog is the shell kit's title dialog (no frame, title band, moved by a press, centred when
// shown) with its close button (config/bmp/close_1..3); the controls sit on a 562 x 343 design
// area scaled to the client size.

#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMonthCalendar.h"
#include "COstrelTexts.h"
#include "CTitleDlg.h"
#include "ClipExport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimeEdit;

namespace WindowKit {
class CImageButton;
}

namespace OstrelUi {

class CFileEditDlg;

class CSuspendDlg : public QWidget {
 public:
  explicit CSuspendDlg(CFileEditDlg& owner);
  void SetCounter(const QString& strCounter);
  void SetPercent(int nPercent);
  const QString& CounterText() const { return m_strCounter; }
  int PercentValue() const { return m_nPercent; }
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;

 private:
  CFileEditDlg& m_owner;
  QString m_strCounter = "0/0";
  int m_nPercent = 0;
  QPoint m_pointDrag;
};

class CFileEditDlg : public OrvaneUi::CTitleDlg {
 public:
  // Control ids of the dialog's buttons and labels (the language table's dialog rows name them).
  enum eControl {
    kStart = 1030, kBackground = 1031, kStop = 1040, kBrowse = 1037, kCounter = 1038, kTypeNote = 1210,
    kCounterLabel = 1211,
    kDeviceLabel = 1026, kDateLabel = 1027, kStartLabel = 1028, kEndLabel = 1029, kFolderLabel = 1034,
    kFormatLabel = 1041, kClose = 1004,
  };
  static constexpr int kTemplateId = 136;

  // strDataRoot: the folder holding config/ (index, device list); strProgramFolder: the folder of
  // the language table and the pictures.
  CFileEditDlg(const std::string& strDataRoot, const std::string& strProgramFolder, const Ostrel::CalendarDate& stDay,
               Ostrel::eExportMode eMode, QWidget* pParent = nullptr);
  ~CFileEditDlg() override;

  // True when an export started.
  bool OnStart();
  // Asks, then stops; false when the answer was no or the worker did not end within the bound.
  bool OnStop();
  void OnBackground();
  void OnProgressTimer();

  // The questions and messages (message boxes unless a test sets them).
  std::function<bool(const QString&)> m_fnAsk;
  std::function<void(const QString&)> m_fnTell;

  QComboBox* Devices() const { return m_pDevices; }
  QTimeEdit* StartTime() const { return m_pStart; }
  QTimeEdit* EndTime() const { return m_pEnd; }
  QLineEdit* Folder() const { return m_pFolder; }
  QComboBox* Format() const { return m_pFormat; }
  WindowKit::CImageButton* StartButton() const { return m_pStartButton; }
  WindowKit::CImageButton* StopButton() const { return m_pStopButton; }
  WindowKit::CImageButton* BackgroundButton() const { return m_pBackButton; }
  QLabel* Counter() const { return m_pCounter; }
  // What the chosen type writes (record files whole or cut at key frames, or AVI files).
  QLabel* TypeNote() const { return m_pTypeNote; }
  QProgressBar* Progress() const { return m_pProgress; }
  CSuspendDlg* Badge() const { return m_pBadge; }
  Ostrel::CClipExporter& Exporter() { return *m_pExporter; }
  const Ostrel::ExportOutcome& LastOutcome() const { return m_lastOutcome; }

 protected:
  void closeEvent(QCloseEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  void ShowIdle();
  void OnFinished(const Ostrel::ExportOutcome& outcome);
  bool Ask(const QString& strQuestion);
  void Tell(const QString& strMessage);
  WindowKit::CImageButton* CaptionButton(int nId, const QString& strCaption);

  std::string m_strDataRoot;
  std::string m_strProgramFolder;
  COstrelTexts m_texts;
  Ostrel::CalendarDate m_stDay;
  Ostrel::eExportMode m_eMode;
  std::vector<std::pair<std::string, std::string>> m_vecDevices;  // channel text, name
  Ostrel::CMP4KeyFrameSource m_keyFrames;
  Ostrel::CMp4ToAviConverter m_avi;
  std::unique_ptr<Ostrel::CClipExporter> m_pExporter;
  Ostrel::ExportOutcome m_lastOutcome;
  QComboBox* m_pDevices;
  QTimeEdit* m_pStart;
  QTimeEdit* m_pEnd;
  QLineEdit* m_pFolder;
  QComboBox* m_pFormat;
  WindowKit::CImageButton* m_pStartButton;
  WindowKit::CImageButton* m_pStopButton;
  WindowKit::CImageButton* m_pBackButton;
  WindowKit::CImageButton* m_pBrowse;
  WindowKit::CImageButton* m_pClose;
  std::vector<std::pair<QWidget*, QRect>> m_vecPlaces;
  QLabel* m_pCounter;
  QLabel* m_pTypeNote;
  QProgressBar* m_pProgress;
  QTimer m_timer;
  CSuspendDlg* m_pBadge = nullptr;
};

}  // namespace OstrelUi
