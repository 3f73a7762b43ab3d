/*
 * Answers the media calls by translating between the device's stored records and the gSOAP types
 * of the ONVIF schema. The helpers at the top build schema objects from records, and GetProfiles
 * and GetProfile share one of them so that both describe a profile alike. Read handlers copy state
 * into context-owned objects; set handlers check the request first and then write into the record
 * that later reads use. GetProfiles and GetStreamUri work on the device object directly under its
 * mutex, because they also need fields that lie outside the settings; the others go through
 * CLockedSettings.
 */
#include "CMediaService.h"

#include "CVirtualOnvifDeviceImpl.h"
#include "soapH.h"

namespace DeviceSim {

namespace {

// Any word other than the two tested, the empty string included, counts as H264, so a misspelt
// encoding in the settings shows up as H264 and not as an error.
tt__VideoEncoding EncodingOf(const std::string& strEncoding) {
  if (strEncoding == "JPEG") return tt__VideoEncoding::JPEG;
  if (strEncoding == "MPEG4") return tt__VideoEncoding::MPEG4;
  return tt__VideoEncoding::H264;
}

// The object belongs to the gSOAP context and is released with it, so callers just link it into
// the answer.
tt__IntRange* NewRange(struct soap* pSoap, int nMin, int nMax) {
  tt__IntRange* pRange = soap_new_tt__IntRange(pSoap);
  pRange->Min = nMin;
  pRange->Max = nMax;
  return pRange;
}

// Optional parts are separate objects behind pointers. A part that the record lacks keeps its null
// pointer and is left out of the XML, so a client can tell "absent" from "zero".
tt__VideoEncoderConfiguration* NewEncoder(struct soap* pSoap, const std::string& strToken,
                                          const tagOnvifEncoder& stSpec) {
  auto* pEncoder = soap_new_tt__VideoEncoderConfiguration(pSoap);
  pEncoder->token = strToken;
  pEncoder->Name = stSpec.strName;
  pEncoder->UseCount = stSpec.nUseCount;
  pEncoder->Encoding = EncodingOf(stSpec.strEncoding);
  if (stSpec.resolution.has_value()) {
    pEncoder->Resolution = soap_new_tt__VideoResolution(pSoap);
    // The pair holds width first and height second, the same order SetVideoEncoderConfiguration
    // stores.
    pEncoder->Resolution->Width = stSpec.resolution->first;
    pEncoder->Resolution->Height = stSpec.resolution->second;
  }
  pEncoder->Quality = stSpec.fQuality;
  if (stSpec.bRateControl) {
    pEncoder->RateControl = soap_new_tt__VideoRateControl(pSoap);
    pEncoder->RateControl->FrameRateLimit = stSpec.nFrameRateLimit;
    pEncoder->RateControl->EncodingInterval = stSpec.nEncodingInterval;
    pEncoder->RateControl->BitrateLimit = stSpec.nBitrateLimit;
  }
  if (stSpec.h264GovLength.has_value()) {
    pEncoder->H264 = soap_new_tt__H264Configuration(pSoap);
    pEncoder->H264->GovLength = *stSpec.h264GovLength;
    // The H.264 profile is fixed and not read from the record; it agrees with the single profile
    // that the options answer lists.
    pEncoder->H264->H264Profile = tt__H264Profile::Main;
  }
  if (stSpec.bMulticast) {
    pEncoder->Multicast = soap_new_tt__MulticastConfiguration(pSoap);
    pEncoder->Multicast->Address = soap_new_tt__IPAddress(pSoap);
    pEncoder->Multicast->Address->Type = tt__IPType::IPv4;
    // The address is an optional string behind a pointer, so the string itself must be allocated
    // before it can be assigned.
    pEncoder->Multicast->Address->IPv4Address = soap_new_std__string(pSoap);
    *pEncoder->Multicast->Address->IPv4Address = "0.0.0.0";
  }
  pEncoder->SessionTimeout = stSpec.strSessionTimeout;
  return pEncoder;
}

// A profile as GetProfiles and GetProfile name it. Its video encoder configuration is the whole
// one, as cameras give it (rate control, H.264 part, multicast), from the encoder of that token
// where the device has one; the profile's own encoding and resolution stand.
tt__Profile* NewProfile(struct soap* pSoap, const tagOnvifProfile& stSpec,
                        const std::map<std::string, tagOnvifEncoder>& mapEncoders) {
  tt__Profile* pProfile = soap_new_tt__Profile(pSoap);
  pProfile->token = stSpec.strToken;
  pProfile->Name = stSpec.strName;
  // Without a configuration token the profile carries no video source part at all, even if
  // strVideoSourceToken is set.
  if (stSpec.videoSourceConfigurationToken.has_value()) {
    auto* pSource = soap_new_tt__VideoSourceConfiguration(pSoap);
    pSource->token = *stSpec.videoSourceConfigurationToken;
    pSource->Name = pSource->token;
    pSource->SourceToken = stSpec.strVideoSourceToken;
    // The rectangle is present but gets no values here; GetVideoSourceConfigurations is the call
    // that reports the stored position and size.
    pSource->Bounds = soap_new_tt__IntRectangle(pSoap);
    pProfile->VideoSourceConfiguration = pSource;
  }
  if (stSpec.videoEncoderToken.has_value()) {
    // A token that matches no encoder record is not an error: the profile then gets a bare
    // configuration holding just what the lines below set.
    auto it = mapEncoders.find(*stSpec.videoEncoderToken);
    auto* pEncoder = it != mapEncoders.end()
                         ? NewEncoder(pSoap, it->first, it->second)
                         : soap_new_tt__VideoEncoderConfiguration(pSoap);
    // The profile's values replace those from the encoder record. If encoder "enc-1" is named
    // "Main" at 1920 by 1080 and the profile says 640 by 360, the answer shows the name "enc-1"
    // and 640 by 360, while rate control and quality still come from the record.
    pEncoder->token = *stSpec.videoEncoderToken;
    pEncoder->Name = pEncoder->token;
    pEncoder->Encoding = EncodingOf(stSpec.strEncoding);
    // Cleared first so that a profile without a resolution does not show the encoder's one. The
    // dropped object still belongs to the context and is freed with it.
    pEncoder->Resolution = nullptr;
    if (stSpec.bResolution) {
      pEncoder->Resolution = soap_new_tt__VideoResolution(pSoap);
      pEncoder->Resolution->Width = stSpec.nWidth;
      pEncoder->Resolution->Height = stSpec.nHeight;
    }
    // Covers both the bare configuration and a record with an empty timeout; the text is an ISO
    // 8601 duration of sixty seconds.
    if (pEncoder->SessionTimeout.empty()) pEncoder->SessionTimeout = "PT60S";
    pProfile->VideoEncoderConfiguration = pEncoder;
  }
  if (stSpec.audioSourceToken.has_value()) {
    auto* pSource = soap_new_tt__AudioSourceConfiguration(pSoap);
    // The configuration needs a token distinct from that of the source it points to, so it is
    // derived: source "a0" gives configuration "asc-a0" with SourceToken "a0".
    pSource->token = "asc-" + *stSpec.audioSourceToken;
    pSource->Name = pSource->token;
    pSource->SourceToken = *stSpec.audioSourceToken;
    pProfile->AudioSourceConfiguration = pSource;
  }
  if (stSpec.audioEncoderToken.has_value()) {
    auto* pEncoder = soap_new_tt__AudioEncoderConfiguration(pSoap);
    pEncoder->token = *stSpec.audioEncoderToken;
    pEncoder->Name = pEncoder->token;
    pEncoder->SessionTimeout = "PT60S";
    pProfile->AudioEncoderConfiguration = pEncoder;
  }
  if (stSpec.ptzConfigurationToken.has_value()) {
    auto* pPtz = soap_new_tt__PTZConfiguration(pSoap);
    pPtz->token = *stSpec.ptzConfigurationToken;
    pPtz->Name = pPtz->token;
    // The same node token is given for every profile that has a PTZ configuration.
    pPtz->NodeToken = "ptz-node-0";
    pProfile->PTZConfiguration = pPtz;
  }
  return pProfile;
}

}  // namespace

int CMediaService::GetProfiles(_trt__GetProfiles* pRequest, _trt__GetProfilesResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CVirtualOnvifDevice::CImplementation& device = *Current(soap).pDevice;
  // Held to the end of the method, so the countdown and the walk over the profiles see one
  // unchanged state.
  std::lock_guard<std::mutex> guard(device.m_lock);
  // Counts down one failure per call: set to 2, the first two calls get a receiver fault and the
  // third gets the profiles. The fault is of the receiver kind because the request itself is not
  // to blame.
  if (device.m_nFailGetProfiles > 0) {
    --device.m_nFailGetProfiles;
    return soap_receiver_fault(soap, "The profiles are not ready", nullptr);
  }
  for (const tagOnvifProfile& stSpec : device.m_stSettings.vecProfiles) {
    stAnswer.Profiles.push_back(NewProfile(soap, stSpec, device.m_stSettings.mapEncoders));
  }
  return SOAP_OK;
}

int CMediaService::GetProfile(_trt__GetProfile* pRequest, _trt__GetProfileResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  // Stops at the first profile with the token, so of two profiles that share a token only the
  // earlier one can be fetched this way.
  for (const tagOnvifProfile& stSpec : settings->vecProfiles) {
    if (stSpec.strToken == pRequest->ProfileToken) {
      stAnswer.Profile = NewProfile(soap, stSpec, settings->mapEncoders);
      return SOAP_OK;
    }
  }
  return soap_sender_fault(soap, "No such profile", nullptr);
}

int CMediaService::GetStreamUri(_trt__GetStreamUri* pRequest,
                                _trt__GetStreamUriResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CurrentRequest& current = Current(soap);
  CVirtualOnvifDevice::CImplementation& device = *current.pDevice;
  // Stays empty when the request has no stream setup or no transport, since both are optional
  // pointers.
  std::string strProtocol;
  if (pRequest->StreamSetup != nullptr && pRequest->StreamSetup->Transport != nullptr) {
    strProtocol = soap_tt__TransportProtocol2s(soap, pRequest->StreamSetup->Transport->Protocol);
  }
  std::lock_guard<std::mutex> guard(device.m_lock);
  // Recorded before the checks below, so the request record shows the profile and protocol asked
  // for even when the call ends in a fault. The write happens under the device's lock.
  current.pRequest->strProfileToken = pRequest->ProfileToken;
  current.pRequest->strStreamProtocol = strProtocol;
  // An empty refused protocol means that nothing is refused; without the first test, a request
  // that names no transport would match it. This check comes before the profile check, so a
  // refused transport hides an unknown profile.
  if (!device.m_strRefusedProtocol.empty() && strProtocol == device.m_strRefusedProtocol) {
    return soap_receiver_fault(soap, "This transport is not offered", nullptr);
  }
  bool bKnown = false;
  for (const tagOnvifProfile& stSpec : device.m_stSettings.vecProfiles) {
    bKnown = bKnown || stSpec.strToken == pRequest->ProfileToken;
  }
  if (!bKnown) return soap_sender_fault(soap, "No such profile", nullptr);
  // A URI stored for this profile wins, and otherwise the device's common URI is given. The lookup
  // uses find so that asking does not add an entry to the map.
  auto it = device.m_stSettings.mapStreamUris.find(pRequest->ProfileToken);
  stAnswer.MediaUri = soap_new_tt__MediaUri(soap);
  stAnswer.MediaUri->Uri =
      it != device.m_stSettings.mapStreamUris.end() ? it->second : device.m_stSettings.strStreamUri;
  stAnswer.MediaUri->Timeout = "PT60S";
  return SOAP_OK;
}

int CMediaService::GetVideoEncoderConfiguration(
    _trt__GetVideoEncoderConfiguration* pRequest,
    _trt__GetVideoEncoderConfigurationResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  auto it = settings->mapEncoders.find(pRequest->ConfigurationToken);
  if (it == settings->mapEncoders.end()) {
    return soap_sender_fault(soap, "No such video encoder configuration", nullptr);
  }
  // Name and resolution here are the encoder record's own, and so can differ from those a profile
  // shows for the same token.
  stAnswer.Configuration = NewEncoder(soap, it->first, it->second);
  return SOAP_OK;
}

int CMediaService::SetVideoEncoderConfiguration(
    _trt__SetVideoEncoderConfiguration* pRequest, _trt__SetVideoEncoderConfigurationResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const tt__VideoEncoderConfiguration* pNew = pRequest->Configuration;
  // A request without a configuration is mapped to end(), so it gets the same fault as an unknown
  // token and pNew is not null beyond the next check.
  auto it = pNew != nullptr ? settings->mapEncoders.find(pNew->token) : settings->mapEncoders.end();
  if (it == settings->mapEncoders.end()) {
    return soap_sender_fault(soap, "No such video encoder configuration", nullptr);
  }
  // As cameras do, a rate control outside the options (EncodingIntervalRange 1 to 1) is refused
  // and changes nothing.
  if (pNew->RateControl != nullptr && pNew->RateControl->EncodingInterval != 1) {
    return soap_sender_fault(soap, "The encoding interval is outside the options' range", nullptr);
  }
  // Writing starts only here, after the last check, so a refused request leaves the record whole.
  // Name, encoding and quality are then always replaced, while resolution, rate control and the
  // H.264 part change only if the request has them.
  tagOnvifEncoder& stSpec = it->second;
  stSpec.strName = pNew->Name;
  // Stored as the schema's word, which is the form EncodingOf compares against when the record is
  // read back.
  stSpec.strEncoding = soap_tt__VideoEncoding2s(soap, pNew->Encoding);
  if (pNew->Resolution != nullptr) {
    stSpec.resolution = std::pair<int, int>{pNew->Resolution->Width, pNew->Resolution->Height};
  }
  stSpec.fQuality = pNew->Quality;
  if (pNew->RateControl != nullptr) {
    // Turns the part on for a record that had none, so later reads include it; a request without
    // rate control does not turn it off.
    stSpec.bRateControl = true;
    stSpec.nFrameRateLimit = pNew->RateControl->FrameRateLimit;
    stSpec.nEncodingInterval = pNew->RateControl->EncodingInterval;
    stSpec.nBitrateLimit = pNew->RateControl->BitrateLimit;
  }
  if (pNew->H264 != nullptr) stSpec.h264GovLength = pNew->H264->GovLength;
  return SOAP_OK;
}

int CMediaService::GetVideoEncoderConfigurationOptions(
    _trt__GetVideoEncoderConfigurationOptions* pRequest,
    _trt__GetVideoEncoderConfigurationOptionsResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  // Remains null when the request names no configuration; the answer then has the general ranges
  // and an empty resolution list. A token that is given must exist, or the call faults.
  const tagOnvifEncoder* pSpec = nullptr;
  if (pRequest->ConfigurationToken != nullptr) {
    auto it = settings->mapEncoders.find(*pRequest->ConfigurationToken);
    if (it == settings->mapEncoders.end()) {
      return soap_sender_fault(soap, "No such video encoder configuration", nullptr);
    }
    pSpec = &it->second;
  }
  auto* pOptions = soap_new_tt__VideoEncoderConfigurationOptions(soap);
  pOptions->QualityRange = NewRange(soap, 1, 10);
  pOptions->H264 = soap_new_tt__H264Options(soap);
  if (pSpec != nullptr) {
    // Resolutions are the one part of these options that differs between encoders; the ranges
    // below are constants.
    for (const auto& [nWidth, nHeight] : pSpec->vecResolutionsAvailable) {
      auto* pSize = soap_new_tt__VideoResolution(soap);
      pSize->Width = nWidth;
      pSize->Height = nHeight;
      pOptions->H264->ResolutionsAvailable.push_back(pSize);
    }
  }
  pOptions->H264->GovLengthRange = NewRange(soap, 1, 300);
  pOptions->H264->FrameRateRange = NewRange(soap, 1, 30);
  // Must agree with the check in SetVideoEncoderConfiguration, which refuses any interval other
  // than 1; widen both together.
  pOptions->H264->EncodingIntervalRange = NewRange(soap, 1, 1);
  pOptions->H264->H264ProfilesSupported.push_back(tt__H264Profile::Main);
  stAnswer.Options = pOptions;
  return SOAP_OK;
}

// The video sources that the video source configurations name, each once, in their order.
int CMediaService::GetVideoSources(_trt__GetVideoSources* pRequest,
                                   _trt__GetVideoSourcesResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  for (const tagOnvifVideoSourceConfiguration& stSpec : settings->vecVideoSources) {
    bool bListed = false;
    // The answer built so far serves as the list of sources already seen. With configurations for
    // "s0", "s0" and "s1", it ends as "s0", "s1", and "s0" takes its size from the first
    // configuration that names it.
    for (const tt__VideoSource* pListed : stAnswer.VideoSources) {
      bListed = bListed || pListed->token == stSpec.strSourceToken;
    }
    if (bListed) continue;
    tt__VideoSource* pSource = soap_new_tt__VideoSource(soap);
    pSource->token = stSpec.strSourceToken;
    pSource->Framerate = 25.0f;
    pSource->Resolution = soap_new_tt__VideoResolution(soap);
    // The source's resolution is the width and height of the configuration's bounds, so changing
    // those bounds through SetVideoSourceConfiguration can change it too.
    pSource->Resolution->Width = stSpec.nWidth;
    pSource->Resolution->Height = stSpec.nHeight;
    stAnswer.VideoSources.push_back(pSource);
  }
  return SOAP_OK;
}

int CMediaService::GetVideoSourceConfigurations(
    _trt__GetVideoSourceConfigurations* pRequest,
    _trt__GetVideoSourceConfigurationsResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  // One entry per stored configuration, with no merging, so several entries may name the same
  // source.
  for (const tagOnvifVideoSourceConfiguration& stSpec : settings->vecVideoSources) {
    auto* pSource = soap_new_tt__VideoSourceConfiguration(soap);
    pSource->token = stSpec.strToken;
    pSource->Name = stSpec.strName;
    pSource->UseCount = stSpec.nUseCount;
    pSource->SourceToken = stSpec.strSourceToken;
    pSource->Bounds = soap_new_tt__IntRectangle(soap);
    pSource->Bounds->x = stSpec.nX;
    pSource->Bounds->y = stSpec.nY;
    pSource->Bounds->width = stSpec.nWidth;
    pSource->Bounds->height = stSpec.nHeight;
    stAnswer.Configurations.push_back(pSource);
  }
  return SOAP_OK;
}

int CMediaService::SetVideoSourceConfiguration(_trt__SetVideoSourceConfiguration* pRequest,
                                               _trt__SetVideoSourceConfigurationResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const tt__VideoSourceConfiguration* pNew = pRequest->Configuration;
  for (tagOnvifVideoSourceConfiguration& stSpec : settings->vecVideoSources) {
    // A request without a configuration skips every record and so ends in the fault after the
    // loop, like an unknown token.
    if (pNew == nullptr || stSpec.strToken != pNew->token) continue;
    stSpec.strName = pNew->Name;
    stSpec.nUseCount = pNew->UseCount;
    // GetVideoSources derives its list from this field, so a new value here can add a source to
    // that list or drop one. The source token kept in the profiles is not changed.
    stSpec.strSourceToken = pNew->SourceToken;
    // Bounds are optional in the request; left out, the stored rectangle stays.
    if (pNew->Bounds != nullptr) {
      stSpec.nX = pNew->Bounds->x;
      stSpec.nY = pNew->Bounds->y;
      stSpec.nWidth = pNew->Bounds->width;
      stSpec.nHeight = pNew->Bounds->height;
    }
    return SOAP_OK;
  }
  return soap_sender_fault(soap, "No such video source configuration", nullptr);
}

}  // namespace DeviceSim
