#pragma once

#include <cstdint>

#include "CAttribute.h"
#include "CAttributeCaptureDump.h"
#include "IAttributeProxy.h"

namespace Attribute {

// The store of the library's numbered attributes (KESTO_ATTRIBUTE_* of KestoClient.h): slot 0 is
// empty, slots 1 to 4 hold the connect, reply, media and probe time-outs in milliseconds, set to
// their defaults at construction. The capture dump switch is kept beside the table. The transport
// reads the time-outs through IAttributeProxy.
class CAttributeProxy : public IAttributeProxy {
 public:
  static constexpr uint32_t kSlotCount = 5;
  static constexpr uint32_t kDefaultConnectTimeoutMs = 10000;
  static constexpr uint32_t kDefaultReplyTimeoutMs = 30000;
  static constexpr uint32_t kDefaultMediaTimeoutMs = 30000;
  static constexpr uint32_t kDefaultProbeTimeoutMs = 3000;

  CAttributeProxy();
  ~CAttributeProxy() override = default;
  // The table points into the object itself.
  CAttributeProxy(const CAttributeProxy&) = delete;
  CAttributeProxy& operator=(const CAttributeProxy&) = delete;

  // Each answers 1 after a line with the index when the slot is empty or out of range, else the
  // attribute's own answer.
  int Get(uint32_t dwIndex, uint32_t& dwValue) const override;
  int Set(uint32_t dwIndex, uint32_t dwValue);
  int State(uint32_t dwIndex, bool& bValid) const;

  IAttribute& CaptureDump() { return m_cCaptureDump; }

 private:
  // Null for the empty slot and for an index out of range.
  IAttribute* Slot(uint32_t dwIndex) const;

  IAttribute* m_apAttribute[kSlotCount];
  CAttribute m_cConnectTimeout;
  CAttribute m_cReplyTimeout;
  CAttribute m_cMediaTimeout;
  CAttribute m_cProbeTimeout;
  CAttributeCaptureDump m_cCaptureDump;
};

}  // namespace Attribute
