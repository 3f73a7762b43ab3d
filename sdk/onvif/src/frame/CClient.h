#pragma once

// Application::CClient: a client slot's object, idle (2) or created (4), with its session.

#include <mutex>
#include <string>
#include <vector>

#include "CUser.h"
#include "IClient.h"

namespace Application {

class CClient final : public IClient {
 public:
  static constexpr int kStateIdle = 2;
  static constexpr int kStateCreated = 4;

  // idle -> created; a created client is an error (logged), 1.
  int Create();
  // Ends the session when created and goes idle. 0.
  int Destroy();
  bool IsCreated() const { return m_nState == kStateCreated; }
  CUser& User() { return m_user; }

  struct soap* PrepareSoap(struct soap* pSoap) override {
    return m_user.PrepareSoap(pSoap);
  }
  const char* GetDeviceServiceAddress() override { return m_user.DeviceServiceAddress(); }
  const char* GetMediaServiceAddress() override { return m_user.MediaServiceAddress(); }
  const char* GetEventServiceAddress() override { return m_user.EventServiceAddress(); }
  const UserLoginPara* GetUserLoginPara() override { return &m_user.LoginPara(); }
  struct soap* Clone() override {
    return m_user.Clone();
  }
  int ReleaseSoap(struct soap* pSoap) override { return m_user.ReleaseSoap(pSoap); }
  int Login(const UserLoginPara* pPara) override;
  const char* GetImagingServiceAddress() override { return m_user.ImagingServiceAddress(); }
  const char* GetPTZServiceAddress() override { return m_user.PTZServiceAddress(); }
  const char* GetDeviceIdentity() override { return m_user.DeviceIdentity(); }
  int GetChannelNum() override { return m_user.ChannelNum(); }
  int GetChannelProfile(int nChannel, int nStreamType, int nTokenType, char* pszToken) override {
    return m_user.GetChannelProfile(nChannel, nStreamType, nTokenType, pszToken);
  }
  int GetChannelIndex(int nTokenType, const char* pszToken, int& nChannel) override {
    return m_user.GetChannelIndex(nTokenType, pszToken, nChannel);
  }
  IClient* Self() override { return this; }

  // The name servers the camera last said it takes from DHCP (none when it named manual ones or
  // none at all): the same servers written back unchanged leave the camera on DHCP.
  void SetDnsFromDhcp(std::vector<std::string> vecServers) {
    std::lock_guard<std::mutex> guard(m_lockDns);
    m_vecDnsFromDhcp = std::move(vecServers);
  }
  std::vector<std::string> DnsFromDhcp() const {
    std::lock_guard<std::mutex> guard(m_lockDns);
    return m_vecDnsFromDhcp;
  }

 private:
  int m_nState = kStateIdle;
  CUser m_user;
  mutable std::mutex m_lockDns;
  std::vector<std::string> m_vecDnsFromDhcp;
};

}  // namespace Application
