/*
 * Declares the handlers through which a gSOAP server object answers ONVIF device management calls.
 * The generated base class parses an incoming message, picks the matching virtual method and
 * passes it the request with an empty answer to fill. By gSOAP's convention, a handler that
 * returns SOAP_OK has its answer serialized, while another value ends the call as a fault or
 * error. The class adds no data members of its own, so whatever must outlast a call has to live
 * elsewhere.
 */
#pragma once

// The virtual device's device management service (tds): capabilities, network settings, users,
// the clock, device information and the firmware upgrade, over the device's state.

#include "soapDeviceBindingService.h"

namespace DeviceSim {

// Each operation is marked override, so if the generated base is rebuilt with a changed signature
// the build stops here, instead of the base's own version quietly answering in place of this one.
class CDeviceService final : public DeviceBindingService {
 public:
  // The context is handed to the base and not created here, so the caller must keep it alive for
  // as long as this object handles calls.
  explicit CDeviceService(struct soap* pSoap) : DeviceBindingService(pSoap) {}

  int GetCapabilities(_tds__GetCapabilities* pRequest,
                      _tds__GetCapabilitiesResponse& stAnswer) override;
  int GetNetworkInterfaces(_tds__GetNetworkInterfaces* pRequest,
                           _tds__GetNetworkInterfacesResponse& stAnswer) override;
  // The request is a pointer into the parsed message and the answer is filled in place; neither
  // belongs to the handler, so neither is to be deleted there.
  int SetNetworkInterfaces(_tds__SetNetworkInterfaces* pRequest,
                           _tds__SetNetworkInterfacesResponse& stAnswer) override;
  int GetNetworkDefaultGateway(_tds__GetNetworkDefaultGateway* pRequest,
                               _tds__GetNetworkDefaultGatewayResponse& stAnswer) override;
  int SetNetworkDefaultGateway(_tds__SetNetworkDefaultGateway* pRequest,
                               _tds__SetNetworkDefaultGatewayResponse& stAnswer) override;
  int GetDNS(_tds__GetDNS* pRequest, _tds__GetDNSResponse& stAnswer) override;
  int SetDNS(_tds__SetDNS* pRequest, _tds__SetDNSResponse& stAnswer) override;
  int GetDynamicDNS(_tds__GetDynamicDNS* pRequest, _tds__GetDynamicDNSResponse& stAnswer) override;
  int SetDynamicDNS(_tds__SetDynamicDNS* pRequest, _tds__SetDynamicDNSResponse& stAnswer) override;
  int GetNTP(_tds__GetNTP* pRequest, _tds__GetNTPResponse& stAnswer) override;
  int SetNTP(_tds__SetNTP* pRequest, _tds__SetNTPResponse& stAnswer) override;
  int GetNetworkProtocols(_tds__GetNetworkProtocols* pRequest,
                          _tds__GetNetworkProtocolsResponse& stAnswer) override;
  int SetNetworkProtocols(_tds__SetNetworkProtocols* pRequest,
                          _tds__SetNetworkProtocolsResponse& stAnswer) override;
  int GetUsers(_tds__GetUsers* pRequest, _tds__GetUsersResponse& stAnswer) override;
  int CreateUsers(_tds__CreateUsers* pRequest, _tds__CreateUsersResponse& stAnswer) override;
  int SetUser(_tds__SetUser* pRequest, _tds__SetUserResponse& stAnswer) override;
  int DeleteUsers(_tds__DeleteUsers* pRequest, _tds__DeleteUsersResponse& stAnswer) override;
  int GetSystemDateAndTime(_tds__GetSystemDateAndTime* pRequest,
                           _tds__GetSystemDateAndTimeResponse& stAnswer) override;
  int SetSystemDateAndTime(_tds__SetSystemDateAndTime* pRequest,
                           _tds__SetSystemDateAndTimeResponse& stAnswer) override;
  int GetServices(_tds__GetServices* pRequest, _tds__GetServicesResponse& stAnswer) override;
  int GetHostname(_tds__GetHostname* pRequest, _tds__GetHostnameResponse& stAnswer) override;
  int GetDeviceInformation(_tds__GetDeviceInformation* pRequest,
                           _tds__GetDeviceInformationResponse& stAnswer) override;
  int UpgradeSystemFirmware(_tds__UpgradeSystemFirmware* pRequest,
                            _tds__UpgradeSystemFirmwareResponse& stAnswer) override;
};

}  // namespace DeviceSim
