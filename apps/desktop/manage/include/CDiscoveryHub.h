#pragma once

// The process-wide meeting point of discovery: the adapter's discovery and detect-over callbacks
// (plain functions without user data) reach the main window's collector and the open discovery
// dialog through it, and the collector's ONVIF checks and list changes reach the dialogs. At most
// one device manager and one quick add are registered, each for its whole life; an ONVIF reply is
// checked with the round's check of the device manager when it is open, else of the quick add,
// else dropped.
//
// Calls into a registered dialog are made under the hub's lock, so a dialog that unregisters in
// its destructor gets none afterwards; they must return at once (they only arm a timer or start a
// worker). The checks themselves run without the lock and touch no dialog: each captures what it
// needs when its round starts.

#include <cstdint>
#include <mutex>

#include "Brevan.h"
#include "CDiscoveryCollector.h"

namespace Orvane {

class IDiscoveryDialog {
 public:
  virtual ~IDiscoveryDialog() = default;
  // A result list gained a device (any thread): rebuild the list in 50 ms.
  virtual void OnResultsChanged() = 0;
  // The ONVIF library's discovery round is over (its thread).
  virtual void OnDetectOver() = 0;
};

class CDiscoveryHub {
 public:
  enum class eRole { eDeviceManager, eQuickAdd };

  static CDiscoveryHub& Instance();

  // Routes the collector's ONVIF checks and list changes through the hub (null: detaches).
  void Attach(CDiscoveryCollector* pCollector);
  CDiscoveryCollector* Collector() const;

  void Register(eRole role, IDiscoveryDialog* pDialog);
  void Unregister(eRole role, IDiscoveryDialog* pDialog);
  bool IsOpen(eRole role) const;
  // The ONVIF login check of the role's current round (empty: none).
  void SetOnvifCheck(eRole role, CDiscoveryCollector::DetailCheck fnCheck);

  // The callbacks handed to the adapter. Both return 0.
  static int32_t OnProbeReply(const DeviceProbeInfo* pInfo);
  static int32_t OnDetectOver();

 private:
  struct tagSlot {
    IDiscoveryDialog* pDialog = nullptr;
    CDiscoveryCollector::DetailCheck fnCheck;
  };
  tagSlot& SlotOf(eRole role) { return role == eRole::eDeviceManager ? m_stManager : m_stQuickAdd; }
  const tagSlot& SlotOf(eRole role) const {
    return role == eRole::eDeviceManager ? m_stManager : m_stQuickAdd;
  }
  void Check(const CDiscoveryCollector::Record& stRecord);
  void ResultsChanged();
  void DetectOver();

  mutable std::mutex m_lock;
  CDiscoveryCollector* m_pCollector = nullptr;
  tagSlot m_stManager;
  tagSlot m_stQuickAdd;
};

}  // namespace Orvane
