#include "CPTZService.h"

#include <algorithm>

#include "CVirtualOnvifDeviceImpl.h"
#include "soapH.h"

namespace DeviceSim {

namespace {

bool IsProfile(const tagOnvifDeviceSettings& stSettings, const std::string& strToken) {
  return std::any_of(stSettings.vecProfiles.begin(), stSettings.vecProfiles.end(),
                     [&](const tagOnvifProfile& stProfile) { return stProfile.strToken == strToken; });
}

}  // namespace

int CPTZService::ContinuousMove(_tptz__ContinuousMove* pRequest, _tptz__ContinuousMoveResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  if (!IsProfile(*settings, pRequest->ProfileToken)) {
    return soap_sender_fault(soap, "No such profile", nullptr);
  }
  settings->stPtz.bMoving = true;
  return SOAP_OK;
}

int CPTZService::Stop(_tptz__Stop* pRequest, _tptz__StopResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  if (!IsProfile(*settings, pRequest->ProfileToken)) {
    return soap_sender_fault(soap, "No such profile", nullptr);
  }
  settings->stPtz.bMoving = false;
  return SOAP_OK;
}

int CPTZService::SetPreset(_tptz__SetPreset* pRequest, _tptz__SetPresetResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  if (!IsProfile(*settings, pRequest->ProfileToken)) {
    return soap_sender_fault(soap, "No such profile", nullptr);
  }
  std::map<std::string, std::string>& mapPresets = settings->stPtz.mapPresets;
  std::string strToken = pRequest->PresetToken != nullptr
                             ? *pRequest->PresetToken
                             : "preset-" + std::to_string(mapPresets.size() + 1);
  mapPresets[strToken] = pRequest->PresetName != nullptr ? *pRequest->PresetName : strToken;
  stAnswer.PresetToken = strToken;
  return SOAP_OK;
}

int CPTZService::RemovePreset(_tptz__RemovePreset* pRequest, _tptz__RemovePresetResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  if (settings->stPtz.mapPresets.erase(pRequest->PresetToken) == 0) {
    return soap_sender_fault(soap, "No such preset", nullptr);
  }
  return SOAP_OK;
}

int CPTZService::GotoPreset(_tptz__GotoPreset* pRequest, _tptz__GotoPresetResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  if (settings->stPtz.mapPresets.count(pRequest->PresetToken) == 0) {
    return soap_sender_fault(soap, "No such preset", nullptr);
  }
  settings->stPtz.currentPreset = pRequest->PresetToken;
  return SOAP_OK;
}

int CPTZService::SendAuxiliaryCommand(_tptz__SendAuxiliaryCommand* pRequest,
                                      _tptz__SendAuxiliaryCommandResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const std::vector<std::string>& vecTaken = settings->stPtz.vecAuxiliaries;
  if (!vecTaken.empty() &&
      std::find(vecTaken.begin(), vecTaken.end(), pRequest->AuxiliaryData) == vecTaken.end()) {
    return soap_sender_fault(soap, "This auxiliary command is not supported", nullptr);
  }
  stAnswer.AuxiliaryResponse = "done";
  return SOAP_OK;
}

}  // namespace DeviceSim
