/*
 * Answers the imaging calls from a map of per-source records keyed by video source token. Each
 * handler first lets BeginRequest end the call, then opens the settings, finds the source and
 * either builds an answer from its record or writes to it. Values that SetImagingSettings stores
 * are the ones GetImagingSettings later returns, while the ranges from GetOptions come from
 * separate fields. Answer objects are allocated in the gSOAP context, which frees them, so no
 * handler deletes them.
 */
#include "CImagingService.h"

#include "CVirtualOnvifDeviceImpl.h"
#include "soapH.h"

namespace DeviceSim {

namespace {

// A null result leaves the optional element out of the answer, which tells the client that the
// source has no such range.
tt__FloatRange* NewRange(struct soap* pSoap, const std::optional<tagFloatRange>& range) {
  if (!range.has_value()) return nullptr;
  tt__FloatRange* pRange = soap_new_tt__FloatRange(pSoap);
  pRange->Min = range->fMin;
  pRange->Max = range->fMax;
  return pRange;
}

// The schema's optional numbers are pointers, so a present value needs its own memory that
// outlives this call; a local float would be gone before the answer is serialized. Zero is a
// present value and is sent.
float* NewValue(struct soap* pSoap, const std::optional<float>& value) {
  if (!value.has_value()) return nullptr;
  float* pValue = static_cast<float*>(soap_malloc(pSoap, sizeof(float)));
  *pValue = *value;
  return pValue;
}

}  // namespace

int CImagingService::GetOptions(_timg__GetOptions* pRequest, _timg__GetOptionsResponse& stAnswer) {
  // A nonzero result ends the call at once and becomes the handler's own result, before any state
  // is touched.
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  auto it = settings->mapImaging.find(pRequest->VideoSourceToken);
  if (it == settings->mapImaging.end()) return soap_sender_fault(soap, "No such video source", nullptr);
  const tagOnvifImaging& stSpec = it->second;
  // A source can be known and yet have no options; the response element is then named by hand for
  // AnswerWithoutContent, and stAnswer stays unfilled.
  if (!stSpec.bOptions) {
    return AnswerWithoutContent(soap, "timg:GetOptionsResponse",
                                "http://www.onvif.org/ver20/imaging/wsdl");
  }
  tt__ImagingOptions20* pOptions = soap_new_tt__ImagingOptions20(soap);
  pOptions->Brightness = NewRange(soap, stSpec.brightnessRange);
  pOptions->Contrast = NewRange(soap, stSpec.contrastRange);
  pOptions->ColorSaturation = NewRange(soap, stSpec.colorSaturationRange);
  // These three modes are listed for every source that has options, whatever its record holds.
  pOptions->IrCutFilterModes = {tt__IrCutFilterMode::ON, tt__IrCutFilterMode::OFF,
                                tt__IrCutFilterMode::AUTO};
  stAnswer.ImagingOptions = pOptions;
  return SOAP_OK;
}

int CImagingService::GetImagingSettings(_timg__GetImagingSettings* pRequest,
                                        _timg__GetImagingSettingsResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  auto it = settings->mapImaging.find(pRequest->VideoSourceToken);
  if (it == settings->mapImaging.end()) return soap_sender_fault(soap, "No such video source", nullptr);
  const tagOnvifImaging& stSpec = it->second;
  if (!stSpec.bSettings) {
    return AnswerWithoutContent(soap, "timg:GetImagingSettingsResponse",
                                "http://www.onvif.org/ver20/imaging/wsdl");
  }
  tt__ImagingSettings20* pSettings = soap_new_tt__ImagingSettings20(soap);
  pSettings->Brightness = NewValue(soap, stSpec.brightness);
  pSettings->Contrast = NewValue(soap, stSpec.contrast);
  pSettings->ColorSaturation = NewValue(soap, stSpec.colorSaturation);
  pSettings->Sharpness = NewValue(soap, stSpec.sharpness);
  // The state keeps the mode as its schema word, such as "AUTO", and gSOAP's generated converter
  // turns it into the enum here. SetImagingSettings does the reverse.
  if (stSpec.irCutFilter.has_value()) {
    pSettings->IrCutFilter = soap_new_tt__IrCutFilterMode(soap);
    soap_s2tt__IrCutFilterMode(soap, stSpec.irCutFilter->c_str(), pSettings->IrCutFilter);
  }
  if (stSpec.backlightMode.has_value()) {
    pSettings->BacklightCompensation = soap_new_tt__BacklightCompensation20(soap);
    // Only the mode is filled in; the record has no level that this handler reads.
    soap_s2tt__BacklightCompensationMode(soap, stSpec.backlightMode->c_str(),
                                         &pSettings->BacklightCompensation->Mode);
  }
  stAnswer.ImagingSettings = pSettings;
  return SOAP_OK;
}

// What the request names changes; what it leaves out stays as it was.
int CImagingService::SetImagingSettings(_timg__SetImagingSettings* pRequest,
                                        _timg__SetImagingSettingsResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  auto it = settings->mapImaging.find(pRequest->VideoSourceToken);
  if (it == settings->mapImaging.end()) return soap_sender_fault(soap, "No such video source", nullptr);
  // A reference, not a copy, so the assignments below change the stored record itself.
  tagOnvifImaging& stSpec = it->second;
  const tt__ImagingSettings20* pNew = pRequest->ImagingSettings;
  // Checked after the source lookup, so a request with both an unknown source and no settings is
  // told about the source.
  if (pNew == nullptr) return soap_sender_fault(soap, "No settings", nullptr);
  if (pNew->Brightness != nullptr) stSpec.brightness = *pNew->Brightness;
  if (pNew->Contrast != nullptr) stSpec.contrast = *pNew->Contrast;
  if (pNew->ColorSaturation != nullptr) stSpec.colorSaturation = *pNew->ColorSaturation;
  if (pNew->Sharpness != nullptr) stSpec.sharpness = *pNew->Sharpness;
  // Stored as text because the converted string is copied into the record, and so does not depend
  // on the request's memory.
  if (pNew->IrCutFilter != nullptr) stSpec.irCutFilter = soap_tt__IrCutFilterMode2s(soap, *pNew->IrCutFilter);
  if (pNew->BacklightCompensation != nullptr) {
    stSpec.backlightMode = soap_tt__BacklightCompensationMode2s(soap, pNew->BacklightCompensation->Mode);
  }
  return SOAP_OK;
}

}  // namespace DeviceSim
