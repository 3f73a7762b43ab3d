#pragma once

// The virtual device's PTZ service (tptz): continuous moves, stops, presets and auxiliary
// commands on the profiles the device has, and the list of presets.

#include "soapPTZBindingService.h"

namespace DeviceSim {

class CPTZService final : public PTZBindingService {
 public:
  explicit CPTZService(struct soap* pSoap) : PTZBindingService(pSoap) {}

  int ContinuousMove(_tptz__ContinuousMove* pRequest,
                     _tptz__ContinuousMoveResponse& stAnswer) override;
  int Stop(_tptz__Stop* pRequest, _tptz__StopResponse& stAnswer) override;
  int SetPreset(_tptz__SetPreset* pRequest, _tptz__SetPresetResponse& stAnswer) override;
  int RemovePreset(_tptz__RemovePreset* pRequest, _tptz__RemovePresetResponse& stAnswer) override;
  int GotoPreset(_tptz__GotoPreset* pRequest, _tptz__GotoPresetResponse& stAnswer) override;
  int GetPresets(_tptz__GetPresets* pRequest, _tptz__GetPresetsResponse& stAnswer) override;
  int SendAuxiliaryCommand(_tptz__SendAuxiliaryCommand* pRequest,
                           _tptz__SendAuxiliaryCommandResponse& stAnswer) override;
};

}  // namespace DeviceSim
