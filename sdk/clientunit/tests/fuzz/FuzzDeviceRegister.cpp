// Feeds arbitrary bytes to the registration listener as the command body a device sends on the
// connection it opened: decoded through the command id table as the command session decodes a
// body, and an announcement ("DeviceRegister") handed to the session's packet processor, which
// runs the announcement's handler: the record for the listener's callback and the answer with the
// centre time.
//
// Checked for every announcement: the callback runs once with the announcement's numbers, the
// connection's far end as the address and every text terminated inside its field and no longer
// than the announcement's; the device is answered once with the centre time.
//
// One listener is started for the whole run (on a port the system picks; nothing connects to it),
// as the library's listener that announcements are reported to; each input gets fresh packets
// and a fresh session.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CPacketDeviceRegister.h"
#include "CPacketDeviceRegisterReply.h"
#include "CPacketProxy.h"
#include "CPacketRender.h"
#include "CSerializeXML.h"
#include "DeviceRegisterListener.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"
#include "SdkLog.h"

namespace {

using NWCommunicationEngine::IPacketBase;
using NWDeviceRegister::CPacketDeviceRegister;
using NWDeviceRegister::CPacketDeviceRegisterReply;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

constexpr char kPeer[] = "192.0.2.77";

// The session the announcement came in on: a fixed far end, and the answers it is given.
class CDeviceSession : public NWCommunicationEngine::ICommandSession,
                       public NWCommunicationEngine::IPacketVisitorParameter {
 public:
  int Call(IPacketBase*, IPacketBase*, int32_t) override { return 1; }
  int Call(IPacketBase*, IPacketBase*) override { return 1; }
  int Request(IPacketBase*, int32_t) override { return 1; }
  int Request(IPacketBase*) override { return 1; }
  int Reply(IPacketBase* pPacket) override {
    ++m_iReplies;
    auto* pReply = dynamic_cast<CPacketDeviceRegisterReply*>(pPacket);
    Check(pReply != nullptr);
    m_bCenterTimeTerminated =
        std::memchr(pReply->m_szCenterTime, 0, sizeof pReply->m_szCenterTime) != nullptr;
    return 0;
  }
  int Event(IPacketBase*) override { return 1; }
  int SetUserData(uint32_t) override { return 0; }
  int GetUserData(uint32_t& dwUserData) const override {
    dwUserData = 0;
    return 0;
  }
  int SetAction(NWCommunicationEngine::ICommandSessionAction*) override { return 0; }
  int GetSocketAddress(char*) override { return 1; }
  int GetPeerAddress(char* pszAddress) override {
    std::memcpy(pszAddress, kPeer, sizeof kPeer);
    return 0;
  }
  NWCommunicationEngine::ICommandSession* GetObject() override { return this; }
  NWCommunicationEngine::ICommandSession* GetCommandSession() override { return this; }

  int m_iReplies = 0;
  bool m_bCenterTimeTerminated = false;
};

// What the callback of the input under way saw.
struct tagDelivery {
  int iCalls = 0;
  DeviceRegisterInfo stInfo{};
};
tagDelivery g_stDelivery;

int32_t OnDevice(const DeviceRegisterInfo* pInfo) {
  Check(pInfo != nullptr);
  ++g_stDelivery.iCalls;
  g_stDelivery.stInfo = *pInfo;
  return 0;
}

bool Terminated(const char* pField, std::size_t size) {
  return std::memchr(pField, 0, size) != nullptr;
}

struct tagTables {
  NWCommunicationEngine::CPacketProxy proxy;
  NWDeviceRegister::DeviceRegisterListener listener;
};

tagTables& Tables() {
  static tagTables* s_pTables = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    auto* p = new tagTables();
    Check(p->proxy.RegisterProcesses() == 0);
    Check(p->proxy.RegisterFactories() == 0);
    p->listener.SetCallBack(&OnDevice);
    // No idle close: nothing connects, and the timer has nothing to do.
    p->listener.SetIdleTimeoutMs(0);
    Check(p->listener.Start(0) == 0);
    NWDeviceRegister::DeviceRegisterListener::SetLibraryListener(&p->listener);
    return p;
  }();
  return *s_pTables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  tagTables& stTables = Tables();
  if (size == 0 || size > 65536) return 0;
  std::vector<char> body(pData, pData + size);
  SerializeObject::CSerializeXML xml;
  Check(xml.Initialize(body.data(), static_cast<uint32_t>(body.size()),
                       SerializeObject::CSerializeXML::eModeDecode) == 0);
  NWCommunicationEngine::CPacketRender render;
  render.SetFactory(stTables.proxy.GetFactory());
  IPacketBase* pDecoded = nullptr;
  if (render.Decoder(xml, pDecoded) != 0) {
    Check(pDecoded == nullptr);
    return 0;
  }
  std::unique_ptr<IPacketBase> pPacket(pDecoded);
  const auto* pRegister = dynamic_cast<const CPacketDeviceRegister*>(pPacket.get());
  // Only the announcement runs its handler here: the other ids' handlers act on the library's
  // clients, which their own targets cover.
  if (pRegister == nullptr) return 0;
  uint32_t dwCommandID = 0;
  Check(pPacket->GetTypeID(dwCommandID) == 0 && dwCommandID == CPacketDeviceRegister::kCommandID);
  Check(Terminated(pRegister->m_szDeviceIP, sizeof pRegister->m_szDeviceIP));
  Check(Terminated(pRegister->m_szDeviceMAC, sizeof pRegister->m_szDeviceMAC));
  Check(Terminated(pRegister->m_szDeviceVersion, sizeof pRegister->m_szDeviceVersion));

  CDeviceSession session;
  g_stDelivery = tagDelivery{};
  stTables.proxy.GetProcessor()->Process(dwCommandID, &session, pPacket.get());

  Check(g_stDelivery.iCalls == 1);
  const DeviceRegisterInfo& stInfo = g_stDelivery.stInfo;
  Check(stInfo.m_dwDeviceID == pRegister->m_dwDeviceID);
  Check(stInfo.m_dwCommandPort == pRegister->m_dwDeviceCmdPort);
  Check(stInfo.m_dwHttpPort == pRegister->m_dwHTTPPort);
  Check(stInfo.m_dwDeviceType == pRegister->m_dwDeviceType);
  Check(stInfo.m_dwMaxConnect == pRegister->m_dwDeviceMaxConnect);
  Check(std::strcmp(stInfo.m_szPeerAddress, kPeer) == 0);
  Check(Terminated(stInfo.m_szDeviceMAC, sizeof stInfo.m_szDeviceMAC));
  Check(Terminated(stInfo.m_szDeviceVersion, sizeof stInfo.m_szDeviceVersion));
  Check(std::strncmp(stInfo.m_szDeviceMAC, pRegister->m_szDeviceMAC, sizeof stInfo.m_szDeviceMAC) == 0);
  Check(std::strncmp(stInfo.m_szDeviceVersion, pRegister->m_szDeviceVersion,
                     sizeof stInfo.m_szDeviceVersion) == 0);
  Check(session.m_iReplies == 1 && session.m_bCenterTimeTerminated);
  return 0;
}
