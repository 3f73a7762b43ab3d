#pragma once

// What the device management controllers share: the core's slot table, settings, operation log,
// discovery results and clock, the adapter and shell seams, the language texts, the device list
// save and the PC's local networks. COrvaneCore owns the core's parts; Of() fills the services
// from it.

#include <functional>
#include <string>
#include <vector>

#include "CDiscoveryCollector.h"
#include "CLocalNetworks.h"
#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "CWindowSlotTable.h"
#include "IClock.h"
#include "IDeviceAdapter.h"
#include "IManageShell.h"

namespace Orvane {

class COrvaneCore;

struct ManageServices {
  // The visible text of a resource name in a module of the language table ("Orvane",
  // "Tesmarin").
  using TextLookup = std::function<std::string(const std::string& strModule, const std::string& strId)>;

  CWindowSlotTable& slots;
  CRuntimeSettings& settings;
  CLogStore& operationLog;
  CDiscoveryCollector& discovery;
  IClock& clock;
  IDeviceAdapter& adapter;
  IManageShell& shell;
  TextLookup fnText;
  // Writes DeviceInfo.xml from the slots; bReloadDisks: also raise the storage check's reload
  // flag (the device manager's saves do, the quick add's do not).
  std::function<bool(bool bReloadDisks)> fnSaveDeviceList;
  // The PC's local networks now (read each time a dialog is shown).
  std::function<std::vector<LocalNetwork>()> fnLocalNetworks;

  // The services of a running core, with its language table for the texts. Attaches the
  // discovery hub to the core's collector; the owner detaches it (CDiscoveryHub::Attach(nullptr))
  // before the core goes.
  static ManageServices Of(COrvaneCore& core, IDeviceAdapter& adapter, IManageShell& shell);

  // An operation-log row of the current user at the clock's time.
  void Log(int32_t nOption, const std::string& strInfo) const;
  std::string TextOf(const std::string& strId, const std::string& strModule = "Orvane") const {
    return fnText ? fnText(strModule, strId) : strId;
  }
};

}  // namespace Orvane
