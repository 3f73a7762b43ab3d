#pragma once

// The command id table of the command protocol: for every received packet class, its factory and
// its process object. The owner (command client or server) embeds one proxy, runs
// RegisterProcesses then RegisterFactories in its constructor and UnRegisterFactories then
// UnRegisterProcesses in its destructor, and hands its sessions a pointer. Between those the proxy
// is only read, so it takes no lock.
//
// Registering a class is one line in CPacketProxy.cpp:
//   AddClass<CmdPacket::CPacketSetCfgReply, CmdPacket::CPacketSetCfgReplyProcess>();
// The class names its id in a static kCommandID; classes whose id the table lists as received are
// registered in the table's order, others (held only, as the heartbeat subscribe classes) are
// kept but not registered.

#include <cstdint>
#include <memory>
#include <vector>

#include "CPacketFactoryAssemble.h"
#include "CPacketProcessor.h"
#include "IPacketProcess.h"
#include "TFactory.h"

namespace NWCommunicationEngine {

class CPacketProxy {
 public:
  CPacketProxy();
  virtual ~CPacketProxy();
  CPacketProxy(const CPacketProxy&) = delete;
  CPacketProxy& operator=(const CPacketProxy&) = delete;

  // Each answers 0, or 1 when one of its steps failed (the others still run).
  int RegisterProcesses();
  int RegisterFactories();
  int UnRegisterFactories();
  int UnRegisterProcesses();

  CPacketFactoryAssemble* GetFactory() { return &m_factory; }
  CPacketProcessor* GetProcessor() { return &m_processor; }
  // The process object held for an id, registered or not; null when the proxy holds none.
  IPacketProcess* GetProcess(uint32_t dwID) const;
  // Whether the proxy holds a class for the id.
  bool Holds(uint32_t dwID) const { return FindEntry(dwID) != nullptr; }
  // The ids of the held classes in the order they register (received ones first).
  std::vector<uint32_t> HeldIDs() const;

  CPacketProxy* GetObject() { return this; }

 private:
  class IEntry {
   public:
    virtual ~IEntry() = default;
    virtual CommonKit::IFactory<IPacketBase>* Factory() = 0;
    virtual IPacketProcess* Process() = 0;
    uint32_t m_dwID = 0;
    // The position in the registration order; held-only classes come after every received one.
    int m_iOrder = 0;
    bool m_bReceived = false;
  };

  template <typename TPacket, typename TProcess>
  class TEntry : public IEntry {
   public:
    CommonKit::IFactory<IPacketBase>* Factory() override { return &m_factory; }
    IPacketProcess* Process() override { return &m_process; }

   private:
    CommonKit::TFactory<TPacket, IPacketBase> m_factory;
    TProcess m_process;
  };

  template <typename TPacket, typename TProcess>
  void AddClass() {
    AddEntry(std::make_unique<TEntry<TPacket, TProcess>>(), TPacket::kCommandID);
  }
  void AddEntry(std::unique_ptr<IEntry> pEntry, uint32_t dwID);
  // The one list of classes the proxy knows.
  void AddClasses();
  const IEntry* FindEntry(uint32_t dwID) const;

  CPacketFactoryAssemble m_factory;
  CPacketProcessor m_processor;
  std::vector<std::unique_ptr<IEntry>> m_entries;
};

}  // namespace NWCommunicationEngine
