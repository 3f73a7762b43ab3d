#pragma once

// The ports a device names on its configuration page "/Config.html", an INI-style text:
//   [Network]
//   CommandPort=5000
//   MobilePort=6000
// read over HTTP before any login. Runs on the caller's thread and keeps no state.

#include <cstdint>

#include "ClientApiTypes.h"

namespace ApplicationLayer {

class CDeviceHttpConfigReader {
 public:
  // The room of the URL, terminator included.
  static constexpr uint32_t kUrlCapacity = 1024;
  // The room of the page text: only its first 1023 bytes are read.
  static constexpr uint32_t kPageCapacity = 1024;

  // The page's URL: "http://" in front unless the address begins with "http://" or "http:\",
  // then the address, then "Config.html" after a final "/", else "/Config.html". 0, or 1 when
  // the URL would not fit in 1023 characters.
  static int BuildUrl(const char* pszAddress, char (&acUrl)[kUrlCapacity]);

  // "CommandPort" and "MobilePort" of the page as decimal numbers in the manner of atoi, kept in
  // 16 bits (a value that is no number gives 0); the record is cleared first. 0; 29 when the
  // address is too long or the page cannot be had; 7 when no socket can be made; the INI
  // reader's 4 for a page that is no INI text; its 1 (or 4) when a key is missing, "MobilePort"
  // missing leaving the command port written.
  int Read(const char* pszAddress, DeviceHttpConfig& stConfig, uint32_t dwTimeoutMs,
           uint32_t dwConnectTimeoutMs = 0);

  // The atoi-like conversion: leading white space, an optional sign, decimal digits; no digits
  // give 0, and a value beyond the int range is held at its end before it is cut to 16 bits.
  static uint16_t PortValue(const char* pszText);
};

}  // namespace ApplicationLayer
