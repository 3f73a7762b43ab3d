#pragma once

// The storage page (template 173): the disk list (1104: tick, mount point, total and free MB),
// filled afresh each time the page is shown, and Save (1090).

#include <QWidget>
#include <memory>

#include "CStorageConfigController.h"
#include "SetupServices.h"

class QTreeWidget;

namespace OrvaneSetup {

class CStorageConfigDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 173;
  CStorageConfigDlg(const SetupServices& services, QWidget* pParent = nullptr);

  QTreeWidget* List() const { return m_pList; }
  void Fill();
  void Save();

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  const SetupServices& m_services;
  std::unique_ptr<CStorageConfigController> m_pController;
  QTreeWidget* m_pList;
};

}  // namespace OrvaneSetup
