#include "CGlobalObject.h"

#include "CClientManagerClassic.h"
#include "ClientEdition.h"
#include "SdkLog.h"

CGlobalObject& CGlobalObject::Instance() {
  // The language's one-time initialisation guard: the first caller builds the object while any
  // concurrent first caller waits; it is destroyed at process exit (or when the library is
  // unloaded).
  static CGlobalObject s_cGlobalObject;
  return s_cGlobalObject;
}

// The steps capture `this` only to call members later, when every member has been built.
// The store becomes the library proxy, through which command sessions read their reply time-out.
CGlobalObject::CGlobalObject()
    : m_cService(ServiceSteps()),
      m_pClientManagerClassic(std::make_unique<ApplicationLayer::CClientManagerClassic>()) {
  Attribute::IAttributeProxy::SetLibraryProxy(&m_cAttributeProxy);
  NWDeviceRegister::DeviceRegisterListener::SetLibraryListener(&m_cDeviceRegisterListener);
  // The two probes serve each other's replies: the multicast probe's callback takes the
  // discovery replies of both, and configuration replies are offered to the waiters of both.
  m_cMulticastProbe.SetPartner(&m_cBroadcastProbe);
  m_cBroadcastProbe.SetPartner(&m_cMulticastProbe);
  auto fnReadAttribute = [this](uint32_t dwIndex, uint32_t& dwValue) {
    return m_cAttributeProxy.Get(dwIndex, dwValue);
  };
  m_cMulticastProbe.SetAttributeReader(fnReadAttribute);
  m_cBroadcastProbe.SetAttributeReader(fnReadAttribute);
  // Both probes speak the build's byte order.
  m_cMulticastProbe.SetByteOrder(ApplicationLayer::ClientEdition().m_eProbeByteOrder);
  m_cBroadcastProbe.SetByteOrder(ApplicationLayer::ClientEdition().m_eProbeByteOrder);
}

int CGlobalObject::StopDeviceProbes() {
  // Stopping a probe waits for its receive task, so it cannot happen on that task (a callback
  // that stops the library): the probes then stay as they are and the failure is logged. Checked
  // before the lock, which a controlling thread may hold while it waits for that very task.
  if (m_cMulticastProbe.IsReceiveThread() || m_cBroadcastProbe.IsReceiveThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_mutexProbeControl);
  if (m_cBroadcastProbe.IsStarted()) m_cBroadcastProbe.Destroy();
  if (m_cMulticastProbe.IsStarted()) m_cMulticastProbe.Destroy();
  return 0;
}

CGlobalObject::~CGlobalObject() {
  NWDeviceRegister::DeviceRegisterListener::SetLibraryListener(nullptr);
  if (Attribute::IAttributeProxy::GetLibraryProxy() == &m_cAttributeProxy) {
    Attribute::IAttributeProxy::SetLibraryProxy(nullptr);
  }
}

std::vector<CKestoClientService::tagServiceStep> CGlobalObject::ServiceSteps() {
  // One row per member that runs while the library is started: {name, start, stop, whether a
  // failed stop fails KestoClient_Stop}. Start runs the rows top-down, Stop bottom-up, so a row
  // goes below everything it relies on: first the socket guard, the keep-alive list, the debug
  // console and the media descriptor factories; then the destroyer, the stream handle tables and
  // the client managers; the reconnect timer and the heartbeat check last among the members,
  // because their timers walk the client and stream tables and therefore must stop before those
  // are emptied. The device probes come after them, so that the stop closes them first. The
  // feature version table stays the last row: it completes a start.
  return {
      // Guarded sends of every session find the guard through the library registration.
      {"socket guard",
       [this] {
         if (int nResult = m_cSocketGuard.Start()) return nResult;
         System::CSocketGuard::SetLibraryGuard(&m_cSocketGuard);
         return 0;
       },
       [this] {
         System::CSocketGuard::SetLibraryGuard(nullptr);
         return m_cSocketGuard.Stop();
       },
       true},
      {"classic media descriptor factories",
       [this] {
         m_cMediaPacketProxyClassic.RegisterFactories();
         NWCommunicationEngine::CMediaPacketProxyClassic::SetLibraryProxy(
             &m_cMediaPacketProxyClassic);
         return 0;
       },
       [this] {
         NWCommunicationEngine::CMediaPacketProxyClassic::SetLibraryProxy(nullptr);
         m_cMediaPacketProxyClassic.UnRegisterFactories();
         return 0;
       },
       false},
      // Media sessions make their receive descriptors here; the keep-alive list watches the
      // live streams that the clients' teardown removes from it, so both stop after the clients.
      {"media descriptor factories",
       [this] {
         m_cMediaPacketProxy.RegisterFactories();
         NWCommunicationEngine::CMediaPacketProxy::SetLibraryProxy(&m_cMediaPacketProxy);
         return 0;
       },
       [this] {
         NWCommunicationEngine::CMediaPacketProxy::SetLibraryProxy(nullptr);
         m_cMediaPacketProxy.UnRegisterFactories();
         return 0;
       },
       false},
      {"keep-alive list", [this] { return m_cKeepAlive.Start(); },
       [this] { return m_cKeepAlive.Stop(); }, false},
      // Client teardowns that cannot run on a connection's own thread go through the destroyer.
      {"destroyer", [this] { return m_cDestroyer.Start(); }, [this] { return m_cDestroyer.Stop(); },
       false},
      // The stop empties the classic table first, then the library's own.
      {"stream handle table", [this] { return m_cMediaResourceManager.Initialize(); },
       [this] { return m_cMediaResourceManager.Destroy(); }, false},
      {"classic stream handle table", [this] { return m_cClassicMediaResourceManager.Initialize(); },
       [this] { return m_cClassicMediaResourceManager.Destroy(); }, false},
      // Every client in use is stopped without a logout exchange; the command connection's
      // processes find the clients through the directory while the manager runs.
      {"client manager",
       [this] {
         if (int nResult = m_cClientManager.Initialize()) return nResult;
         ApplicationLayer::IClientDirectory::SetLibraryDirectory(&m_cClientDirectory);
         return 0;
       },
       [this] {
         int nResult = m_cClientManager.Destroy();
         ApplicationLayer::IClientDirectory::SetLibraryDirectory(nullptr);
         return nResult;
       },
       false},
      // The classic clients: the stop stops every one in use without a logout exchange. Their
      // notice processes find them through the library registration while the table runs.
      {"classic client manager",
       [this] {
         if (int nResult = m_pClientManagerClassic->Initialize()) return nResult;
         ApplicationLayer::IClientManagerClassic::SetLibraryManager(m_pClientManagerClassic.get());
         return 0;
       },
       [this] {
         int nResult = m_pClientManagerClassic->DestroyAll();
         ApplicationLayer::IClientManagerClassic::SetLibraryManager(nullptr);
         return nResult;
       },
       false},
      // The probes are started by their own export, not by the service; the service stop closes
      // them all the same, so that no discovery callback runs after the library has stopped.
      {"device probes", nullptr, [this] { return StopDeviceProbes(); }, false},
      {"feature version table", [this] { return m_cFunctionManager.SetLibraryVersions(); }, nullptr,
       false},
      // The reconnect list and the heartbeat check walk the clients and streams: they start
      // last and stop first, before any table is emptied.
      {"reconnect list",
       [this] {
         if (int nResult = m_cReconnect.Start()) return nResult;
         SetReconnect(&m_cReconnect);
         return 0;
       },
       [this] {
         SetReconnect(nullptr);
         // A recovery under way may wait for a device that answers late or never: the calls
         // of every client fail while the recoveries come back, and work again for the clients'
         // own stop, which still tells the devices what it closes.
         m_cClientManager.CancelCalls(true);
         m_pClientManagerClassic->CancelCalls(true);
         const int nResult = m_cReconnect.Stop();
         m_cClientManager.CancelCalls(false);
         m_pClientManagerClassic->CancelCalls(false);
         return nResult;
       },
       false},
      {"heartbeat check", [this] { return m_cHeartBeatCheck.Start(); },
       [this] { return m_cHeartBeatCheck.Stop(); }, false},
      // The debug console (only when its setting enables it). It stops first, so that no
      // console command reads a member while that member stops.
      {"debug console", [this] { return m_cCommandRPCServer.Start(); },
       [this] { return m_cCommandRPCServer.Stop(); }, false},
  };
}
