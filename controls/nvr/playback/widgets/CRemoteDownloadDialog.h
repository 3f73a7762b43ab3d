#pragma once

// The remote download dialog: a range of one day, the record types, the destination folder with
// its free space and the range's size as the device reports it, over a CRemoteDownloadModel.
// Start, stop and the size request go to the remote playback window (its owner), which passes
// the download manager's messages back (SetDataSize, ShowProgress, ResetProgress,
// UpdateDownloadState). Closing the dialog leaves a download running.

#include <QDialog>

#include <functional>
#include <string>

#include "CRemoteDownloadModel.h"
#include "LanguageDoc.h"

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace NvrPlayback {

class CRemoteDownloadDialog : public QDialog {
  Q_OBJECT

 public:
  struct tagOwner {
    std::function<bool()> querySize;  // false: no request went out
    std::function<void()> start;
    std::function<void()> stop;
    std::function<bool()> isRunning;
    // The time bar keeps the folder and range.
    std::function<void(const std::string&, const SDateTimeRecord&, const SDateTimeRecord&)> setRange;
  };
  using TextFunction = std::function<std::string(const std::string& strKey)>;

  CRemoteDownloadDialog(tagOwner owner, TextFunction text, QWidget* pParent = nullptr);

  CRemoteDownloadModel& Model() { return m_model; }
  // With the wait on, start (852) stays disabled until the device answered a positive size, and a
  // start without one does nothing after the input checks. Off by default.
  void SetStartWaitsForSize(bool bWait);
  // The seven field labels (start, end, backup size, folder, free space, progress, time) carry no
  // control id and built-in texts; an edition may give them ids the language file can name, and
  // its own default texts (before ApplyTexts).
  static constexpr int32_t kFieldCaptions = 7;
  void SetFieldCaptions(const int32_t (&anIds)[kFieldCaptions], const char* const (&apszTexts)[kFieldCaptions]);
  QLabel& FieldCaption(int32_t i) { return *m_apFieldCaptions[i]; }
  // The caption and control texts of the language file.
  void ApplyTexts(const NvrCommon::LanguageDoc& language);
  // Before each run: the folder and range of the time bar, its type mask.
  void Prepare(const std::string& strFolder, const SDateTimeRecord& begin, const SDateTimeRecord& end,
               uint32_t dwTypeMask);

  // From the owner.
  void SetDataSize(int64_t llKilobytes);
  void ShowProgress(uint64_t qwBytes, uint32_t dwPositionSeconds);
  void ResetProgress();
  void UpdateDownloadState(bool bCompletionMessage);

  QPushButton* Button(int32_t nControlId) const;
  QDateTimeEdit& BeginEdit() { return *m_pBegin; }
  QDateTimeEdit& EndEdit() { return *m_pEnd; }
  QLineEdit& SizeEdit() { return *m_pSize; }
  QLineEdit& FolderEdit() { return *m_pFolder; }
  QLineEdit& FreeEdit() { return *m_pFree; }
  QLabel& PercentLabel() { return *m_pPercent; }
  QLabel& TypeIcon(int32_t iItem) { return *m_apTypes[iItem]; }
  const std::string& LastMessage() const { return m_strLastMessage; }

  // The handlers of the buttons and icons.
  void OnUpdateSize();
  void OnStart();
  void OnTypeClicked(int32_t iItem);
  void SetFolder(const std::string& strFolder);

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  // Widens the captions to their texts and moves the fields and type pictures beside them.
  void FitCaptions();
  // False after the box of the first refused input.
  bool CheckInputs(bool bTimesOnly);
  void ShowTypes();
  void ShowMessage(const std::string& strTextId);
  void UpdateStartButton();

  tagOwner m_owner;
  TextFunction m_text;
  CRemoteDownloadModel m_model;
  QDateTimeEdit* m_pBegin = nullptr;
  QDateTimeEdit* m_pEnd = nullptr;
  QLineEdit* m_pSize = nullptr;
  QLineEdit* m_pFolder = nullptr;
  QLineEdit* m_pFree = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QLabel* m_pPercent = nullptr;
  QLineEdit* m_pReached = nullptr;
  QLabel* m_apTypes[5] = {};
  QLabel* m_apTypeCaptions[5] = {};
  QLabel* m_apFieldCaptions[kFieldCaptions] = {};
  std::string m_strLastMessage;
  bool m_bStartWaitsForSize = false;
};

// The name of the remote download dialog elsewhere in the suite.
using CRemoteDownloadDlg = CRemoteDownloadDialog;

}  // namespace NvrPlayback
