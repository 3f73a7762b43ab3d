#pragma once

// The two read-only pages of the system-information group: what the device is (name, model,
// serial number, versions, input and output counts) and, per video channel, the current bit rates
// of both streams with the storage they need per hour, refreshed while the page is on screen.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/CfgDeviceState.h"
#include "ICiu.h"

namespace NvrConfig {

// The texts of the information page's fields, in the page's order: name, model, serial number,
// hardware, main control and encoder versions, then video in, audio in, alarm in, alarm out, dual
// display and SPOT counts. The voice field shows the text of a language key.
struct tagDeviceInfoTexts {
  std::string strName, strModel, strSerial, strHardware, strSoftware, strDsp;
  std::array<std::string, 6> astrCounts;
  const char* pszVoiceKey = nullptr;
};
// From copy A of the device information and system blocks.
tagDeviceInfoTexts DeviceInfoTexts();

// MB per hour of a bit rate in kbit/s: kbit/s x 3600 / 8192, truncated toward zero. Computed in
// 64 bits, so a device's rate near the 32-bit limit does not overflow.
int32_t StoragePerHour(int32_t nKbps);

// One row of the status list: channel number, main rate, its MB/h, sub rate, its MB/h.
using StatusRow = std::array<int32_t, 5>;
// The rows from copy A of the status block, one per channel of the login (at most 16).
std::vector<StatusRow> StatusRows();

// The status page's refresh every 3 s. It asks the device only while the page is enabled and
// visible. A failed request keeps the last values, marks them stale, and the next tick asks
// again, so the rows come back by themselves once the device answers.
//
// The page reads off its own thread: Begin (UI thread) says whether a read is to start, Read
// (any thread) asks the device and touches nothing shared, Finish (UI thread) takes the answer
// into copy A. Tick does the three in a row.
class CStatusRefresh {
 public:
  // One tick: true when copy A of the status block was refreshed (the rows are to be rebuilt).
  bool Tick(NCL::ICiu& ciu, int32_t hUser, bool bEnabledAndVisible);
  // True when a read is to start now; it then counts as in flight until Finish.
  bool Begin(bool bEnabledAndVisible);
  // The status block as the device answers it now; null when the request failed.
  static std::shared_ptr<const DeviceStateStruct> Read(NCL::ICiu& ciu, int32_t hUser);
  // The read's answer: true when copy A took it; null marks the shown values stale.
  bool Finish(const DeviceStateStruct* pState);
  bool InFlight() const { return m_bInFlight; }
  // True from a failed read to the next one that succeeds: the rows show older values.
  bool Stale() const { return m_bStale; }

 private:
  bool m_bStale = false;
  bool m_bInFlight = false;
};

}  // namespace NvrConfig
