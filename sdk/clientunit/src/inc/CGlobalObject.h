#pragma once

#include <mutex>
#include <vector>

#include "CAttributeProxy.h"
#include "CDeleteUserForce.h"
#include "CKestoClientService.h"
#include "CMediaPacketProxyClassic.h"
#include "CPartnerProbe.h"
#include "CPlatformResource.h"
#include "CSocketGuard.h"
#include "DeviceRegisterListener.h"
#include "FunctionManager.h"

// The composition root of the library: it owns every process-wide object, builds them in member
// order and destroys them in reverse order. There is one per process, reached only through
// Instance(); it is built on the first call that needs it and destroyed when the process ends.
class CGlobalObject {
 public:
  static CGlobalObject& Instance();

  virtual ~CGlobalObject();
  CGlobalObject(const CGlobalObject&) = delete;
  CGlobalObject& operator=(const CGlobalObject&) = delete;

  CKestoClientService& Service() { return m_cService; }
  Attribute::CAttributeProxy& AttributeProxy() { return m_cAttributeProxy; }
  ApplicationLayer::FunctionManager& Functions() { return m_cFunctionManager; }
  ApplicationLayer::CDeleteUserForce& DeleteUserForce() { return m_cDeleteUserForce; }
  System::CSocketGuard& SocketGuard() { return m_cSocketGuard; }
  NWCommunicationEngine::CMediaPacketProxyClassic& MediaPacketProxyClassic() {
    return m_cMediaPacketProxyClassic;
  }
  ApplicationLayer::CPartnerProbe& MulticastProbe() { return m_cMulticastProbe; }
  ApplicationLayer::CPartnerProbe& BroadcastProbe() { return m_cBroadcastProbe; }
  // Held by the probe's start, research and stop and by the service stop, so that probes started
  // while the service stops cannot outlive it.
  std::mutex& ProbeControlLock() { return m_mutexProbeControl; }
  NWDeviceRegister::DeviceRegisterListener& DeviceRegisterListener() {
    return m_cDeviceRegisterListener;
  }

 private:
  CGlobalObject();

  // The start and stop sequence of the service over the members below.
  std::vector<CKestoClientService::tagServiceStep> ServiceSteps();
  // The service stop's step for the device probes: both are closed, broadcast first.
  int StopDeviceProbes();

  CPlatformResource m_cPlatformResource;
  CKestoClientService m_cService;
  NWCommunicationEngine::CMediaPacketProxyClassic m_cMediaPacketProxyClassic;
  Attribute::CAttributeProxy m_cAttributeProxy;
  ApplicationLayer::FunctionManager m_cFunctionManager;
  ApplicationLayer::CDeleteUserForce m_cDeleteUserForce;
  System::CSocketGuard m_cSocketGuard;
  // After the attribute store, whose probe time-out they read, so that they close before it goes.
  ApplicationLayer::CPartnerProbe m_cMulticastProbe;
  ApplicationLayer::CPartnerProbe m_cBroadcastProbe;
  std::mutex m_mutexProbeControl;
  // Started by its own export, whether or not the library is; the last member, so that it stops
  // before anything its sessions use goes.
  NWDeviceRegister::DeviceRegisterListener m_cDeviceRegisterListener;
};
