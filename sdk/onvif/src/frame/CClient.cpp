#include "CClient.h"

#include "OnvifLog.h"

namespace Application {

int CClient::Create() {
  if (m_nState == kStateCreated) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  m_nState = kStateCreated;
  return 0;
}

int CClient::Destroy() {
  if (m_nState == kStateCreated) {
    m_user.Logout();
    SetDnsFromDhcp({});
    m_nState = kStateIdle;
  }
  return 0;
}

int CClient::Login(const UserLoginPara* pPara) {
  if (m_nState != kStateCreated) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  return m_user.Create(pPara);
}

}  // namespace Application
