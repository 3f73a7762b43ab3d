#pragma once

// The ONVIF operations of the device session and the live stream, over the generated bindings.
// The generated types stay inside OnvifRequests.cpp: callers see plain values, so that only that
// file parses the large generated headers. Each request runs on a prepared context and answers
// SOAP_OK or gSOAP's error; a device that answers HTTP 401 is asked once more with HTTP Digest
// authentication (gSOAP's httpda) and the context's security record's login.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ProfileTokens.h"

struct soap;

namespace Application {

// The service addresses of a GetCapabilities answer; absent when the answer names none.
struct DeviceCapabilities {
  std::optional<std::string> media;
  std::optional<std::string> events;
  std::optional<std::string> imaging;
  std::optional<std::string> ptz;
};

// GetCapabilities of the device service with the category All.
int RequestCapabilities(struct soap* pSoap, const char* pszDeviceUrl,
                        DeviceCapabilities& stCapabilities);

// GetSystemDateAndTime of the device service: the device's UTC time as seconds since the epoch,
// absent when the answer names no UTC time.
int RequestDeviceClock(struct soap* pSoap, const char* pszDeviceUrl, std::optional<std::time_t>& utc);

// GetProfiles of the media service, as the summaries the session keeps.
int RequestProfiles(struct soap* pSoap, const char* pszMediaUrl,
                    std::vector<ProfileSummary>& vecProfiles);

// GetStreamUri of the media service for a profile, RTP unicast over the transport protocol
// ("TCP" or "UDP"). The URI is absent when the answer has none (no MediaUri, or an empty Uri).
int RequestStreamUri(struct soap* pSoap, const char* pszMediaUrl, const char* pszProfileToken,
                     const char* pszProtocol, std::optional<std::string>& uri);

// Reads a whole GetProfiles answer (a SOAP envelope) through the bindings into summaries, as
// RequestProfiles does with what it receives. false when the text is not such an answer.
bool ParseProfilesAnswer(const char* pData, std::size_t length,
                         std::vector<ProfileSummary>& vecProfiles);

// Whether the request failed because the device did not answer (or stopped answering) within the
// context's time-out: such a request is not asked again, so that it costs its time-out once.
bool IsTimeOut(const struct soap* pSoap);

// Whether the request failed without an answer from the device: none within the time-out, or no
// connection at all.
bool IsNoAnswer(const struct soap* pSoap);

// Whether the request's failure is the device refusing the login: HTTP 401, or a SOAP fault whose
// code or subcode is NotAuthorized or FailedAuthentication, or whose reason says "not authorized".
bool IsAuthenticationRefusal(struct soap* pSoap);

// "[OnvifClient] function,line,soap error: N, fault code, fault text\n"; when gSOAP's error is
// the HTTP status of an answer it could not take, "http status: N" in place of "soap error: N".
void LogSoapError(const char* pszFunction, int nLine, struct soap* pSoap);

}  // namespace Application
