#pragma once

// The P2P path of a window (nPort 0 to 15): the P2P manager's channel of that window. The engine
// hands the connect and close of P2P windows to it; without one (no P2P manager was set up) a
// P2P window's connect fails. The core sets the path up before the first window connects and
// releases it at the end of its shutdown, after every window was closed.

#include <cstdint>

#include "ChannelRecord.h"

namespace Orvane {

class IP2PPath {
 public:
  virtual ~IP2PPath() = default;
  // Makes the P2P objects; false when the program runs without P2P.
  virtual bool Setup() { return true; }
  // Stops and releases them.
  virtual void Release() {}
  // Adds the device identifier to the P2P client and starts the window's channel with the slot's
  // identifier, user name, password and device channel (nPort). Negative on failure; the link
  // status of the window then follows the channel's link events.
  virtual int32_t StartWindow(int32_t nWindow, const ChannelRecord& stSlot) = 0;
  // Stops the window's channel.
  virtual void CloseWindow(int32_t nWindow) = 0;
  // The P2P manager's LAN search (its listener appends to the discovery collector's P2P list):
  // starts a search anew, false when there is no search object; and stops one under way.
  virtual bool StartLanSearch() { return false; }
  virtual void StopLanSearch() {}
};

}  // namespace Orvane
