#include "CDeviceService.h"

#include <algorithm>

#include "CVirtualOnvifDeviceImpl.h"
#include "soapH.h"

namespace DeviceSim {

namespace {

tt__PrefixedIPv4Address* NewAddress(struct soap* pSoap, const tagPrefixedAddress& stAddress) {
  tt__PrefixedIPv4Address* pAddress = soap_new_tt__PrefixedIPv4Address(pSoap);
  pAddress->Address = stAddress.strAddress;
  pAddress->PrefixLength = stAddress.nPrefix;
  return pAddress;
}

tt__IPAddress* NewIPAddress(struct soap* pSoap, const std::string& strAddress) {
  tt__IPAddress* pAddress = soap_new_tt__IPAddress(pSoap);
  pAddress->Type = tt__IPType::IPv4;
  pAddress->IPv4Address = soap_new_std__string(pSoap);
  *pAddress->IPv4Address = strAddress;
  return pAddress;
}

tt__NetworkHost* NewHost(struct soap* pSoap, const std::string& strAddress) {
  tt__NetworkHost* pHost = soap_new_tt__NetworkHost(pSoap);
  pHost->Type = tt__NetworkHostType::IPv4;
  pHost->IPv4Address = soap_new_std__string(pSoap);
  *pHost->IPv4Address = strAddress;
  return pHost;
}

tt__DateTime* NewDateTime(struct soap* pSoap, const tagOnvifDateTime& stTime) {
  tt__DateTime* pTime = soap_new_tt__DateTime(pSoap);
  pTime->Date = soap_new_tt__Date(pSoap);
  pTime->Date->Year = stTime.nYear;
  pTime->Date->Month = stTime.nMonth;
  pTime->Date->Day = stTime.nDay;
  pTime->Time = soap_new_tt__Time(pSoap);
  pTime->Time->Hour = stTime.nHour;
  pTime->Time->Minute = stTime.nMinute;
  pTime->Time->Second = stTime.nSecond;
  return pTime;
}

std::string LevelOf(const tagOnvifDeviceSettings& stSettings, const std::string& strUser) {
  auto it = stSettings.mapUserLevels.find(strUser);
  return it != stSettings.mapUserLevels.end() ? it->second : "Administrator";
}

auto FindUser(tagOnvifDeviceSettings& stSettings, const std::string& strUser) {
  return std::find_if(stSettings.vecUsers.begin(), stSettings.vecUsers.end(),
                      [&](const auto& stUser) { return stUser.first == strUser; });
}

}  // namespace

int CDeviceService::GetCapabilities(_tds__GetCapabilities* pRequest,
                                    _tds__GetCapabilitiesResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CVirtualOnvifDevice::CImplementation& device = *Current(soap).pDevice;
  std::lock_guard<std::mutex> guard(device.m_lock);
  auto address = [&](const char* pszService, const char* pszPath) -> std::optional<std::string> {
    auto it = device.m_mapCapabilityAddresses.find(pszService);
    if (it != device.m_mapCapabilityAddresses.end()) return it->second;
    return device.ServiceUrl(pszPath);
  };
  tt__Capabilities* pCapabilities = soap_new_tt__Capabilities(soap);
  pCapabilities->Device = soap_new_tt__DeviceCapabilities(soap);
  pCapabilities->Device->XAddr = device.ServiceUrl("device_service");
  if (auto media = address("media", "media_service")) {
    pCapabilities->Media = soap_new_tt__MediaCapabilities(soap);
    pCapabilities->Media->XAddr = *media;
    pCapabilities->Media->StreamingCapabilities = soap_new_tt__RealTimeStreamingCapabilities(soap);
  }
  if (auto events = address("events", "event_service")) {
    pCapabilities->Events = soap_new_tt__EventCapabilities(soap);
    pCapabilities->Events->XAddr = *events;
  }
  if (auto imaging = address("imaging", "imaging_service")) {
    pCapabilities->Imaging = soap_new_tt__ImagingCapabilities(soap);
    pCapabilities->Imaging->XAddr = *imaging;
  }
  if (auto ptz = address("ptz", "ptz_service")) {
    pCapabilities->PTZ = soap_new_tt__PTZCapabilities(soap);
    pCapabilities->PTZ->XAddr = *ptz;
  }
  stAnswer.Capabilities = pCapabilities;
  return SOAP_OK;
}

int CDeviceService::GetNetworkInterfaces(_tds__GetNetworkInterfaces* pRequest,
                                         _tds__GetNetworkInterfacesResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const tagOnvifInterface& stSpec : settings->stNetwork.vecInterfaces) {
    tt__NetworkInterface* pInterface = soap_new_tt__NetworkInterface(soap);
    pInterface->token = stSpec.strToken;
    pInterface->Enabled = true;
    if (stSpec.hwAddress.has_value()) {
      pInterface->Info = soap_new_tt__NetworkInterfaceInfo(soap);
      pInterface->Info->HwAddress = *stSpec.hwAddress;
    }
    if (stSpec.bIPv4) {
      pInterface->IPv4 = soap_new_tt__IPv4NetworkInterface(soap);
      pInterface->IPv4->Enabled = true;
      pInterface->IPv4->Config = soap_new_tt__IPv4Configuration(soap);
      pInterface->IPv4->Config->DHCP = stSpec.bDhcp;
      for (const tagPrefixedAddress& stManual : stSpec.vecManual) {
        pInterface->IPv4->Config->Manual.push_back(NewAddress(soap, stManual));
      }
      if (stSpec.fromDhcp.has_value()) {
        pInterface->IPv4->Config->FromDHCP = NewAddress(soap, *stSpec.fromDhcp);
      }
    }
    stAnswer.NetworkInterfaces.push_back(pInterface);
  }
  return SOAP_OK;
}

int CDeviceService::SetNetworkInterfaces(_tds__SetNetworkInterfaces* pRequest,
                                         _tds__SetNetworkInterfacesResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (tagOnvifInterface& stSpec : settings->stNetwork.vecInterfaces) {
    if (stSpec.strToken != pRequest->InterfaceToken) continue;
    const tt__NetworkInterfaceSetConfiguration* pSetting = pRequest->NetworkInterface;
    if (pSetting != nullptr && pSetting->IPv4 != nullptr) {
      if (pSetting->IPv4->DHCP != nullptr) stSpec.bDhcp = *pSetting->IPv4->DHCP;
      if (!pSetting->IPv4->Manual.empty()) {
        stSpec.vecManual.clear();
        for (const tt__PrefixedIPv4Address* pAddress : pSetting->IPv4->Manual) {
          if (pAddress != nullptr) stSpec.vecManual.push_back({pAddress->Address, pAddress->PrefixLength});
        }
      }
    }
    stAnswer.RebootNeeded = false;
    return SOAP_OK;
  }
  return soap_sender_fault(soap, "No such network interface", nullptr);
}

int CDeviceService::GetNetworkDefaultGateway(_tds__GetNetworkDefaultGateway* pRequest,
                                             _tds__GetNetworkDefaultGatewayResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  stAnswer.NetworkGateway = soap_new_tt__NetworkGateway(soap);
  stAnswer.NetworkGateway->IPv4Address = settings->stNetwork.vecGateways;
  return SOAP_OK;
}

int CDeviceService::SetNetworkDefaultGateway(_tds__SetNetworkDefaultGateway* pRequest,
                                             _tds__SetNetworkDefaultGatewayResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  settings->stNetwork.vecGateways = pRequest->IPv4Address;
  return SOAP_OK;
}

int CDeviceService::GetDNS(_tds__GetDNS* pRequest, _tds__GetDNSResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  tt__DNSInformation* pDns = soap_new_tt__DNSInformation(soap);
  pDns->FromDHCP = settings->stNetwork.bDnsFromDhcp;
  for (const std::string& strServer : settings->stNetwork.vecDnsFromDhcp) {
    pDns->DNSFromDHCP.push_back(NewIPAddress(soap, strServer));
  }
  for (const std::string& strServer : settings->stNetwork.vecDnsManual) {
    pDns->DNSManual.push_back(NewIPAddress(soap, strServer));
  }
  stAnswer.DNSInformation = pDns;
  return SOAP_OK;
}

int CDeviceService::SetDNS(_tds__SetDNS* pRequest, _tds__SetDNSResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  settings->stNetwork.bDnsFromDhcp = pRequest->FromDHCP;
  settings->stNetwork.vecDnsManual.clear();
  for (const tt__IPAddress* pAddress : pRequest->DNSManual) {
    if (pAddress != nullptr && pAddress->IPv4Address != nullptr) {
      settings->stNetwork.vecDnsManual.push_back(*pAddress->IPv4Address);
    }
  }
  return SOAP_OK;
}

int CDeviceService::GetDynamicDNS(_tds__GetDynamicDNS* pRequest,
                                  _tds__GetDynamicDNSResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const std::optional<tagOnvifDynamicDns>& dynamicDns = settings->stNetwork.dynamicDns;
  if (!dynamicDns.has_value()) {
    return AnswerWithoutContent(soap, "tds:GetDynamicDNSResponse",
                                "http://www.onvif.org/ver10/device/wsdl");
  }
  tt__DynamicDNSInformation* pInformation = soap_new_tt__DynamicDNSInformation(soap);
  soap_s2tt__DynamicDNSType(soap, dynamicDns->strType.c_str(), &pInformation->Type);
  if (dynamicDns->name.has_value()) {
    pInformation->Name = soap_new_std__string(soap);
    *pInformation->Name = *dynamicDns->name;
  }
  if (dynamicDns->ttl.has_value()) {
    pInformation->TTL = soap_new_std__string(soap);
    *pInformation->TTL = *dynamicDns->ttl;
  }
  stAnswer.DynamicDNSInformation = pInformation;
  return SOAP_OK;
}

int CDeviceService::SetDynamicDNS(_tds__SetDynamicDNS* pRequest, _tds__SetDynamicDNSResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  tagOnvifDynamicDns stDynamicDns;
  stDynamicDns.strType = soap_tt__DynamicDNSType2s(soap, pRequest->Type);
  if (pRequest->Name != nullptr) stDynamicDns.name = *pRequest->Name;
  if (pRequest->TTL != nullptr) stDynamicDns.ttl = *pRequest->TTL;
  settings->stNetwork.dynamicDns = stDynamicDns;
  return SOAP_OK;
}

int CDeviceService::GetNTP(_tds__GetNTP* pRequest, _tds__GetNTPResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  tt__NTPInformation* pNtp = soap_new_tt__NTPInformation(soap);
  pNtp->FromDHCP = settings->stNetwork.bNtpFromDhcp;
  for (const std::string& strHost : settings->stNetwork.vecNtpFromDhcp) {
    pNtp->NTPFromDHCP.push_back(NewHost(soap, strHost));
  }
  for (const std::string& strHost : settings->stNetwork.vecNtpManual) {
    pNtp->NTPManual.push_back(NewHost(soap, strHost));
  }
  stAnswer.NTPInformation = pNtp;
  return SOAP_OK;
}

int CDeviceService::SetNTP(_tds__SetNTP* pRequest, _tds__SetNTPResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  settings->stNetwork.bNtpFromDhcp = pRequest->FromDHCP;
  settings->stNetwork.vecNtpManual.clear();
  for (const tt__NetworkHost* pHost : pRequest->NTPManual) {
    if (pHost == nullptr) continue;
    if (pHost->IPv4Address != nullptr) settings->stNetwork.vecNtpManual.push_back(*pHost->IPv4Address);
    if (pHost->DNSname != nullptr) settings->stNetwork.vecNtpManual.push_back(*pHost->DNSname);
  }
  return SOAP_OK;
}

int CDeviceService::GetNetworkProtocols(_tds__GetNetworkProtocols* pRequest,
                                        _tds__GetNetworkProtocolsResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const tagOnvifProtocol& stSpec : settings->stNetwork.vecProtocols) {
    tt__NetworkProtocol* pProtocol = soap_new_tt__NetworkProtocol(soap);
    soap_s2tt__NetworkProtocolType(soap, stSpec.strName.c_str(), &pProtocol->Name);
    pProtocol->Enabled = stSpec.bEnabled;
    pProtocol->Port = stSpec.vecPorts;
    stAnswer.NetworkProtocols.push_back(pProtocol);
  }
  return SOAP_OK;
}

int CDeviceService::SetNetworkProtocols(_tds__SetNetworkProtocols* pRequest,
                                        _tds__SetNetworkProtocolsResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  // A port no service can listen on is refused, as cameras refuse it, and changes nothing.
  for (const tt__NetworkProtocol* pProtocol : pRequest->NetworkProtocols) {
    if (pProtocol == nullptr) continue;
    for (int nPort : pProtocol->Port) {
      if (nPort < 1 || nPort > 65535) return soap_sender_fault(soap, "Invalid port", nullptr);
    }
  }
  for (const tt__NetworkProtocol* pProtocol : pRequest->NetworkProtocols) {
    if (pProtocol == nullptr) continue;
    const std::string strName = soap_tt__NetworkProtocolType2s(soap, pProtocol->Name);
    std::vector<tagOnvifProtocol>& vecProtocols = settings->stNetwork.vecProtocols;
    auto it = std::find_if(vecProtocols.begin(), vecProtocols.end(),
                           [&](const tagOnvifProtocol& stSpec) { return stSpec.strName == strName; });
    if (it == vecProtocols.end()) it = vecProtocols.insert(vecProtocols.end(), {strName, true, {}});
    it->bEnabled = pProtocol->Enabled;
    it->vecPorts = pProtocol->Port;
  }
  return SOAP_OK;
}

int CDeviceService::GetUsers(_tds__GetUsers* pRequest, _tds__GetUsersResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const auto& [strName, strPassword] : settings->vecUsers) {
    tt__User* pUser = soap_new_tt__User(soap);
    pUser->Username = strName;
    // ONVIF never answers a password.
    pUser->UserLevel = soap_new_tt__UserLevel(soap);
    soap_s2tt__UserLevel(soap, LevelOf(*settings, strName).c_str(), pUser->UserLevel);
    stAnswer.User.push_back(pUser);
  }
  return SOAP_OK;
}

int CDeviceService::CreateUsers(_tds__CreateUsers* pRequest, _tds__CreateUsersResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const tt__User* pUser : pRequest->User) {
    if (pUser == nullptr) continue;
    if (FindUser(*settings, pUser->Username) != settings->vecUsers.end()) {
      return soap_sender_fault(soap, "The user name exists already", nullptr);
    }
    if (pUser->UserLevel == nullptr) {
      return soap_sender_fault(soap, "The user level is missing", nullptr);
    }
    settings->vecUsers.emplace_back(pUser->Username,
                                    pUser->Password != nullptr ? *pUser->Password : "");
    settings->mapUserLevels[pUser->Username] = soap_tt__UserLevel2s(soap, *pUser->UserLevel);
  }
  return SOAP_OK;
}

int CDeviceService::SetUser(_tds__SetUser* pRequest, _tds__SetUserResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const tt__User* pUser : pRequest->User) {
    if (pUser == nullptr) continue;
    auto it = FindUser(*settings, pUser->Username);
    if (it == settings->vecUsers.end()) return soap_sender_fault(soap, "No such user", nullptr);
    if (pUser->Password != nullptr) it->second = *pUser->Password;
    // A change without a level keeps the user's level.
    if (pUser->UserLevel != nullptr) {
      settings->mapUserLevels[pUser->Username] = soap_tt__UserLevel2s(soap, *pUser->UserLevel);
    }
  }
  return SOAP_OK;
}

int CDeviceService::DeleteUsers(_tds__DeleteUsers* pRequest, _tds__DeleteUsersResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const std::string& strName : pRequest->Username) {
    auto it = FindUser(*settings, strName);
    if (it == settings->vecUsers.end()) return soap_sender_fault(soap, "No such user", nullptr);
    settings->vecUsers.erase(it);
    settings->mapUserLevels.erase(strName);
  }
  return SOAP_OK;
}

int CDeviceService::GetSystemDateAndTime(_tds__GetSystemDateAndTime* pRequest,
                                         _tds__GetSystemDateAndTimeResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const tagOnvifClock& stClock = settings->stClock;
  tt__SystemDateTime* pClock = soap_new_tt__SystemDateTime(soap);
  soap_s2tt__SetDateTimeType(soap, stClock.strDateTimeType.c_str(), &pClock->DateTimeType);
  pClock->DaylightSavings = stClock.bDaylightSavings;
  if (stClock.timeZone.has_value()) {
    pClock->TimeZone = soap_new_tt__TimeZone(soap);
    pClock->TimeZone->TZ = *stClock.timeZone;
  }
  if (stClock.utc.has_value()) pClock->UTCDateTime = NewDateTime(soap, *stClock.utc);
  if (stClock.local.has_value()) pClock->LocalDateTime = NewDateTime(soap, *stClock.local);
  stAnswer.SystemDateAndTime = pClock;
  return SOAP_OK;
}

int CDeviceService::SetSystemDateAndTime(_tds__SetSystemDateAndTime* pRequest,
                                         _tds__SetSystemDateAndTimeResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  tagOnvifClock& stClock = settings->stClock;
  stClock.strDateTimeType = soap_tt__SetDateTimeType2s(soap, pRequest->DateTimeType);
  stClock.bDaylightSavings = pRequest->DaylightSavings;
  if (pRequest->TimeZone != nullptr) stClock.timeZone = pRequest->TimeZone->TZ;
  const tt__DateTime* pTime = pRequest->UTCDateTime;
  if (pTime != nullptr && pTime->Date != nullptr && pTime->Time != nullptr) {
    stClock.utc = tagOnvifDateTime{pTime->Date->Year, pTime->Date->Month,  pTime->Date->Day,
                                   pTime->Time->Hour, pTime->Time->Minute, pTime->Time->Second};
  }
  // The device names only the UTC time it was given from now on.
  stClock.local.reset();
  return SOAP_OK;
}

// The services at the addresses GetCapabilities names, with the version of the ONVIF release
// the bindings come from.
int CDeviceService::GetServices(_tds__GetServices* pRequest, _tds__GetServicesResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CVirtualOnvifDevice::CImplementation& device = *Current(soap).pDevice;
  std::lock_guard<std::mutex> guard(device.m_lock);
  const struct {
    const char* pszService;
    const char* pszPath;
    const char* pszNamespace;
  } services[] = {
      {"device", "device_service", "http://www.onvif.org/ver10/device/wsdl"},
      {"media", "media_service", "http://www.onvif.org/ver10/media/wsdl"},
      {"events", "event_service", "http://www.onvif.org/ver10/events/wsdl"},
      {"imaging", "imaging_service", "http://www.onvif.org/ver20/imaging/wsdl"},
      {"ptz", "ptz_service", "http://www.onvif.org/ver20/ptz/wsdl"},
  };
  for (const auto& stService : services) {
    std::optional<std::string> address = device.ServiceUrl(stService.pszPath);
    auto it = device.m_mapCapabilityAddresses.find(stService.pszService);
    if (it != device.m_mapCapabilityAddresses.end()) address = it->second;
    if (!address.has_value()) continue;
    tds__Service* pService = soap_new_tds__Service(soap);
    pService->Namespace = stService.pszNamespace;
    pService->XAddr = *address;
    pService->Version = soap_new_tt__OnvifVersion(soap);
    pService->Version->Major = 2;
    pService->Version->Minor = 60;
    stAnswer.Service.push_back(pService);
  }
  return SOAP_OK;
}

int CDeviceService::GetHostname(_tds__GetHostname* pRequest,
                                _tds__GetHostnameResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  stAnswer.HostnameInformation = soap_new_tt__HostnameInformation(soap);
  stAnswer.HostnameInformation->FromDHCP = false;
  stAnswer.HostnameInformation->Name = soap_new_std__string(soap);
  *stAnswer.HostnameInformation->Name = settings->stNetwork.strHostname;
  return SOAP_OK;
}

int CDeviceService::GetDeviceInformation(_tds__GetDeviceInformation* pRequest,
                                         _tds__GetDeviceInformationResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const tagOnvifDeviceInformation& stInformation = settings->stInformation;
  stAnswer.Manufacturer = stInformation.strManufacturer;
  stAnswer.Model = stInformation.strModel;
  stAnswer.FirmwareVersion = stInformation.strFirmwareVersion;
  stAnswer.SerialNumber = stInformation.strSerialNumber;
  stAnswer.HardwareId = stInformation.strHardwareId;
  return SOAP_OK;
}

// The image arrived as the request's MIME attachments, streamed into the connection's sink; the
// record keeps what the Firmware element named.
int CDeviceService::UpgradeSystemFirmware(_tds__UpgradeSystemFirmware* pRequest,
                                          _tds__UpgradeSystemFirmwareResponse& stAnswer) {
  CurrentRequest& current = Current(soap);
  {
    std::lock_guard<std::mutex> guard(current.pDevice->m_lock);
    std::vector<std::pair<std::string, std::string>>& vecFields = current.pRequest->vecFields;
    if (pRequest->Firmware != nullptr) {
      const _xop__Include& stInclude = pRequest->Firmware->xop__Include;
      vecFields.emplace_back("Firmware/Include/@id", stInclude.id != nullptr ? stInclude.id : "");
      vecFields.emplace_back("Firmware/Include/@type",
                             stInclude.type != nullptr ? stInclude.type : "");
    }
  }
  if (int nAnswer = current.pDevice->ScriptedAnswer(soap, current.pRequest->strOperation)) {
    return nAnswer;
  }
  if (pRequest->Firmware == nullptr) {
    return soap_sender_fault(soap, "The request holds no Firmware element", nullptr);
  }
  CLockedSettings settings(soap);
  if (current.pFirmware != nullptr) {
    settings->stFirmware = current.pFirmware->Finish(current.attachments);
  } else {
    // A request without an attachment: an empty image.
    settings->stFirmware = tagOnvifFirmware();
    settings->stFirmware.bReceived = true;
  }
  stAnswer.Message = soap_new_std__string(soap);
  *stAnswer.Message = "The firmware was taken";
  return SOAP_OK;
}

}  // namespace DeviceSim
