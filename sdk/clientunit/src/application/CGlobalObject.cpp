#include "CGlobalObject.h"

CGlobalObject& CGlobalObject::Instance() {
  // The language's one-time initialisation guard: the first caller builds the object while any
  // concurrent first caller waits; it is destroyed at process exit (or when the library is
  // unloaded).
  static CGlobalObject s_cGlobalObject;
  return s_cGlobalObject;
}

// The steps capture `this` only to call members later, when every member has been built.
// The store becomes the library proxy, through which command sessions read their reply time-out.
CGlobalObject::CGlobalObject() : m_cService(ServiceSteps()) {
  Attribute::IAttributeProxy::SetLibraryProxy(&m_cAttributeProxy);
}

CGlobalObject::~CGlobalObject() {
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
  // are emptied. The feature version table stays the last row: it completes a start.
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
      {"feature version table", [this] { return m_cFunctionManager.SetLibraryVersions(); }, nullptr,
       false},
  };
}
