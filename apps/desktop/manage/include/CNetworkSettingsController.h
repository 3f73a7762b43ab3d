#pragma once

// The probed device network settings dialog without its widgets: it holds one discovery record
// (all zero with command port 5050 until the device manager copies the device's record in),
// gives the dialog its texts, checks the edited address, mask, gateway and command port, writes
// an operation-log row (code 4) for each value that changed, stores the new values in the record
// and marks them in its change mask (bits 5, 6, 7 and 11, whether anything changed or not).
//
// A port outside 1 to 65535 is refused with its own message: the record's field is 16 bits, and
// 70000 would reach the device as 4464.

#include <string>

#include "CDiscoveryCollector.h"
#include "ManageServices.h"

namespace Orvane {

class CNetworkSettingsController {
 public:
  using Record = CDiscoveryCollector::Record;
  enum class eSave {
    eSaved,       // the dialog ends with 1
    eBadAddress,  // IDS_MSGIPERR
    eBadMask,     // IDS_MSGMASKERR
    eBadGateway,  // IDS_MSGGWERR
    eBadPort,     // IDS_MSGPORTERR
  };

  explicit CNetworkSettingsController(ManageServices& services);

  Record& DeviceRecord() { return m_stRecord; }
  const Record& DeviceRecord() const { return m_stRecord; }
  bool IsChanged() const { return m_bChanged; }

  // The texts the dialog shows.
  std::string BoardType() const;
  std::string MacText() const;
  std::string Address() const;
  std::string Mask() const;
  std::string Gateway() const;
  std::string Port() const;

  // Save: the three addresses as the address controls give them ("a.b.c.d", empty when blank)
  // and the port text. Only the first refusal is reported, and a refusal logs and stores nothing.
  eSave Save(const std::string& strAddress, const std::string& strMask,
             const std::string& strGateway, const std::string& strPort);
  // The resource name of a refusal's message (caption IDS_PROMPT); empty for eSaved.
  static const char* MessageOf(eSave eResult);

 private:
  ManageServices& m_services;
  Record m_stRecord{};
  bool m_bChanged = false;
};

}  // namespace Orvane
