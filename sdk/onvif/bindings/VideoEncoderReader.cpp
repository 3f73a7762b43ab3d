// The reader of tt:VideoEncoderConfiguration, which serves every reply that holds one (the media
// profiles of a login, the encoder reads of the configuration). It is the library's own, kept
// through every regeneration: the build renames the generated one (GenerateOnvifBindings.cmake,
// checked), and this one takes its name. Compiled inside OnvifBindingsSupport.cpp, whose unit
// already parses the generated headers.
//
// It reads what the generated reader reads (the attributes token and GuaranteedFrameRate, the
// children Name, UseCount, Encoding, Resolution, Quality, RateControl, MPEG4, H264, Multicast and
// SessionTimeout in any order), with one change: cameras put vendor content and broken values
// behind the part that matters, so once Name, UseCount, Encoding, Resolution, Quality and
// RateControl have all been read, anything that would be skipped or fail the reply (an unknown
// or repeated child, a child that cannot be read) ends the element instead: the line
// "[OnvifClient] soapC soap_in_tt__VideoEncoderConfiguration <line> <error>." is logged, the rest
// of the element is passed over up to its end tag and what was read is returned. Before those six,
// an error fails the reply as usual. Under strict parsing the check for the required children at
// the end is the generated one.

#include <atomic>

namespace {

std::atomic<OnvifReaderLog> g_pfnReaderLog{nullptr};

// Passes over the rest of an element opened at nLevel (the level its start tag gave the context),
// whatever child was being read when it stopped, and its end tag. SOAP_OK or gSOAP's error.
int SkipToEndOf(struct soap* soap, short nLevel) {
  soap->error = SOAP_OK;
  // A child start tag that was read but not entered: an empty one is already whole.
  if (soap->peeked && !soap->body) soap->peeked = 0;
  while (soap->level >= nLevel) {
    if (soap_element_end_in(soap, nullptr)) return soap->error;
  }
  return SOAP_OK;
}

}  // namespace

void SetOnvifReaderLog(OnvifReaderLog pfnLog) { g_pfnReaderLog = pfnLog; }

SOAP_FMAC3 tt__VideoEncoderConfiguration* SOAP_FMAC4 soap_in_tt__VideoEncoderConfiguration(
    struct soap* soap, const char* tag, tt__VideoEncoderConfiguration* a, const char* type) {
  (void)type;
  if (soap_element_begin_in(soap, tag, 0, nullptr)) return nullptr;
  const short nLevel = soap->level;
  a = static_cast<tt__VideoEncoderConfiguration*>(
      soap_id_enter(soap, soap->id, a, SOAP_TYPE_tt__VideoEncoderConfiguration,
                    sizeof(tt__VideoEncoderConfiguration), soap->type, soap->arrayType,
                    soap_instantiate, soap_fbase));
  if (a == nullptr) return nullptr;
  if (soap->alloced && soap->alloced != SOAP_TYPE_tt__VideoEncoderConfiguration) {
    soap_revert(soap);
    *soap->id = '\0';
    return static_cast<tt__VideoEncoderConfiguration*>(a->soap_in(soap, tag, type));
  }
  if (soap->alloced) a->soap_default(soap);
  if (const char* pszGuaranteed = soap_attr_value(soap, "GuaranteedFrameRate", 5, 0)) {
    a->GuaranteedFrameRate = static_cast<bool*>(soap_malloc(soap, sizeof(bool)));
    if (a->GuaranteedFrameRate == nullptr) return nullptr;
    if (soap_s2bool(soap, pszGuaranteed, a->GuaranteedFrameRate)) return nullptr;
  } else if (soap->error) {
    return nullptr;
  }
  if (soap_s2tt__ReferenceToken(soap, soap_attr_value(soap, "token", 1, 1), &a->token)) {
    return nullptr;
  }
  bool bName = false, bUseCount = false, bEncoding = false, bResolution = false, bQuality = false,
       bRateControl = false, bMpeg4 = false, bH264 = false, bMulticast = false,
       bSessionTimeout = false;
  if (soap->body && *soap->href != '#') {
    bool bEnded = false;
    for (;;) {
      soap->error = SOAP_TAG_MISMATCH;
      if (!bName && (soap->error == SOAP_TAG_MISMATCH || soap->error == SOAP_NO_TAG) &&
          soap_in_tt__Name(soap, "tt:Name", &a->Name, "tt:Name")) {
        bName = true;
        continue;
      }
      if (!bUseCount && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_int(soap, "tt:UseCount", &a->UseCount, "xsd:int")) {
        bUseCount = true;
        continue;
      }
      if (!bEncoding && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_tt__VideoEncoding(soap, "tt:Encoding", &a->Encoding, "tt:VideoEncoding")) {
        bEncoding = true;
        continue;
      }
      if (!bResolution && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_PointerTott__VideoResolution(soap, "tt:Resolution", &a->Resolution,
                                               "tt:VideoResolution")) {
        bResolution = true;
        continue;
      }
      if (!bQuality && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_float(soap, "tt:Quality", &a->Quality, "xsd:float")) {
        bQuality = true;
        continue;
      }
      if (!bRateControl && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_PointerTott__VideoRateControl(soap, "tt:RateControl", &a->RateControl,
                                                "tt:VideoRateControl")) {
        bRateControl = true;
        continue;
      }
      if (!bMpeg4 && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_PointerTott__Mpeg4Configuration(soap, "tt:MPEG4", &a->MPEG4,
                                                  "tt:Mpeg4Configuration")) {
        bMpeg4 = true;
        continue;
      }
      if (!bH264 && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_PointerTott__H264Configuration(soap, "tt:H264", &a->H264,
                                                 "tt:H264Configuration")) {
        bH264 = true;
        continue;
      }
      if (!bMulticast && soap->error == SOAP_TAG_MISMATCH &&
          soap_in_PointerTott__MulticastConfiguration(soap, "tt:Multicast", &a->Multicast,
                                                      "tt:MulticastConfiguration")) {
        bMulticast = true;
        continue;
      }
      if (!bSessionTimeout && (soap->error == SOAP_TAG_MISMATCH || soap->error == SOAP_NO_TAG) &&
          soap_in_xsd__duration(soap, "tt:SessionTimeout", &a->SessionTimeout, "xsd:duration")) {
        bSessionTimeout = true;
        continue;
      }
      if (soap->error == SOAP_NO_TAG) break;
      const bool bSixRead = bName && bUseCount && bEncoding && bResolution && bQuality &&
                            bRateControl;
      if (soap->error == SOAP_TAG_MISMATCH && !bSixRead) soap->error = soap_ignore_element(soap);
      if (soap->error == SOAP_NO_TAG) break;
      if (soap->error) {
        if (!bSixRead) return nullptr;
        if (OnvifReaderLog pfnLog = g_pfnReaderLog.load()) {
          pfnLog("soapC", "soap_in_tt__VideoEncoderConfiguration", __LINE__,
                 static_cast<unsigned>(soap->error));
        }
        if (SkipToEndOf(soap, nLevel) != SOAP_OK) return nullptr;
        bEnded = true;
        break;
      }
    }
    if (!bEnded && soap_element_end_in(soap, tag)) return nullptr;
    if ((soap->mode & SOAP_XML_STRICT) &&
        (!bName || !bUseCount || !bEncoding || a->Resolution == nullptr || !bQuality ||
         a->Multicast == nullptr || !bSessionTimeout)) {
      soap->error = SOAP_OCCURS;
      return nullptr;
    }
  } else if ((soap->mode & SOAP_XML_STRICT) && *soap->href != '#') {
    soap->error = SOAP_OCCURS;
    return nullptr;
  } else {
    a = static_cast<tt__VideoEncoderConfiguration*>(soap_id_forward(
        soap, soap->href, a, 0, SOAP_TYPE_tt__VideoEncoderConfiguration,
        SOAP_TYPE_tt__VideoEncoderConfiguration, sizeof(tt__VideoEncoderConfiguration), 0,
        soap_finsert, soap_fbase));
    if (soap->body && soap_element_end_in(soap, tag)) return nullptr;
  }
  return a;
}
