#pragma once

// What a camera session hands its device events to: the live player and the PTZ controller of a
// pane (stream consumers) and the record-search session (record consumer). Consumers are attached
// to a session by name and are not owned by it.

#include <cstdint>
#include <string>

class IVexoDevice;

namespace LumiraView {

enum eConsumerType : int32_t { kStreamConsumer = 0, kRecordConsumer = 1 };

class WmConsumerInterface {
 public:
  explicit WmConsumerInterface(eConsumerType eType);
  virtual ~WmConsumerInterface() = default;
  WmConsumerInterface(const WmConsumerInterface&) = delete;
  WmConsumerInterface& operator=(const WmConsumerInterface&) = delete;

  const std::string& name() const { return m_strName; }
  void setName(const std::string& strName) { m_strName = strName; }
  eConsumerType consumerType() const { return m_eType; }
  // Called on the SDK's connection thread that received the event; the data are valid only
  // during the call. It must not stop the preview or close the device.
  virtual int onEvent(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind);

 private:
  // "Consumer_%d" from a process-wide counter: every consumer has its own name, and a new object
  // at the address of a freed one never takes over the freed one's attachment.
  std::string m_strName;
  eConsumerType m_eType;
};

}  // namespace LumiraView
