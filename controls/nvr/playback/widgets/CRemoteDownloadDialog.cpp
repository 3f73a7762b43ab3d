/*
 * Lets the user choose a time range, record types and a target folder for a download, asks for the
 * size, starts and stops the download and shows how far it has come. The entered values and their
 * checks live in m_model, while the real work is reached through the functions in m_owner, which
 * are tested before each call because they may be empty. Prepare fills the dialog for an opening;
 * after that the owner's side reports back through SetDataSize, ShowProgress and
 * UpdateDownloadState. A changed time clears the shown size, and the start button is then judged
 * anew from the running state and, if so set, from whether a size is known.
 */
#include "CRemoteDownloadDialog.h"

#include <algorithm>
#include <initializer_list>

#include <QDateTimeEdit>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>

#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "Playback.h"
#include "PlayerButtonImages.h"

namespace NvrPlayback {

namespace {

// Milliseconds have no field in the record and are dropped.
SDateTimeRecord RecordOf(const QDateTime& value) {
  SDateTimeRecord record;
  record.wYear = static_cast<uint16_t>(value.date().year());
  record.wMonth = static_cast<uint16_t>(value.date().month());
  record.wDay = static_cast<uint16_t>(value.date().day());
  record.wHour = static_cast<uint16_t>(value.time().hour());
  record.wMinute = static_cast<uint16_t>(value.time().minute());
  record.wSecond = static_cast<uint16_t>(value.time().second());
  return record;
}

// The reverse of RecordOf; a record without a real date, such as month 0, gives an invalid
// QDateTime.
QDateTime DateTimeOf(const SDateTimeRecord& record) {
  return QDateTime(QDate(record.wYear, record.wMonth, record.wDay), QTime(record.wHour, record.wMinute, record.wSecond));
}

// An id of 0 leaves the label without a control id, so a lookup by id does not find it.
QLabel* Caption(QWidget* pParent, int32_t nId, const char* pszText, int x, int y, int w = 95) {
  auto* pLabel = new QLabel(QString::fromUtf8(pszText), pParent);
  if (nId != 0) NvrCommon::SetControlId(pLabel, nId);
  pLabel->setGeometry(x, y, w, 22);
  return pLabel;
}

QPushButton* MakeButton(QWidget* pParent, int32_t nId, const char* pszText, int x, int y, int w = 70) {
  auto* pButton = new QPushButton(QString::fromUtf8(pszText), pParent);
  NvrCommon::SetControlId(pButton, nId);
  pButton->setGeometry(x, y, w, 24);
  return pButton;
}

QLineEdit* ReadOnlyEdit(QWidget* pParent, int32_t nId, int x, int y, int w) {
  auto* pEdit = new QLineEdit(pParent);
  NvrCommon::SetControlId(pEdit, nId);
  pEdit->setReadOnly(true);
  pEdit->setGeometry(x, y, w, 22);
  return pEdit;
}

// The five type icons: all, normal, manual, alarm, motion, the time bar legend's pictures.
constexpr int32_t kTypeIds[5] = {575, 577, 579, 581, 583};
// The captions run parallel to kTypeIds, each id one above its picture's: picture 581 has caption
// 582.
constexpr int32_t kTypeCaptionIds[5] = {576, 578, 580, 582, 584};
constexpr const char* kTypeCaptions[5] = {"所有", "普通", "手动", "报警", "移动"};
// The field captions are statics without ids of their own in the dialog's layout; their rows in
// the language file go by these (a host with a layout of its own gives its ids with
// SetFieldCaptions).
constexpr int32_t kFieldCaptionIds[CRemoteDownloadDialog::kFieldCaptions] = {9001, 9002, 9003, 9004, 9005, 9006, 9007};

}  // namespace

// Builds the controls at fixed places, then lets ShowTypes draw the type pictures and FitCaptions
// move what the texts need moved. The text function is called without a test elsewhere in the
// class, so it must be a callable one.
CRemoteDownloadDialog::CRemoteDownloadDialog(tagOwner owner, TextFunction text, QWidget* pParent)
    : QDialog(pParent), m_owner(std::move(owner)), m_text(std::move(text)) {
  setWindowTitle(QString::fromUtf8("远程下载"));
  resize(430, 330);
  m_apFieldCaptions[0] = Caption(this, kFieldCaptionIds[0], "开始时间:", 10, 10);
  m_apFieldCaptions[1] = Caption(this, kFieldCaptionIds[1], "结束时间:", 10, 38);
  // Both edits must exist before the loop connects them, because the shared slot reads begin and
  // end together.
  m_pBegin = new QDateTimeEdit(this);
  NvrCommon::SetControlId(m_pBegin, 847);
  m_pEnd = new QDateTimeEdit(this);
  NvrCommon::SetControlId(m_pEnd, 848);
  int y = 10;
  for (QDateTimeEdit* pEdit : {m_pBegin, m_pEnd}) {
    pEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    pEdit->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0)), QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59)));
    pEdit->setGeometry(110, y, 200, 22);
    y += 28;
    // A changed time: the time bar keeps it and the size must be asked for again.
    connect(pEdit, &QDateTimeEdit::dateTimeChanged, this, [this] {
      // This slot also uses the folder edit, the size edit and button 852, which are created
      // further down, so the constructor must not change a time once the connection is made.
      m_model.SetRange(RecordOf(m_pBegin->dateTime()), RecordOf(m_pEnd->dateTime()));
      if (m_owner.setRange) m_owner.setRange(m_pFolder->text().toStdString(), m_model.Begin(), m_model.End());
      // The old size belonged to the old range. The edit is emptied before the start button is
      // judged again.
      m_pSize->clear();
      UpdateStartButton();
    });
  }
  for (int32_t i = 0; i < 5; ++i) {
    m_apTypes[i] = new QLabel(this);
    NvrCommon::SetControlId(m_apTypes[i], kTypeIds[i]);
    m_apTypes[i]->setGeometry(10 + i * 80, 72, 16, 16);
    m_apTypes[i]->setAlignment(Qt::AlignCenter);
    // QLabel has no click signal, so presses on the pictures are caught in eventFilter. The
    // captions get no filter and do not react.
    m_apTypes[i]->installEventFilter(this);
    m_apTypeCaptions[i] = Caption(this, kTypeCaptionIds[i], kTypeCaptions[i], 30 + i * 80, 69, 50);
  }
  m_apFieldCaptions[2] = Caption(this, kFieldCaptionIds[2], "备份大小(MB):", 10, 100);
  m_pSize = ReadOnlyEdit(this, 853, 110, 100, 200);
  connect(MakeButton(this, 854, "更新", 320, 99), &QPushButton::clicked, this, [this] { OnUpdateSize(); });
  m_apFieldCaptions[3] = Caption(this, kFieldCaptionIds[3], "保存到:", 10, 130);
  m_pFolder = ReadOnlyEdit(this, 849, 110, 130, 200);
  connect(MakeButton(this, 851, "浏览", 320, 129), &QPushButton::clicked, this, [this] {
    const QString strFolder = QFileDialog::getExistingDirectory(this, QString::fromStdString(NvrCommon::LoadResString(4211)));
    // A cancelled picker returns an empty string and leaves the present folder alone.
    if (!strFolder.isEmpty()) SetFolder(strFolder.toStdString());
  });
  m_apFieldCaptions[4] = Caption(this, kFieldCaptionIds[4], "可用空间(MB):", 10, 160);
  m_pFree = ReadOnlyEdit(this, 850, 110, 160, 200);
  // Setting the same folder again is what reads the free space anew; with no folder chosen
  // SetFolder returns at once.
  connect(MakeButton(this, 855, "更新", 320, 159), &QPushButton::clicked, this,
          [this] { SetFolder(m_pFolder->text().toStdString()); });
  m_apFieldCaptions[5] = Caption(this, kFieldCaptionIds[5], "下载进度:", 10, 190);
  m_pProgress = new QProgressBar(this);
  NvrCommon::SetControlId(m_pProgress, 3109);
  m_pProgress->setRange(0, 100);
  // The percentage is written in the label 3110 beside the bar instead.
  m_pProgress->setTextVisible(false);
  m_pProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #41d744; }"));
  m_pProgress->setGeometry(110, 192, 200, 18);
  m_pPercent = Caption(this, 3110, "", 320, 190, 60);
  m_apFieldCaptions[6] = Caption(this, kFieldCaptionIds[6], "时间进度:", 10, 220);
  m_pReached = ReadOnlyEdit(this, 856, 110, 220, 200);
  connect(MakeButton(this, 852, "开始下载", 110, 260, 95), &QPushButton::clicked, this, [this] { OnStart(); });
  connect(MakeButton(this, 312, "停止下载", 215, 260, 95), &QPushButton::clicked, this, [this] {
    if (m_owner.stop) m_owner.stop();
  });
  ShowTypes();
  FitCaptions();
}

// Works from the texts and fixed numbers, not from earlier widths, so it can run again after each
// change of texts and shrink the column too.
void CRemoteDownloadDialog::FitCaptions() {
  // The field captions' column is as wide as its widest text (95 pixels at least); the fields
  // after it keep their right edge.
  int nColumn = 95;
  for (const QLabel* pCaption : m_apFieldCaptions)
    nColumn = std::max(nColumn, pCaption->fontMetrics().horizontalAdvance(pCaption->text()) + 4);
  for (QLabel* pCaption : m_apFieldCaptions) pCaption->resize(nColumn, pCaption->height());
  // With the least column of 95 the fields start at 110 and are 200 wide. A text of 136 pixels
  // makes the column 140, so they start at 155 and keep 155 pixels up to the right edge at 310.
  const int nLeft = std::max(110, 15 + nColumn);
  for (QWidget* pField : std::initializer_list<QWidget*>{m_pBegin, m_pEnd, m_pSize, m_pFolder, m_pFree, m_pProgress,
                                                         m_pReached}) {
    pField->setGeometry(nLeft, pField->y(), 310 - nLeft, pField->height());
  }
  // The type pictures in a row, 80 pixels apart unless a caption needs more (50 pixels at least).
  int x = 10;
  for (int32_t i = 0; i < 5; ++i) {
    m_apTypes[i]->move(x, m_apTypes[i]->y());
    QLabel* pCaption = m_apTypeCaptions[i];
    const int nWidth = std::max(50, pCaption->fontMetrics().horizontalAdvance(pCaption->text()) + 4);
    pCaption->setGeometry(x + 20, pCaption->y(), nWidth, pCaption->height());
    // A caption text of 70 pixels gets a width of 74, and the next picture then follows after 98
    // pixels instead of 80.
    x += std::max(80, 20 + nWidth + 4);
  }
}

// Replaces both ids and texts, so it belongs before ApplyTexts: called afterwards, it would
// overwrite the translated captions with the ones given here.
void CRemoteDownloadDialog::SetFieldCaptions(const int32_t (&anIds)[kFieldCaptions],
                                             const char* const (&apszTexts)[kFieldCaptions]) {
  for (int32_t i = 0; i < kFieldCaptions; ++i) {
    NvrCommon::SetControlId(m_apFieldCaptions[i], anIds[i]);
    m_apFieldCaptions[i]->setText(QString::fromUtf8(apszTexts[i]));
  }
  FitCaptions();
}

void CRemoteDownloadDialog::ApplyTexts(const NvrCommon::LanguageDoc& language) {
  NvrCommon::ApplyDialogTexts(language, NvrCommon::kNvrTextModule, "IDD_REMOTE_DOWNLOAD_DLG", this);
  // Translated texts have other widths, so the columns are measured again.
  FitCaptions();
}

// Sets up the dialog for one opening: the model first, then the controls, then the button states.
// It may be called while a download is still running.
void CRemoteDownloadDialog::Prepare(const std::string& strFolder, const SDateTimeRecord& begin,
                                    const SDateTimeRecord& end, uint32_t dwTypeMask) {
  m_model.SetRecordTypes(dwTypeMask);
  m_model.SetParameters(strFolder, begin, end);
  {
    // Without the blockers, setting the begin time would run the change slot with the new begin
    // and the old end, putting that mixed range into the model and sending it to the owner with
    // the folder text of the last opening.
    const QSignalBlocker blockBegin(m_pBegin);
    const QSignalBlocker blockEnd(m_pEnd);
    m_pBegin->setDateTime(DateTimeOf(begin));
    m_pEnd->setDateTime(DateTimeOf(end));
  }
  m_pFolder->setText(QString::fromStdString(strFolder));
  uint64_t qwTotal = 0, qwFree = 0;
  if (!strFolder.empty() && NvrCommon::GetDiskSpace(strFolder, qwTotal, qwFree)) {
    // Free space is read quietly here; SetFolder, which serves the user's own choice, shows a
    // message when the reading fails.
    m_model.SetFolder(strFolder, qwFree);
    m_pFree->setText(QString::fromStdString(m_model.FreeText()));
  }
  m_model.SetSizeQueryPending(false);
  // Each opening starts with an empty size, as a new window would: the size, total and progress
  // of an earlier range would pass the space check and measure the progress against the wrong
  // total. A download still running keeps them, its progress goes on here.
  if (!(m_owner.isRunning && m_owner.isRunning())) {
    m_model.ForgetSize();
    m_pSize->clear();
    ResetProgress();
  }
  // False means no completion message; the call just brings the buttons and time edits in line
  // with the running state.
  UpdateDownloadState(false);
  ShowTypes();
}

// Null for an unknown id. The callers in this class use the result unchecked, so buttons 852, 851
// and 312 must keep their ids.
QPushButton* CRemoteDownloadDialog::Button(int32_t nControlId) const {
  for (QPushButton* pButton : findChildren<QPushButton*>()) {
    if (pButton->property(NvrCommon::kControlIdProperty).toInt() == nControlId) return pButton;
  }
  return nullptr;
}

// open() returns at once, so the caller goes on while the box is still showing; the box deletes
// itself when closed. The text id is kept in m_strLastMessage.
void CRemoteDownloadDialog::ShowMessage(const std::string& strTextId) {
  m_strLastMessage = strTextId;
  auto* pBox = new QMessageBox(QMessageBox::Information, QString::fromStdString(m_text("IDS_ERROR")),
                               QString::fromStdString(m_text(strTextId)), QMessageBox::Ok, this);
  pBox->setAttribute(Qt::WA_DeleteOnClose);
  pBox->open();
}

// Shows the folder and reads its free space. If that fails, the model gets the folder without a
// free size, a message appears and the owner is not told of the folder.
void CRemoteDownloadDialog::SetFolder(const std::string& strFolder) {
  if (strFolder.empty()) return;
  uint64_t qwTotal = 0, qwFree = 0;
  m_pFolder->setText(QString::fromStdString(strFolder));
  if (!NvrCommon::GetDiskSpace(strFolder, qwTotal, qwFree)) {
    m_model.SetFolder(strFolder, std::nullopt);
    ShowMessage("IDS_HDERROR");
    return;
  }
  m_model.SetFolder(strFolder, qwFree);
  m_pFree->setText(QString::fromStdString(m_model.FreeText()));
  if (m_owner.setRange) m_owner.setRange(strFolder, m_model.Begin(), m_model.End());
}

// The model answers with the id of a message, or an empty string when it accepts. The times are
// checked first, so the user is not asked for a folder while the range is refused. Only then is a
// missing folder asked for and the full check run; after a cancelled picker that second check
// decides on the empty folder.
bool CRemoteDownloadDialog::CheckInputs(bool bTimesOnly) {
  const std::string strBackupError = m_text("IDS_DOWNLOAD_BACKUPERROR");
  std::string strRefused = m_model.CheckInputs(true, strBackupError);
  if (strRefused.empty() && !bTimesOnly) {
    if (m_pFolder->text().isEmpty()) {
      const QString strFolder = QFileDialog::getExistingDirectory(this, QString::fromStdString(m_text("IDS_SELECTDLDSAVEFOLDER")));
      if (!strFolder.isEmpty()) SetFolder(strFolder.toStdString());
    }
    strRefused = m_model.CheckInputs(false, strBackupError);
  }
  if (strRefused.empty()) return true;
  ShowMessage(strRefused);
  return false;
}

void CRemoteDownloadDialog::OnUpdateSize() {
  if (!CheckInputs(true)) return;
  // Marked before the request goes out, so an answer that arrives inside querySize already finds
  // it. The mark is taken back when there is no such function or it reports false.
  m_model.SetSizeQueryPending(true);
  if (!m_owner.querySize || !m_owner.querySize()) m_model.SetSizeQueryPending(false);
}

// Chooses whether a start needs a known size; the button follows at once.
void CRemoteDownloadDialog::SetStartWaitsForSize(bool bWait) {
  m_bStartWaitsForSize = bWait;
  UpdateStartButton();
}

// Enabled only with no download running and, when the dialog waits for a size, with a positive one
// in the model. Idle, waiting and without a size it is off; idle and not waiting it is on.
void CRemoteDownloadDialog::UpdateStartButton() {
  const bool bRunning = m_owner.isRunning && m_owner.isRunning();
  Button(852)->setEnabled(!bRunning && (!m_bStartWaitsForSize || m_model.HasPositiveSize()));
}

void CRemoteDownloadDialog::OnStart() {
  if (!CheckInputs(false)) return;
  // CheckInputs may have opened the folder picker, which runs its own event loop, so the size can
  // have changed since the button was pressed. The start is then dropped without a message.
  if (m_bStartWaitsForSize && !m_model.HasPositiveSize()) return;
  // The range and folder are sent once more directly before the start, so the owner begins with
  // what the dialog shows now.
  if (m_owner.setRange) m_owner.setRange(m_pFolder->text().toStdString(), m_model.Begin(), m_model.End());
  if (m_owner.start) m_owner.start();
}

// The model is told whether a download runs and decides what the click does. Comparing the size
// text before and after shows whether it changed the size, and the edit is cleared only then.
void CRemoteDownloadDialog::OnTypeClicked(int32_t iItem) {
  const bool bRunning = m_owner.isRunning && m_owner.isRunning();
  const std::string strSizeBefore = m_model.SizeText();
  m_model.ToggleRecordType(iItem, bRunning);
  if (m_model.SizeText() != strSizeBefore) m_pSize->clear();
  ShowTypes();
  UpdateStartButton();
}

// Redraws all five pictures from the model, so a click that alters more than its own item is shown
// in full.
void CRemoteDownloadDialog::ShowTypes() {
  for (int32_t i = 0; i < 5; ++i) {
    m_apTypes[i]->setPixmap(QPixmap::fromImage(RecordTypeImage(i, m_model.IsTypeChecked(i))));
  }
}

// A press of any mouse button on a type picture counts as a click and is used up by returning
// true; other events go on to QDialog.
bool CRemoteDownloadDialog::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pEvent->type() == QEvent::MouseButtonPress) {
    for (int32_t i = 0; i < 5; ++i) {
      if (pObject == m_apTypes[i]) {
        OnTypeClicked(i);
        return true;
      }
    }
  }
  return QDialog::eventFilter(pObject, pEvent);
}

// Takes kilobytes, while the text for the field is made by the model, which also gets the
// translated error text. The start button is judged last, since it depends on the size just
// stored.
void CRemoteDownloadDialog::SetDataSize(int64_t llKilobytes) {
  m_model.SetDataSize(llKilobytes, m_text("IDS_DOWNLOAD_BACKUPERROR"));
  m_pSize->setText(QString::fromStdString(m_model.SizeText()));
  UpdateStartButton();
}

// With no percentage from the model, or one above 100, everything shown stays as it was, including
// the time reached.
void CRemoteDownloadDialog::ShowProgress(uint64_t qwBytes, uint32_t dwPositionSeconds) {
  const std::optional<int32_t> percent = m_model.ProgressPercent(qwBytes);
  if (!percent || *percent > 100) return;
  m_pProgress->setValue(*percent);
  m_pPercent->setText(QStringLiteral("%1%").arg(*percent));
  int64_t llDays = 0, llHours = 0, llMinutes = 0, llSeconds = 0;
  NCL::SplitSeconds(dwPositionSeconds, llDays, llHours, llMinutes, llSeconds);
  char acText[48];
  // The date is that of the range's begin and only the clock part comes from the position: 3725
  // seconds are shown as 01:02:05. The text normally takes 19 characters, and snprintf would cut a
  // longer one to the buffer.
  std::snprintf(acText, sizeof acText, "%04d-%02d-%02d %02d:%02d:%02d", m_model.Begin().wYear, m_model.Begin().wMonth,
                m_model.Begin().wDay, static_cast<int>(llHours), static_cast<int>(llMinutes), static_cast<int>(llSeconds));
  m_pReached->setText(QString::fromLatin1(acText));
}

void CRemoteDownloadDialog::ResetProgress() {
  m_pProgress->setValue(0);
  m_pPercent->clear();
  m_pReached->clear();
}

// Brings the controls in line with the running state, and on completion first fills the progress.
// The owner must already report the download as ended when it calls this, or the start button
// stays off and the stop button on.
void CRemoteDownloadDialog::UpdateDownloadState(bool bCompletionMessage) {
  if (bCompletionMessage) {
    // Set directly, because the last progress report need not have reached 100.
    m_pProgress->setValue(100);
    m_pPercent->setText(QStringLiteral("100%"));
    const SDateTimeRecord& begin = m_model.Begin();
    const SDateTimeRecord& end = m_model.End();
    char acText[48];
    // Same form as in ShowProgress: the begin's date with the end's clock time.
    std::snprintf(acText, sizeof acText, "%04d-%02d-%02d %02d:%02d:%02d", begin.wYear, begin.wMonth, begin.wDay, end.wHour,
                  end.wMinute, end.wSecond);
    m_pReached->setText(QString::fromLatin1(acText));
    m_strLastMessage = "IDS_DOWNLOAD_OVER";
    auto* pBox = new QMessageBox(QMessageBox::Information, QString::fromStdString(m_text("IDS_DOWNLOAD")),
                                 QString::fromStdString(m_text("IDS_DOWNLOAD_OVER")), QMessageBox::Ok, this);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->open();
  }
  const bool bRunning = m_owner.isRunning && m_owner.isRunning();
  UpdateStartButton();
  // Folder and times are locked during a download, and the stop button is the one control here
  // that works the other way round.
  Button(851)->setEnabled(!bRunning);
  m_pBegin->setEnabled(!bRunning);
  m_pEnd->setEnabled(!bRunning);
  Button(312)->setEnabled(bRunning);
}

}  // namespace NvrPlayback
