/*
 * Sends ONVIF device and media requests through gSOAP proxies and turns the answers into plain
 * values, so callers keep nothing that points into a SOAP context. A request function builds its
 * message on the stack, hands the proxy call to CallWithHttpDigest as a lambda, and copies the
 * wanted fields out only when that returns SOAP_OK. The captured-answer parser shares the profile
 * conversion with the live request. The functions at the end read the error state left in the same
 * context, so they must be called before another request or a cleanup overwrites it.
 */
#include "OnvifRequests.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "CContextPlugin.h"
#include "HttpDigestRetry.h"
#include "OnvifHeaderRecord.h"
#include "OnvifLog.h"
#include "soapDeviceBindingProxy.h"
#include "soapH.h"
#include "soapMediaBindingProxy.h"

namespace SoapStack {

// Allocates the header in the context's managed memory, so soap_destroy releases it. When the
// allocation fails, the context keeps the header it had.
int AttachHeaderRecord(struct soap* pSoap, const OnvifHeaderRecord* pRecord) {
  SOAP_ENV__Header* pHeader = soap_new_SOAP_ENV__Header(pSoap);
  if (pHeader == nullptr) return SOAP_EOM;
  // Stores only the pointer, so the record must outlive each use of this header. The cast is there
  // because the generated field is not const.
  pHeader->wsse__KestoHeader = const_cast<OnvifHeaderRecord*>(pRecord);
  pSoap->header = pHeader;
  return SOAP_OK;
}

}  // namespace SoapStack

namespace Application {

namespace {

using SoapStack::CallWithHttpDigest;

// Takes the common base type, so audio encoder and PTZ configurations share one null check. A
// configuration that is present with an empty token still gives a value.
std::optional<std::string> Token(const tt__ConfigurationEntity* pConfiguration) {
  if (pConfiguration == nullptr) return std::nullopt;
  return pConfiguration->token;
}

ProfileSummary Summarize(const tt__Profile& stProfile) {
  ProfileSummary stSummary;
  stSummary.strToken = stProfile.token;
  if (const tt__VideoSourceConfiguration* pSource = stProfile.VideoSourceConfiguration) {
    stSummary.videoSourceConfigurationToken = pSource->token;
    stSummary.videoSourceToken = pSource->SourceToken;
  }
  if (const tt__AudioSourceConfiguration* pSource = stProfile.AudioSourceConfiguration) {
    stSummary.audioSourceToken = pSource->SourceToken;
  }
  if (const tt__VideoEncoderConfiguration* pEncoder = stProfile.VideoEncoderConfiguration) {
    stSummary.videoEncoderToken = pEncoder->token;
    stSummary.bH264 = pEncoder->Encoding == tt__VideoEncoding::H264;
    if (pEncoder->Resolution != nullptr) {
      // Both sides are widened before multiplying, since 65536 x 65536 = 4294967296 does not fit a
      // 32-bit int. Without a resolution the area stays absent rather than 0.
      stSummary.area = static_cast<long long>(pEncoder->Resolution->Width) *
                       static_cast<long long>(pEncoder->Resolution->Height);
    }
  }
  stSummary.audioEncoderToken = Token(stProfile.AudioEncoderConfiguration);
  stSummary.ptzConfigurationToken = Token(stProfile.PTZConfiguration);
  return stSummary;
}

void Summarize(const _trt__GetProfilesResponse& stAnswer,
               std::vector<ProfileSummary>& vecProfiles) {
  // Replaces the caller's list instead of adding to it. Null entries are skipped, so an index in
  // the list may be lower than the profile's place in the answer.
  vecProfiles.clear();
  for (const tt__Profile* pProfile : stAnswer.Profiles) {
    if (pProfile != nullptr) vecProfiles.push_back(Summarize(*pProfile));
  }
}

}  // namespace

int RequestCapabilities(struct soap* pSoap, const char* pszDeviceUrl,
                        DeviceCapabilities& stCapabilities) {
  DeviceBindingProxy proxy(pSoap);
  _tds__GetCapabilities stRequest;
  stRequest.Category.push_back(tt__CapabilityCategory::All);
  _tds__GetCapabilitiesResponse stAnswer;
  int nError = CallWithHttpDigest(
      pSoap, [&] { return proxy.GetCapabilities(pszDeviceUrl, nullptr, &stRequest, stAnswer); });
  if (nError != SOAP_OK) return nError;
  // Reached only on success: a failed request leaves the caller's earlier addresses alone, while a
  // successful one drops those the new answer no longer names.
  stCapabilities = DeviceCapabilities{};
  if (const tt__Capabilities* pCapabilities = stAnswer.Capabilities) {
    if (pCapabilities->Media != nullptr) stCapabilities.media = pCapabilities->Media->XAddr;
    if (pCapabilities->Events != nullptr) stCapabilities.events = pCapabilities->Events->XAddr;
    if (pCapabilities->Imaging != nullptr) stCapabilities.imaging = pCapabilities->Imaging->XAddr;
    if (pCapabilities->PTZ != nullptr) stCapabilities.ptz = pCapabilities->PTZ->XAddr;
  }
  return SOAP_OK;
}

int RequestDeviceClock(struct soap* pSoap, const char* pszDeviceUrl, std::optional<std::time_t>& utc) {
  DeviceBindingProxy proxy(pSoap);
  _tds__GetSystemDateAndTime stRequest;
  _tds__GetSystemDateAndTimeResponse stAnswer;
  int nError = CallWithHttpDigest(pSoap, [&] {
    return proxy.GetSystemDateAndTime(pszDeviceUrl, nullptr, &stRequest, stAnswer);
  });
  // Cleared before the error check, so a failed request never leaves an older time behind. SOAP_OK
  // with an empty value means the device answered without a usable UTC time.
  utc.reset();
  if (nError != SOAP_OK) return nError;
  const tt__SystemDateTime* pClock = stAnswer.SystemDateAndTime;
  const tt__DateTime* pUtc = pClock != nullptr ? pClock->UTCDateTime : nullptr;
  if (pUtc == nullptr || pUtc->Date == nullptr || pUtc->Time == nullptr) return SOAP_OK;
  std::tm stCalendar{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes tm_year 124 and tm_mon
  // 2.
  stCalendar.tm_year = pUtc->Date->Year - 1900;
  stCalendar.tm_mon = pUtc->Date->Month - 1;
  stCalendar.tm_mday = pUtc->Date->Day;
  stCalendar.tm_hour = pUtc->Time->Hour;
  stCalendar.tm_min = pUtc->Time->Minute;
  stCalendar.tm_sec = pUtc->Time->Second;
  // A date no calendar has is no clock to go by.
  const std::tm stAsked = stCalendar;
  // timegm rewrites impossible fields instead of failing: 31 April comes back as 1 May, so tm_mday
  // 1 differs from the 31 asked for. Seconds need no comparison of their own, because 75 seconds
  // carries into tm_min. The copy must be taken before this call.
  const std::time_t tUtc = timegm(&stCalendar);
  if (tUtc == static_cast<std::time_t>(-1) || stCalendar.tm_mday != stAsked.tm_mday ||
      stCalendar.tm_mon != stAsked.tm_mon || stCalendar.tm_hour != stAsked.tm_hour ||
      stCalendar.tm_min != stAsked.tm_min) {
    return SOAP_OK;
  }
  utc = tUtc;
  return SOAP_OK;
}

int RequestProfiles(struct soap* pSoap, const char* pszMediaUrl,
                    std::vector<ProfileSummary>& vecProfiles) {
  MediaBindingProxy proxy(pSoap);
  _trt__GetProfiles stRequest;
  _trt__GetProfilesResponse stAnswer;
  int nError = CallWithHttpDigest(
      pSoap, [&] { return proxy.GetProfiles(pszMediaUrl, nullptr, &stRequest, stAnswer); });
  if (nError != SOAP_OK) return nError;
  Summarize(stAnswer, vecProfiles);
  return SOAP_OK;
}

int RequestStreamUri(struct soap* pSoap, const char* pszMediaUrl, const char* pszProfileToken,
                     const char* pszProtocol, std::optional<std::string>& uri) {
  MediaBindingProxy proxy(pSoap);
  tt__Transport stTransport;
  // The comparison is exact and case-sensitive; any text other than "UDP" selects TCP.
  stTransport.Protocol =
      std::string(pszProtocol) == "UDP" ? tt__TransportProtocol::UDP : tt__TransportProtocol::TCP;
  tt__StreamSetup stSetup;
  stSetup.Stream = tt__StreamType::RTP_Unicast;
  // The request holds pointers to these stack objects, so they must stay in scope until the call,
  // including a repeated one, has finished.
  stSetup.Transport = &stTransport;
  _trt__GetStreamUri stRequest;
  stRequest.StreamSetup = &stSetup;
  stRequest.ProfileToken = pszProfileToken != nullptr ? pszProfileToken : "";
  _trt__GetStreamUriResponse stAnswer;
  int nError = CallWithHttpDigest(
      pSoap, [&] { return proxy.GetStreamUri(pszMediaUrl, nullptr, &stRequest, stAnswer); });
  uri.reset();
  if (nError != SOAP_OK) return nError;
  if (stAnswer.MediaUri != nullptr && !stAnswer.MediaUri->Uri.empty()) {
    uri = stAnswer.MediaUri->Uri;
  }
  return SOAP_OK;
}

bool ParseProfilesAnswer(const char* pData, std::size_t length,
                         std::vector<ProfileSummary>& vecProfiles) {
  struct soap* pSoap = soap_new1(SOAP_C_UTFSTRING);
  if (pSoap == nullptr) return false;
  std::istringstream stream(std::string(pData, length));
  // The context reads from this stream instead of a socket, so the stream must live until parsing
  // ends.
  pSoap->is = &stream;
  _trt__GetProfilesResponse stAnswer;
  // The steps follow the envelope's nesting and stop at the first failure. The closing steps count
  // too: text cut off after the profiles gives false even though the response element was read.
  bool bRead = soap_begin_recv(pSoap) == SOAP_OK && soap_envelope_begin_in(pSoap) == SOAP_OK &&
               soap_recv_header(pSoap) == SOAP_OK && soap_body_begin_in(pSoap) == SOAP_OK &&
               soap_get__trt__GetProfilesResponse(pSoap, &stAnswer, "trt:GetProfilesResponse",
                                                  nullptr) != nullptr &&
               soap_body_end_in(pSoap) == SOAP_OK && soap_envelope_end_in(pSoap) == SOAP_OK &&
               soap_end_recv(pSoap) == SOAP_OK;
  // Must run before the cleanup below, which frees the profiles the answer points to. On failure
  // the caller's list is unchanged.
  if (bRead) Summarize(stAnswer, vecProfiles);
  // Managed C++ objects go first, then the context's other data, then the context itself, which
  // both earlier calls still need.
  soap_destroy(pSoap);
  soap_end(pSoap);
  soap_free(pSoap);
  return bRead;
}

namespace {

// gSOAP reports an HTTP answer it could not take as that answer's status (100 to 599); its own
// error numbers lie outside that range.
bool IsHttpStatus(int nError) { return nError >= 100 && nError < 600; }

// The local name of a qualified name ("ter:NotAuthorized" gives "NotAuthorized").
std::string LocalPart(const char* pszName) {
  if (pszName == nullptr) return {};
  const char* pszColon = std::strrchr(pszName, ':');
  return pszColon != nullptr ? pszColon + 1 : pszName;
}

bool ContainsNoCase(const char* pszText, const char* pszPart) {
  if (pszText == nullptr) return false;
  std::string strText(pszText);
  std::string strPart(pszPart);
  auto lower = [](std::string& str) {
    // The cast to unsigned char matters for UTF-8 text: std::tolower is undefined for negative
    // values other than EOF.
    for (char& c : str) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  lower(strText);
  lower(strPart);
  return strText.find(strPart) != std::string::npos;
}

}  // namespace

bool IsTimeOut(const struct soap* pSoap) {
  if (pSoap == nullptr || pSoap->error == SOAP_OK) return false;
  // An answer cut at its deadline may come out as the HTTP status of its header.
  const SoapStack::CContextPlugin* pPlugin =
      SoapStack::CContextPlugin::Of(const_cast<struct soap*>(pSoap));
  if (pPlugin != nullptr && pPlugin->AnswerTimedOut()) return true;
  // gSOAP ends a receive or send that timed out with the end of input and no system error.
  return pSoap->error == SOAP_EOF && pSoap->errnum == 0;
}

bool IsNoAnswer(const struct soap* pSoap) {
  // IsTimeOut is not redundant here: a deadline noticed by the plugin may leave an HTTP status in
  // the error field, which neither comparison below would match.
  return IsTimeOut(pSoap) ||
         (pSoap != nullptr && (pSoap->error == SOAP_EOF || pSoap->error == SOAP_TCP_ERROR));
}

bool IsAuthenticationRefusal(struct soap* pSoap) {
  if (pSoap == nullptr) return false;
  // HTTP 401 even after the HTTP Digest retry: the login itself was refused.
  if (pSoap->error == 401) return true;
  // Other errors, such as a lost connection, carry no fault from the device to examine.
  if (pSoap->error != SOAP_FAULT && pSoap->error != SOAP_CLI_FAULT) return false;
  // A SOAP fault (cameras send it with HTTP 400 or 500): ter:NotAuthorized or the WS-Security
  // wsse:FailedAuthentication, in the subcode or as the code, or a reason that says so.
  for (const char* pszName : {soap_fault_subcode(pSoap), *soap_faultcode(pSoap)}) {
    const std::string strName = LocalPart(pszName);
    if (strName == "NotAuthorized" || strName == "FailedAuthentication") return true;
  }
  // Last resort for devices that explain the refusal only in words; "Sender Not Authorized"
  // matches because case is ignored.
  const char* pszText = *soap_faultstring(pSoap);
  return ContainsNoCase(pszText, "not authorized") || ContainsNoCase(pszText, "not authorised");
}

void LogSoapError(const char* pszFunction, int nLine, struct soap* pSoap) {
  const char* pszCode = *soap_faultcode(pSoap);
  const char* pszText = *soap_faultstring(pSoap);
  // Both formats take the same arguments in the same order, so they must change together. Null
  // fault texts are replaced because %s needs a valid string.
  OnvifLog(IsHttpStatus(pSoap->error) ? "[OnvifClient] %s,%d,http status: %d, %s, %s\n"
                                      : "[OnvifClient] %s,%d,soap error: %d, %s, %s\n",
           pszFunction, nLine, pSoap->error, pszCode != nullptr ? pszCode : "",
           pszText != nullptr ? pszText : "");
}

}  // namespace Application
