#pragma once

#include <vector>

#include "CAttributeProxy.h"
#include "CDeleteUserForce.h"
#include "CKestoClientService.h"
#include "CMediaPacketProxyClassic.h"
#include "CPlatformResource.h"
#include "CSocketGuard.h"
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

 private:
  CGlobalObject();

  // The start and stop sequence of the service over the members below.
  std::vector<CKestoClientService::tagServiceStep> ServiceSteps();

  CPlatformResource m_cPlatformResource;
  CKestoClientService m_cService;
  NWCommunicationEngine::CMediaPacketProxyClassic m_cMediaPacketProxyClassic;
  Attribute::CAttributeProxy m_cAttributeProxy;
  ApplicationLayer::FunctionManager m_cFunctionManager;
  ApplicationLayer::CDeleteUserForce m_cDeleteUserForce;
  System::CSocketGuard m_cSocketGuard;
};
