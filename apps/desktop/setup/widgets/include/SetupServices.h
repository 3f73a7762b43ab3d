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
#include "CLinkEditor.h"
#include "CLinkageController.h"
#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "IClock.h"
#include "IFreeSpace.h"
#include "ShellInterfaces.h"
#include "CWindowSlotTable.h"

namespace OrvaneSetup {

struct SetupServices {
  Orvane::CRuntimeSettings* pSettings = nullptr;
  Orvane::CLogStore* pOperationLog = nullptr;
  Orvane::IClock* pClock = nullptr;
  KestoPlatform::IFreeSpace* pFreeSpace = nullptr;
  std::function<std::vector<std::string>()> fnMounts;
  std::string strConfigFolder;  // <data root>/config
  std::atomic<bool>* pDiskListChanged = nullptr;  // the storage check's reload flag
  Orvane::CWindowSlotTable* pSlots = nullptr;   // the window bindings
  std::atomic<bool>* pPlanChanged = nullptr;     // the record plan thread's reload flag
  IMotionAlarms* pAlarms = nullptr;              // the alarm subscriptions
  IPictureConfig* pPictureConfig = nullptr;      // the devices' picture block (105 / 106)
  // The live preview of the linkage editor: starts the window's device channel on a player port
  // of its own, drawn into the frame (false when it cannot start); stops it.
  std::function<bool(int32_t nWindow, QWidget* pFrame)> fnStartPreview;
  std::function<void()> fnStopPreview;
  const OrvaneUi::ITextSource* pTexts = nullptr;
  const Orvane::CLanguageRes* pLanguage = nullptr;  // the dialogs' label rows (may be null)
  // Shows the text of a message id; default: a message box over the page.
  std::function<void(QWidget* pOver, const std::string& strMessageId)> fnMessage;
  // The folder browser; default: the system's, folders only. Empty when cancelled.
  std::function<std::string(QWidget* pOver, const std::string& strTitle)> fnChooseFolder;
  // A yes/no question; default: a message box over the page, brought to the front.
  std::function<bool(QWidget* pOver, const std::string& strMessageId)> fnAsk;

  QString Text(const std::string& strId) const;
  void Message(QWidget* pOver, const std::string& strMessageId) const;
  // Message() unless the id is empty.
  void MessageIfAny(QWidget* pOver, const std::string& strMessageId) const;
  bool Ask(QWidget* pOver, const std::string& strMessageId) const;
  std::string ChooseFolder(QWidget* pOver, const std::string& strTitle) const;
  // The label rows of a dialog of the module "Orvane" applied to its children.
  void ApplyTexts(QWidget* pPage, const std::string& strDialog) const;
};

}  // namespace OrvaneSetup
