#pragma once

// The SOAP context of one request of a session (IClient::Clone), ended and freed with the session's
// ReleaseSoap on every way out of the scope that holds it.

#include "IClient.h"

namespace Application {

class CRequestContext {
 public:
  explicit CRequestContext(IClient& client) : m_client(client), m_pSoap(client.Clone()) {}
  ~CRequestContext() {
    if (m_pSoap != nullptr) m_client.ReleaseSoap(m_pSoap);
  }
  CRequestContext(const CRequestContext&) = delete;
  CRequestContext& operator=(const CRequestContext&) = delete;

  // Null when no context could be made (logged by Clone).
  struct soap* Get() const {
    return m_pSoap;
  }

 private:
  IClient& m_client;
  struct soap* m_pSoap;
};

}  // namespace Application
