#pragma once

// The alarm pages (alarm inputs, alarm outputs, exceptions) and the linkage dialogs behind their
// setting buttons: thin windows over the models of AlarmPages.h. The pages write copy A at each
// user action; a dialog edits its own value, which the page writes back after OK.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "AlarmPages.h"
#include "CButtonOnlyDialog.h"
#include "CConfigPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace NvrConfig {

// The alarm output (392), record channel (394) and snapshot channel (395) dialogs.
class CMaskBoxesDialog : public CButtonOnlyDialog {
  Q_OBJECT

 public:
  enum class eKind { eAlarmOutputs, eRecordChannels, eSnapshotChannels };
  // The snapshot dialog also edits the block's snapshot count and interval.
  CMaskBoxesDialog(eKind eWhich, uint32_t dwMask, int32_t nCount, const AlarmCapturePicStruct* pCapture = nullptr,
                   QWidget* pParent = nullptr);
  uint32_t Mask() const { return m_boxes.Mask(); }
  const AlarmCapturePicStruct* Capture() const { return m_pSnapshot ? &m_pSnapshot->Capture() : nullptr; }
  QCheckBox* AllBox() const { return m_pAll; }
  QCheckBox* Box(int32_t nItem) const { return m_vecBoxes.at(nItem); }
  QLineEdit* CountEdit() const { return m_pCount; }
  QLineEdit* IntervalEdit() const { return m_pInterval; }
  QPushButton* OkButton() const { return m_pOk; }
  void SetErrorHandler(std::function<void(const std::string&)> fnHandler) { m_fnError = std::move(fnHandler); }

 private:
  void ShowBoxes();
  void Confirm();

  CMaskBoxes m_boxes;
  std::unique_ptr<CSnapshotSettings> m_pSnapshot;
  QCheckBox* m_pAll = nullptr;
  std::vector<QCheckBox*> m_vecBoxes;
  QLineEdit* m_pCount = nullptr;
  QLineEdit* m_pInterval = nullptr;
  QPushButton* m_pOk = nullptr;
  std::function<void(const std::string&)> m_fnError;
};

// The screen display dialog (453).
class CScreenDialog : public CButtonOnlyDialog {
  Q_OBJECT

 public:
  CScreenDialog(uint32_t dwMask, uint32_t dwBoardType, int32_t nSpotOutputs, QWidget* pParent = nullptr);
  uint32_t Mask() const { return m_dwMask; }
  QCheckBox* Box(int32_t nIndex) const { return m_vecBoxes.at(nIndex); }
  QPushButton* OkButton() const { return m_pOk; }

 private:
  std::vector<tagScreenBox> m_vecLayout;
  std::vector<QCheckBox*> m_vecBoxes;
  QPushButton* m_pOk = nullptr;
  uint32_t m_dwMask;
};

// The PTZ dialog (393) over a copy of a linkage record.
class CPtzDialog : public CButtonOnlyDialog {
  Q_OBJECT

 public:
  CPtzDialog(const HandleExceptionStruct& stHandle, int32_t nChannels, QWidget* pParent = nullptr);
  const HandleExceptionStruct& Handle() const { return m_stHandle; }
  QComboBox* Channel() const { return m_pChannel; }
  QRadioButton* Radio(int32_t nAction) const { return m_apRadios.at(nAction); }
  QLineEdit* Number(int32_t nIndex) const { return m_apNumbers.at(nIndex); }
  QPushButton* OkButton() const { return m_pOk; }

 private:
  void ShowChannel();

  HandleExceptionStruct m_stHandle;
  QComboBox* m_pChannel = nullptr;
  std::array<QRadioButton*, 4> m_apRadios{};  // no action, preset, cruise, track
  std::array<QLineEdit*, 3> m_apNumbers{};
  QPushButton* m_pOk = nullptr;
};

// How the pages run a dialog (tests drive them instead) and choose a font for a name.
using TRunDialog = std::function<int(QDialog&)>;
using TChooseFont = std::function<bool(QWidget* pOwner, std::u16string& strName, LatticeFont& stFont)>;

class CAlarmInPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CAlarmInPage(QWidget* pParent = nullptr);
  void LoadPage() override;

  TRunDialog m_fnRunDialog;
  TChooseFont m_fnChooseFont;
  std::function<void(const std::string&)> m_fnError;

  QComboBox* m_pInput = nullptr;
  QComboBox* m_pType = nullptr;
  QLineEdit* m_pName = nullptr;
  QPushButton* m_pNameButton = nullptr;
  QComboBox* m_pArming = nullptr;
  QPushButton* m_pSchedule = nullptr;
  QComboBox* m_pScreen = nullptr;
  QPushButton* m_pScreenButton = nullptr;
  QComboBox* m_pSound = nullptr;
  QComboBox* m_pRecord = nullptr;
  QPushButton* m_pRecordButton = nullptr;
  QComboBox* m_pAlarmOut = nullptr;
  QPushButton* m_pAlarmOutButton = nullptr;
  QComboBox* m_pCentre = nullptr;
  QComboBox* m_pPtz = nullptr;
  QPushButton* m_pPtzButton = nullptr;
  QComboBox* m_pEmail = nullptr;
  QComboBox* m_pSnapshot = nullptr;
  QPushButton* m_pSnapshotButton = nullptr;
  QComboBox* m_pCopyTarget = nullptr;
  QPushButton* m_pCopy = nullptr;

 private:
  void Render();
  int32_t Selected() const;

  CAlarmInModel m_model;
};

class CAlarmOutPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CAlarmOutPage(QWidget* pParent = nullptr);
  void LoadPage() override;

  TRunDialog m_fnRunDialog;
  TChooseFont m_fnChooseFont;
  std::function<void(const std::string&)> m_fnError;

  QComboBox* m_pOutput = nullptr;
  QLineEdit* m_pName = nullptr;
  QPushButton* m_pNameButton = nullptr;
  QComboBox* m_pArming = nullptr;
  QPushButton* m_pSchedule = nullptr;
  QComboBox* m_pDelay = nullptr;
  QLineEdit* m_pMinutes = nullptr;
  QLabel* m_pMinutesUnit = nullptr;
  QLabel* m_pCopyLabel = nullptr;
  QComboBox* m_pCopyTarget = nullptr;
  QPushButton* m_pCopy = nullptr;

 private:
  void Render();

  CAlarmOutModel m_model;
};

class CExceptionPage : public CConfigPage {
  Q_OBJECT

 public:
  explicit CExceptionPage(QWidget* pParent = nullptr);
  void LoadPage() override;

  QComboBox* m_pType = nullptr;
  QCheckBox* m_pSound = nullptr;
  QCheckBox* m_pPrompt = nullptr;
  QCheckBox* m_pCentre = nullptr;
  QCheckBox* m_pEmail = nullptr;
  QCheckBox* m_pOutputs = nullptr;
  QCheckBox* m_pAll = nullptr;
  std::array<QCheckBox*, kMaxAlarmOutputs> m_apOutputs{};

 private:
  void Render();

  CExceptionModel m_model;
};

// The alarm linkage's screen display dialog (the monitors an alarm shows on) elsewhere in the suite.
using CAlarmInLTXSDlg = CScreenDialog;

// The alarm linkage's alarm output dialog elsewhere in the suite (the mask dialog of the outputs).
using CAlarmLinageAlarmOutSetDlg = CMaskBoxesDialog;

// The alarm linkage's record channel dialog elsewhere in the suite (the mask dialog of the channels).
using CAlarmLinageRecordSetDlg = CMaskBoxesDialog;

// The alarm linkage's snapshot channel dialog elsewhere in the suite (the mask dialog of the channels).
using CAlarmLinageSnapSetDlg = CMaskBoxesDialog;

// The alarm linkage's PTZ action dialog elsewhere in the suite.
using CAlarmLinagePTZSetDlg = CPtzDialog;

// The exception alarm page elsewhere in the suite.
using CAlarmExceptionPage = CExceptionPage;

}  // namespace NvrConfig
