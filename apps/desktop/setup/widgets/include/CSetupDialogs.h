#pragma once

// The dialog factory of the program with the settings dialog built: SystemSettings opens the
// system settings dialog over the program's core; the other dialogs stay as the shell's
// placeholders until they are built.

#include <QPointer>
#include <QWidget>

#include "CLanguageTexts.h"
#include "COrvaneCore.h"
#include "CPlaceholderDialogs.h"
#include "CStatvfsFreeSpace.h"
#include "SetupServices.h"

namespace OrvaneSetup {

// The services of the settings pages over a core (its data root's config folder, its settings,
// operation log, clock and storage check, the system's mount table and free space).
SetupServices ServicesOf(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                         KestoPlatform::IFreeSpace& freeSpace);

class CSetupDialogs : public OrvaneUi::CPlaceholderDialogs {
 public:
  CSetupDialogs(Orvane::COrvaneCore& core, const OrvaneUi::CLanguageTexts& texts,
                std::function<void()> fnConfirmed = {});
  void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
  void SystemSettings() override;

 private:
  KestoPlatform::CStatvfsFreeSpace m_freeSpace;
  SetupServices m_services;
  QPointer<QWidget> m_pOwner;
};

}  // namespace OrvaneSetup
