#pragma once

// The virtual device's command id table: for each request class a service receives, its factory
// and the service's handler. Before a handler runs, the device's fault script may delay the
// request or drop it. Filled when the device is made (not thread-safe then), only read after.
//
//   table.Add<CmdPacket::CPacketGetCfg>([](CDeviceRequest& request, CmdPacket::CPacketGetCfg& get) {
//     ...; request.Reply(reply);
//   });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CDeviceRequest.h"
#include "CPacketFactoryAssemble.h"
#include "CPacketProcessor.h"
#include "IPacketProcess.h"
#include "TFactory.h"

namespace DeviceSim {

class CVirtualDevice;

class CDevicePacketTable {
 public:
  explicit CDevicePacketTable(CVirtualDevice& cDevice) : m_cDevice(cDevice) {}
  ~CDevicePacketTable();
  CDevicePacketTable(const CDevicePacketTable&) = delete;
  CDevicePacketTable& operator=(const CDevicePacketTable&) = delete;

  template <typename TPacket>
  void Add(std::function<void(CDeviceRequest&, TPacket&)> fnHandler) {
    auto pEntry = std::make_unique<TEntry<TPacket>>(m_cDevice, std::move(fnHandler));
    m_cFactory.Register(TPacket::kCommandID, &pEntry->m_cFactory);
    m_cProcessor.Register(TPacket::kCommandID, pEntry.get());
    m_vecEntries.push_back(std::move(pEntry));
  }

  NWCommunicationEngine::CPacketFactoryAssemble* Factory() { return &m_cFactory; }
  NWCommunicationEngine::CPacketProcessor* Processor() { return &m_cProcessor; }

 private:
  // The fault script's say and the connection's slot, for every request class alike.
  // Empty when the request is to go unanswered (dropped, or no connection).
  static std::optional<CDeviceRequest> Begin(
      CVirtualDevice& cDevice, NWCommunicationEngine::IPacketVisitorParameter* pParameter,
      uint32_t dwCommandID);

  class IEntry : public NWCommunicationEngine::IPacketProcess {
   public:
    ~IEntry() override = default;
  };

  template <typename TPacket>
  class TEntry : public IEntry {
   public:
    TEntry(CVirtualDevice& cDevice, std::function<void(CDeviceRequest&, TPacket&)> fnHandler)
        : m_cDevice(cDevice), m_fnHandler(std::move(fnHandler)) {}
    int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                NWCommunicationEngine::IPacketBase* pPacket) override {
      auto* pTyped = dynamic_cast<TPacket*>(pPacket);
      if (pTyped == nullptr) return 1;
      std::optional<CDeviceRequest> request = Begin(m_cDevice, pParameter, TPacket::kCommandID);
      if (request) m_fnHandler(*request, *pTyped);
      return 0;
    }
    CommonKit::TFactory<TPacket, NWCommunicationEngine::IPacketBase> m_cFactory;

   private:
    CVirtualDevice& m_cDevice;
    std::function<void(CDeviceRequest&, TPacket&)> m_fnHandler;
  };

  CVirtualDevice& m_cDevice;
  NWCommunicationEngine::CPacketFactoryAssemble m_cFactory;
  NWCommunicationEngine::CPacketProcessor m_cProcessor;
  std::vector<std::unique_ptr<IEntry>> m_vecEntries;
};

}  // namespace DeviceSim
