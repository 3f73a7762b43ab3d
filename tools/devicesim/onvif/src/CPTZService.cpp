/*
 * Plays a pan-tilt-zoom unit whose whole state is a moving flag, a map from preset token to name,
 * the last preset gone to and a list of accepted auxiliary commands. No motion is computed: a move
 * sets the flag and Stop clears it. SetPreset fills the map that GetPresets, GotoPreset and
 * RemovePreset work on. That state is one per device, so presets set through one profile are seen
 * through the others.
 */
#include "CPTZService.h"

#include <algorithm>

#include "CVirtualOnvifDeviceImpl.h"
#include "soapH.h"

namespace DeviceSim {

namespace {

// Expects the caller to hold the settings open while it runs; with no profiles stored, the result
// is false.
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
  // Speed and timeout in the request are not read, so the flag stays set until Stop is called.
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
  const bool bOwnTokens = settings->stPtz.bOwnTokens;
  // An empty token counts as no token, so both forms ask for a new preset.
  const bool bNamed = pRequest->PresetToken != nullptr && !pRequest->PresetToken->empty();
  // With bOwnTokens the device alone hands out tokens, and an unknown one is refused. Without it,
  // an unknown token is accepted and becomes a new preset.
  if (bOwnTokens && bNamed && mapPresets.count(*pRequest->PresetToken) == 0) {
    return soap_sender_fault(soap, "No token", nullptr);
  }
  std::string strToken;
  if (bNamed) {
    strToken = *pRequest->PresetToken;
  } else {
    const std::string strStem = bOwnTokens ? "PresetToken_" : "preset-";
    // The empty test makes the loop run at least once, and the count test skips tokens in use.
    // With "preset-1" and "preset-3" stored, it starts at 3, finds that taken and settles on
    // "preset-4".
    for (std::size_t n = mapPresets.size() + 1; strToken.empty() || mapPresets.count(strToken); ++n) {
      strToken = strStem + std::to_string(n);
    }
  }
  // A given name is stored for new and existing presets alike. Without one, an existing preset
  // keeps its name and a new one is named after its token.
  if (pRequest->PresetName != nullptr) {
    mapPresets[strToken] = *pRequest->PresetName;
  } else if (mapPresets.count(strToken) == 0) {
    mapPresets[strToken] = strToken;
  }
  stAnswer.PresetToken = strToken;
  return SOAP_OK;
}

int CPTZService::RemovePreset(_tptz__RemovePreset* pRequest, _tptz__RemovePresetResponse&) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  // The number of erased entries doubles as the existence check, so removing the same preset twice
  // faults the second time.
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

int CPTZService::GetPresets(_tptz__GetPresets* pRequest, _tptz__GetPresetsResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  if (!IsProfile(*settings, pRequest->ProfileToken)) {
    return soap_sender_fault(soap, "No such profile", nullptr);
  }
  // The map yields tokens in text order, not order of creation, so "preset-10" comes before
  // "preset-2".
  for (const auto& [strToken, strName] : settings->stPtz.mapPresets) {
    tt__PTZPreset* pPreset = soap_new_tt__PTZPreset(soap);
    pPreset->token = soap_new_std__string(soap);
    *pPreset->token = strToken;
    pPreset->Name = soap_new_std__string(soap);
    *pPreset->Name = strName;
    stAnswer.Preset.push_back(pPreset);
  }
  return SOAP_OK;
}

int CPTZService::SendAuxiliaryCommand(_tptz__SendAuxiliaryCommand* pRequest,
                                      _tptz__SendAuxiliaryCommandResponse& stAnswer) {
  if (int nAnswer = BeginRequest(soap, pRequest)) return nAnswer;
  CLockedSettings settings(soap);
  const std::vector<std::string>& vecTaken = settings->stPtz.vecAuxiliaries;
  // An empty list accepts every command; once it has entries, the command must equal one of them
  // exactly.
  if (!vecTaken.empty() &&
      std::find(vecTaken.begin(), vecTaken.end(), pRequest->AuxiliaryData) == vecTaken.end()) {
    return soap_sender_fault(soap, "This auxiliary command is not supported", nullptr);
  }
  stAnswer.AuxiliaryResponse = "done";
  return SOAP_OK;
}

}  // namespace DeviceSim
