#pragma once

// What the settings dialog's pages work on: the program's settings, operation log and clock, the
// files they edit, the disks, the texts, and where their messages go (a message box captioned
// IDS_PROMPT unless replaced, as the tests do).

#include <QWidget>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "CLanguageRes.h"
#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "IClock.h"
#include "IFreeSpace.h"
#include "ShellInterfaces.h"

namespace OrvaneSetup {

struct SetupServices {
  Orvane::CRuntimeSettings* pSettings = nullptr;
  Orvane::CLogStore* pOperationLog = nullptr;
  Orvane::IClock* pClock = nullptr;
  KestoPlatform::IFreeSpace* pFreeSpace = nullptr;
  std::function<std::vector<std::string>()> fnMounts;
  std::string strConfigFolder;  // <data root>/config
  std::atomic<bool>* pDiskListChanged = nullptr;  // the storage check's reload flag
  const OrvaneUi::ITextSource* pTexts = nullptr;
  const Orvane::CLanguageRes* pLanguage = nullptr;  // the dialogs' label rows (may be null)
  // Shows the text of a message id; default: a message box over the page.
  std::function<void(QWidget* pOver, const std::string& strMessageId)> fnMessage;
  // The folder browser; default: the system's, folders only. Empty when cancelled.
  std::function<std::string(QWidget* pOver, const std::string& strTitle)> fnChooseFolder;

  QString Text(const std::string& strId) const;
  void Message(QWidget* pOver, const std::string& strMessageId) const;
  std::string ChooseFolder(QWidget* pOver, const std::string& strTitle) const;
  // The label rows of a dialog of the module "Orvane" applied to its children.
  void ApplyTexts(QWidget* pPage, const std::string& strDialog) const;
};

}  // namespace OrvaneSetup
