#pragma once

// The record pages (base, manual and event recording): one window over the record model, which
// computes what the controls show from copy A. Only the user's choices (activated signals and
// buttons) go to the model and write copy A; filling the controls never does.

#include <QDialog>

#include <functional>
#include <vector>

#include "CConfigPage.h"
#include "RecordStream.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NvrConfig {

// The user-defined bit-rate limit (kind eBitrate) or delay time (eDelay) of one channel: shows the
// value of copy A and stores a typed value inside its range; outside it, an "IDS_ERROR" box with
// the range message, and the dialog stays open.
class CRecordValueDialog : public QDialog {
  Q_OBJECT

 public:
  enum class eKind { eBitrate, eDelay };
  CRecordValueDialog(eKind eWhich, int32_t nChannel, int32_t nRecordIndex, QWidget* pParent = nullptr);

  QLineEdit* Edit() const { return m_pEdit; }
  QPushButton* OkButton() const { return m_pOk; }
  // Replaces the message box (tests).
  void SetErrorHandler(std::function<void(const std::string&)> fnHandler) { m_fnError = std::move(fnHandler); }

 private:
  void Confirm();

  eKind m_eKind;
  int32_t m_nChannel;
  int32_t m_nRecordIndex;
  QLineEdit* m_pEdit = nullptr;
  QPushButton* m_pOk = nullptr;
  std::function<void(const std::string&)> m_fnError;
};

class CRecordPageWidget : public CConfigPage {
  Q_OBJECT

 public:
  CRecordPageWidget(eRecordPage ePage, QWidget* pParent = nullptr);

  void LoadPage() override;
  const CRecordStreamModel& Model() const { return m_model; }

  // How the Input buttons run their dialog (tests replace the modal run).
  std::function<void(CRecordValueDialog&)> m_fnRunDialog = [](CRecordValueDialog& dialog) { dialog.exec(); };

  QComboBox* m_pChannel = nullptr;
  QLabel* m_pUnbound = nullptr;
  QComboBox* m_pStreamType = nullptr;
  QComboBox* m_pQuality = nullptr;
  QComboBox* m_pResolution = nullptr;
  QLineEdit* m_pResolutionEdit = nullptr;
  QComboBox* m_pType = nullptr;
  QLineEdit* m_pTypeEdit = nullptr;
  QLabel* m_pLimitLabel = nullptr;
  QComboBox* m_pLimit = nullptr;
  QLineEdit* m_pLimitEdit = nullptr;
  QPushButton* m_pBitrateInput = nullptr;
  QComboBox* m_pFrameRate = nullptr;
  QLineEdit* m_pFrameRateEdit = nullptr;
  QComboBox* m_pPreRecord = nullptr;
  QComboBox* m_pDelay = nullptr;
  QPushButton* m_pDelayInput = nullptr;
  QComboBox* m_pCopyType = nullptr;
  QPushButton* m_pCopyTypeButton = nullptr;
  QComboBox* m_pCopyChannel = nullptr;
  QPushButton* m_pCopyChannelButton = nullptr;

 private:
  void Render();
  // Runs a user action on the shown channel, then shows the channel again.
  void Act(const std::function<void(int32_t nChannel)>& fnAction);
  void RunValueDialog(CRecordValueDialog::eKind eWhich);

  CRecordStreamModel m_model;
  int32_t m_nChannel = 0;
  // Every control but the channel row, hidden for a channel without a source.
  std::vector<QWidget*> m_vecRows;
  std::vector<QWidget*> m_vecPreRecordRows;
  std::vector<QWidget*> m_vecCopyRows;
};

// The three pages by dialog number.
class CRecordBasePage : public CRecordPageWidget {
 public:
  explicit CRecordBasePage(QWidget* pParent = nullptr) : CRecordPageWidget(eRecordPage::eBase, pParent) {}
};
class CRecordManualPage : public CRecordPageWidget {
 public:
  explicit CRecordManualPage(QWidget* pParent = nullptr) : CRecordPageWidget(eRecordPage::eManual, pParent) {}
};
class CRecordEventPage : public CRecordPageWidget {
 public:
  explicit CRecordEventPage(QWidget* pParent = nullptr) : CRecordPageWidget(eRecordPage::eEvent, pParent) {}
};

// The user-defined bit rate dialog elsewhere in the suite (the record value dialog for a bit rate).
using CRecordSelfBitrateDlg = CRecordValueDialog;

// The user-defined delay time dialog elsewhere in the suite (the record value dialog for a delay).
using CRecordSelfTimeDlg = CRecordValueDialog;

}  // namespace NvrConfig
