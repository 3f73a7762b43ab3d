#pragma once

// The PTZ page without Qt: per channel the control mode, the protocol from the device's list, the
// address and the baud rate of the decoder block's channel record, edited in copy A; the copy of
// one channel's record to others, which goes to the device at once.

#include <cstdint>
#include <string>
#include <vector>

#include "ICiu.h"

namespace NvrConfig {

constexpr int32_t kBaudRates[] = {1200, 2400, 4800, 9600};
constexpr int32_t kMaxPtzAddress = 255;

// The names of the protocols the device offers (Useable 1) among its first PtzCount entries,
// the count clamped to the list's 512 entries.
std::vector<std::string> PtzProtocolNames();

struct tagPtzView {
  int32_t nProtocol = -1;  // the position in the protocol list, -1: none
  int32_t nAddress = 0;
  int32_t nBaudRate = -1;  // the position in kBaudRates, -1: none
  int32_t nMode = -1;      // 0 for ComType 1, 1 for 2, -1: none
  bool bSettingsShown = false;
};

class CPtzPageModel {
 public:
  static bool IsChannel(int32_t nChannel);
  // A channel whose protocol, baud rate or mode is not in its list gets no selection there, so
  // no choice of the channel shown before is left standing as if it were this channel's.
  static tagPtzView Fill(int32_t nChannel, const std::vector<std::string>& vecProtocols);
  static void SetMode(int32_t nChannel, int32_t nPosition);
  static void SetProtocol(int32_t nChannel, const std::string& strName);
  static void SetBaudRate(int32_t nChannel, int32_t nPosition);
  // The address text: true and stored when it reads as 0..255 (leading digits, none = 0); false
  // when out of range (the page shows the message and the stored address again).
  static bool SetAddress(int32_t nChannel, const std::string& strText);
  // Copies the channel's record to the target (0 all channels, p channel p - 1) and sends block
  // 116 at once. null when done or nothing to do (the source itself); the key of the message
  // ("IDS_SAVE_ERROR_006", under "IDS_ERROR") when the device refused, with copy A and the
  // snapshot as they were.
  static const char* CopyToChannels(NCL::ICiu& ciu, int32_t hUser, int32_t nChannel, int32_t nTarget);
};

}  // namespace NvrConfig
