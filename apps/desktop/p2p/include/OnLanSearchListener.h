#pragma once

// The listener of the LAN search table: operation 0, a device found (its identifier and a second
// text), operation 1, the end of a search; then the destructor. On the library's thread.

namespace Orvane {

class OnLanSearchListener {
 public:
  virtual void OnDeviceFound(const char* /*pszDeviceId*/, const char* /*pszText*/) {}
  virtual void OnSearchEnded() {}
  virtual ~OnLanSearchListener() = default;
};

}  // namespace Orvane
