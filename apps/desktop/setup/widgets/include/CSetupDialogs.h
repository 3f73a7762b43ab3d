#pragma once

// The dialog factory of the program with the settings and login dialogs built: SystemSettings
// opens the system settings dialog over the program's core, UserCheck the login dialog; the
// other dialogs are those of the factory it is given (the shell's placeholders, or the factory of
// the dialogs built elsewhere).

#include <QPointer>
#include <QWidget>

#include "CLanguageTexts.h"
#include "CLinkPreview.h"
#include "COrvaneCore.h"
#include "CStatvfsFreeSpace.h"
#include "CLoginController.h"
#include "SetupServices.h"

namespace OrvaneSetup {

// The services of the settings pages over a core (its data root's config folder, its settings,
// operation log, clock and storage check, the system's mount table and free space).
SetupServices ServicesOf(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                         KestoPlatform::IFreeSpace& freeSpace);

// What the login dialog reaches in the shell: messages 1028 and 1027 and the bottom bar.
struct LoginHooks {
  std::function<void()> fnUnlock;
  std::function<void()> fnLock;
  std::function<void(const std::string&)> fnSetLoginUser;
};

class CSetupDialogs : public OrvaneUi::IDialogFactory, private ILoginShell {
 public:
  CSetupDialogs(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                OrvaneUi::IDialogFactory& others);
  void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
  void SetLoginHooks(LoginHooks stHooks) { m_stHooks = std::move(stHooks); }
  int32_t UserCheck() override;
  // At the program's start: while the settings hold no account with a password, the login
  // dialog asks for one (user and the password twice) once the main window is shown; the
  // program stays locked until an account is set.
  void AskForAccountAtFirstStart();
  void SystemSettings() override;
  void DeviceManager() override { m_others.DeviceManager(); }
  void LogQuery() override { m_others.LogQuery(); }
  void QuickAdd(int32_t nWindow) override { m_others.QuickAdd(nWindow); }
  bool RemoteReplay(int32_t nWindow) override { return m_others.RemoteReplay(nWindow); }

 private:
  void Unlock() override;
  void Lock() override;
  void SetLoginUser(const std::string& strText) override;
  std::string Text(const std::string& strId) const override;

  OrvaneUi::IDialogFactory& m_others;
  LoginHooks m_stHooks;
  KestoPlatform::CStatvfsFreeSpace m_freeSpace;
  CCoreMotionAlarms m_alarms;
  CBrevanPictureConfig m_pictureConfig;
  CLinkPreview m_preview;
  SetupServices m_services;
  QPointer<QWidget> m_pOwner;
};

}  // namespace OrvaneSetup
