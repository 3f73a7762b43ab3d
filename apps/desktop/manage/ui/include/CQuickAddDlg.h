#pragma once

// The quick add (template 145): the devices found on the LAN that no window holds yet, and a
// button that binds the selected one to the dialog's window. A thin widget over
// CQuickAddController; discovery starts when it opens. Timers and queued calls come from any
// thread through the dialog's own queue.

#include <QTableWidget>
#include <functional>
#include <map>
#include <memory>

#include "CImageButton.h"
#include "CQuickAddController.h"
#include "CTitleDlg.h"
#include "CWindowTimers.h"
#include "DeviceDialogs.h"

class QLabel;

namespace OrvaneUi {

class CQuickAddDlg : public CTitleDlg, public Orvane::IQuickAddView {
 public:
  static constexpr int32_t kTemplateId = 145;
  static constexpr int32_t kStatusLine = 1210;  // what the search does and found, or a tip
  CQuickAddDlg(Orvane::ManageServices& services, int32_t nWindow,
               std::function<int(QDialog&)> fnRunModal = {}, QWidget* pParent = nullptr);
  ~CQuickAddDlg() override;

  Orvane::CQuickAddController& Controller() { return *m_pController; }
  QTableWidget* List() const { return m_pList; }
  QWidget* Button(int32_t nId) const { return m_mapButtons.at(nId); }

  // IQuickAddView.
  void SetTimer(uint32_t nTimerId, uint32_t dwMs) override;
  void QueueCall(std::function<void()> fnCall) override;
  void KillTimer(uint32_t nTimerId) override;
  void EnableDetect(bool bEnable) override;
  void SearchStatusChanged() override;
  void ShowTip(const std::string& strTextId) override;
  void ListChanged() override;
  bool RunModifyAddress(const std::string& strTitleId, const std::string& strAddress,
                        const std::string& strPromptId, std::string& strNewAddress) override;
  void EndDialog() override;

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void reject() override;

 private:
  Orvane::ManageServices& m_services;
  std::function<int(QDialog&)> m_fnRunModal;
  WindowKit::CWindowTimers m_timers;
  QTableWidget* m_pList;
  QLabel* m_pStatus;
  std::map<int32_t, WindowKit::CImageButton*> m_mapButtons;
  bool m_bOpened = false;
  std::unique_ptr<Orvane::CQuickAddController> m_pController;
};

}  // namespace OrvaneUi
