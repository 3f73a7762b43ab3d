#pragma once

// The system parameters page (template 143, IDD_SYSTEM_PARAM_DLG): the controls of
// CSystemParamController's fields by their ids, its Save (1021) and the folder browser (1045).

#include <QWidget>
#include <memory>

#include "CSystemParamController.h"
#include "SetupServices.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

namespace OrvaneSetup {

class CSystemParamDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 143;
  CSystemParamDlg(const SetupServices& services, QWidget* pParent = nullptr);

  SystemParamFields Fields() const;
  void Save();
  void ChooseSnapshotFolder();

 private:
  void ShowFields(const SystemParamFields& stFields);
  void EnableGroups();

  const SetupServices& m_services;
  std::unique_ptr<CSystemParamController> m_pController;
  QLineEdit* m_pSnapPath;
  QCheckBox* m_pChangePassword;
  QLineEdit* m_apPasswords[3];
  QCheckBox* m_pChangeRecord;
  QLineEdit* m_apRecord[3];
  QRadioButton* m_pShowState;
  QRadioButton* m_pHideState;
  QLineEdit* m_pReconnect;
  QRadioButton* m_pSyncOn;
  QRadioButton* m_pSyncOff;
  QTimeEdit* m_pSyncTime;
};

}  // namespace OrvaneSetup
