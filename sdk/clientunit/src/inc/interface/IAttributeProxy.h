#pragma once

// How the transport reads the library's numbered attributes (the time-outs) without depending on
// the exported-API layer that owns the store. The store (Attribute::CAttributeProxy) implements
// it; the library's global object makes its store the library proxy when it is built and clears
// it before the store goes. An owner of connections may give its sessions another proxy instead
// (tests do), which then takes precedence.
//
// Values are read at the moment of use, so a change takes effect with the next operation.

#include <atomic>
#include <cstdint>

namespace Attribute {

class IAttributeProxy {
 public:
  // The attribute numbers; values are milliseconds.
  enum eAttributeIndex : uint32_t {
    eAttributeConnectTimeout = 1,
    eAttributeReplyTimeout = 2,
    eAttributeMediaTimeout = 3,
    eAttributeProbeTimeout = 4,
  };

  virtual ~IAttributeProxy() = default;
  // 0 with the value, or 1 when the index names no attribute or the attribute holds no value.
  virtual int Get(uint32_t dwIndex, uint32_t& dwValue) const = 0;

  // The store of the running library; null while none is registered. Any thread may read it.
  static void SetLibraryProxy(const IAttributeProxy* pProxy) {
    s_pLibraryProxy.store(pProxy, std::memory_order_release);
  }
  static const IAttributeProxy* GetLibraryProxy() {
    return s_pLibraryProxy.load(std::memory_order_acquire);
  }

 private:
  inline static std::atomic<const IAttributeProxy*> s_pLibraryProxy{nullptr};
};

}  // namespace Attribute
