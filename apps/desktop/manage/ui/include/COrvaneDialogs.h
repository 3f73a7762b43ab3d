#pragma once

// The dialogs Orvane's shell opens (IDialogFactory) with the device management ones built: the
// device manager and the quick add run modally over the core, the protocol adapter and the main
// window (its tips and video windows), and the log query over the core's three logs. The others
// (user check, settings, remote replay) come from the factory given, which does them.

#include <QPointer>
#include <functional>
#include <memory>

#include "CBrevanDeviceAdapter.h"
#include "CCoreManageShell.h"
#include "COrvaneCore.h"
#include "ManageServices.h"
#include "ShellInterfaces.h"

namespace OrvaneUi {

class COrvaneDlg;

// The window operations on the core plus what the main window shows.
class CShellManageShell : public Orvane::CCoreManageShell {
 public:
  CShellManageShell(Orvane::COrvaneCore& core, const ITextSource& texts) : CCoreManageShell(core), m_texts(texts) {}
  void SetMainWindow(COrvaneDlg* pMainWindow) { m_pMainWindow = pMainWindow; }
  void ResetWindowOverlays(int32_t nWindow) override;
  void SetItemTipText(int32_t nWindow, const std::string& strText) override;
  void ShowTip(const std::string& strTextId) override;
  void TipDone() override;

 private:
  const ITextSource& m_texts;
  COrvaneDlg* m_pMainWindow = nullptr;
};

class COrvaneDialogs : public IDialogFactory {
 public:
  // others: the factory of the dialogs built elsewhere; pAdapter: the adapter of the device
  // dialogs (null: Brevan itself).
  COrvaneDialogs(Orvane::COrvaneCore& core, const ITextSource& texts, IDialogFactory& others,
                 Orvane::IDeviceAdapter* pAdapter = nullptr);
  ~COrvaneDialogs() override;
  void SetMainWindow(COrvaneDlg* pMainWindow);

  int32_t UserCheck() override { return m_others.UserCheck(); }
  void DeviceManager() override;
  void SystemSettings() override { m_others.SystemSettings(); }
  void LogQuery() override;
  void QuickAdd(int32_t nWindow) override;
  bool RemoteReplay(int32_t nWindow) override { return m_others.RemoteReplay(nWindow); }

  Orvane::ManageServices& Services();

 private:
  Orvane::COrvaneCore& m_core;
  IDialogFactory& m_others;
  Orvane::CBrevanDeviceAdapter m_brevan;
  Orvane::IDeviceAdapter& m_adapter;
  CShellManageShell m_shell;
  COrvaneDlg* m_pMainWindow = nullptr;
  std::unique_ptr<Orvane::ManageServices> m_pServices;
};

}  // namespace OrvaneUi
