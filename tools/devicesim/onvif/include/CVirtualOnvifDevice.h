#pragma once

// DeviceSim::CVirtualOnvifDevice: a virtual ONVIF device on 127.0.0.1 (a port of the system's
// choice) made of gSOAP's generated server side: the device service (capabilities, network
// interfaces, gateway, DNS, dynamic DNS, NTP, protocols, users, clock, device information and the
// firmware upgrade with its MTOM attachment), the media service (profiles, stream URIs, video
// encoder and video source configurations with options), the imaging service (options and
// settings) and the PTZ service (continuous moves, stops, presets, auxiliary commands). It keeps
// the state these read and write (tagOnvifDeviceSettings) and answers every other operation with
// a fault. Every request must carry a WS-Security UsernameToken digest, which the device checks
// with gSOAP's WS-Security plugin (a wrong or a replayed one is refused), except the operations
// ONVIF serves without login (GetSystemDateAndTime) when they come without one. A token is timed
// by the host's clock or by the device's own (the UTC time of its settings, which a client reads
// with GetSystemDateAndTime and makes its tokens by). The device keeps a record of each request,
// with its body as gSOAP decoded it. Faults are scripted. Each
// connection is served on a thread of its own; the state, the record and the faults may be read
// and changed from any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tagOnvifDeviceSettings.h"

namespace DeviceSim {

// One request as the device received it.
struct tagOnvifRequest {
  std::string strOperation;       // the body element's name: "GetCapabilities", "GetProfiles", ...
  std::string strUser;            // the UsernameToken's user name, empty without one
  std::string strNonce;           // the token's Nonce as sent (Base64)
  std::string strCreated;         // the token's Created
  std::string strPasswordType;    // the Type of its Password
  bool bTokenValid = false;       // the digest matched a user's password (and was no replay)
  bool bHttpBasic = false;        // the request carried HTTP Basic credentials
  bool bHttpDigest = false;       // it carried HTTP Digest credentials that matched
  std::string strProfileToken;    // GetStreamUri: the profile asked for
  std::string strStreamProtocol;  // GetStreamUri: "TCP", "UDP", ...
  // The body element as gSOAP decoded it, written out again and flattened into (path, value)
  // pairs in document order: one for the text of every element that holds text and one for every
  // attribute. A path is the local names below the operation's element joined by "/", with
  // "@name" for an attribute ("Velocity/PanTilt/@x", "NTPManual/IPv4Address").
  std::vector<std::pair<std::string, std::string>> vecFields;
  // The HTTP request as it arrived, header and body, at most kRawBytes of it.
  std::string strRaw;
  static constexpr std::size_t kRawBytes = 1 << 20;

  // The first value of a path, or none.
  std::optional<std::string> Field(const std::string& strPath) const;
  // Every value of a path, in order.
  std::vector<std::string> Fields(const std::string& strPath) const;
};

class CVirtualOnvifDevice {
 public:
  explicit CVirtualOnvifDevice(const tagOnvifDeviceSettings& stSettings = tagOnvifDeviceSettings());
  ~CVirtualOnvifDevice();
  CVirtualOnvifDevice(const CVirtualOnvifDevice&) = delete;
  CVirtualOnvifDevice& operator=(const CVirtualOnvifDevice&) = delete;

  // Listens on the address (127.0.0.1 unless a test's network namespace gives another), which the
  // service addresses name; 0, or 1 when the socket cannot be made.
  int Start(const std::string& strAddress = "127.0.0.1");
  // Closes the port and waits for the connections being served. Also done by the destructor.
  void Stop();
  uint16_t Port() const;
  // "http://<address>:<port>/onvif/device_service".
  std::string DeviceServiceUrl() const;
  // The service addresses GetCapabilities names ("http://<address>:<port>/onvif/<name>").
  std::string ServiceUrl(const std::string& strName) const;

  // Faults, in force until changed:
  // the next nCount GetProfiles requests are answered with a fault;
  void FailGetProfiles(int nCount);
  // GetStreamUri for this transport protocol ("TCP", "UDP") is answered with a fault;
  void RefuseStreamProtocol(const std::string& strProtocol);
  // GetCapabilities names this address for a service ("media", "events", "imaging", "ptz");
  // an empty optional leaves the service out of the answer;
  void SetCapabilityAddress(const std::string& strService, std::optional<std::string> address);
  void ClearCapabilityAddresses();
  // the answers to an operation wait until ReleaseAnswers (also done by Stop): a device that is
  // slow to answer, for as long as a test needs;
  void HoldAnswers(const std::string& strOperation);
  void ReleaseAnswers();
  // requests without matching HTTP Digest credentials are answered 401 with a Digest challenge;
  void RequireHttpDigest(bool bRequired);
  // a request whose UsernameToken does not match is refused as cameras do: this HTTP status (400,
  // the default, as ONVIF names it; 401 or 500) with a SOAP 1.2 Sender fault of subcode
  // ter:NotAuthorized, "Sender not Authorized"; 0 refuses it with gSOAP's own
  // wsse:FailedAuthentication fault;
  void RefuseBadTokenWith(int nHttpStatus);
  // the profiles and URIs answered from now on;
  void SetProfiles(const std::vector<tagOnvifProfile>& vecProfiles);
  void SetStreamUri(const std::string& strToken, const std::string& strUri);
  void SetDefaultStreamUri(const std::string& strUri);
  // the next nCount requests of the operation are answered with a fault;
  void FailOperation(const std::string& strOperation, int nCount = 1);
  // the operation is answered with these bytes as the body of an HTTP 200 answer (a whole SOAP
  // envelope, broken or not), and the connection closed; an empty text ends this.
  void AnswerRaw(const std::string& strOperation, const std::string& strEnvelope);
  // the answers to an operation stop half-way: the HTTP header and the first part of the body
  // are sent, then nothing more until ReleaseAnswers (also done by Stop) closes the connection;
  void StallAnswers(const std::string& strOperation);
  // the answers to an operation come a byte at a time: the HTTP header, then nBytes bytes of the
  // body, one every step (each wait shorter than a client's time-out), then nothing more until
  // ReleaseAnswers (also done by Stop) closes the connection;
  void TrickleAnswers(const std::string& strOperation, int nBytes, std::chrono::milliseconds step);
  // How many bytes of trickled answers have left the device.
  std::size_t TrickledBytes() const;

  // The state the services read and write: a copy, and a change made under the device's lock.
  tagOnvifDeviceSettings Settings() const;
  void ChangeSettings(const std::function<void(tagOnvifDeviceSettings&)>& change);

  std::vector<tagOnvifRequest> Requests() const;
  // The operations of the requests, in order.
  std::vector<std::string> Operations() const;
  // How many requests of the operation arrived.
  std::size_t CountOf(const std::string& strOperation) const;
  // Only while no request is being answered.
  void ClearRequests();

  class CImplementation;

 private:
  std::unique_ptr<CImplementation> m_pImplementation;
};

}  // namespace DeviceSim
