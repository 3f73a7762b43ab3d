#pragma once

// The device list config/DeviceInfo.xml: root "DeviceInfo" with one "Device" row per window slot
// (108, slot 1 first, empty slots too), attributes channel, type, ip, name, cloudId, MAC,
// softVersion, userName, password, nPort, nDevChannel, nDevChannelNum, nDevType in this order.
//
// Passwords are stored sealed (KestoPlatform::CSecretBox). A stored value that is no sealed
// value is a clear password (a file written by hand or by an older version): it is used as it is
// and the file is written again sealed as it is loaded. A
// sealed value this user's key does not open is kept as stored and written back unchanged.

#include <array>
#include <string>

#include "CSecretBox.h"
#include "ChannelRecord.h"

namespace Orvane {

using ChannelRecordTable = std::array<ChannelRecord, kWindowCount>;

// What a load found. A missing file is a first start; a file that is there but gives no list
// (empty, cut short, not well formed, without the root element, unreadable) is moved aside so
// that the next save cannot replace what it still holds, and the user is told at start.
struct DeviceListLoad {
  enum class eFile {
    eRead,             // the list was read (it may hold no rows)
    eMissing,          // no file: nothing loaded, nothing to tell
    eSetAside,         // no list in the file; it now is strAsidePath
    eUnreadableKept,   // no list in the file, and it could not be moved aside
  };
  eFile eState = eFile::eMissing;
  int nRows = 0;
  std::string strAsidePath;

  bool IsDamaged() const { return eState == eFile::eSetAside || eState == eFile::eUnreadableKept; }
};

class CDeviceListFile {
 public:
  // Reads the rows into the table: slot = channel - 1, rows outside 1..108 skipped, a later row of
  // a channel overwriting an earlier one; each loaded slot gets link status 0, an empty link text
  // and "recordoff". The number of rows read; 0 (and the table unchanged) when the file is
  // missing or gives no list. A file that gives no list is moved aside and logged once;
  // pstLoad, when given, says which of these happened.
  static int Load(const std::string& strPath, ChannelRecordTable& table,
                  KestoPlatform::CSecretBox& secrets, DeviceListLoad* pstLoad = nullptr);
  // Rewrites the file from the whole table. False when the file cannot be written, or when a
  // password cannot be sealed (no key file can be made): then nothing is written, the file keeps
  // what it held.
  static bool Save(const std::string& strPath, const ChannelRecordTable& table,
                   KestoPlatform::CSecretBox& secrets);
};

}  // namespace Orvane
