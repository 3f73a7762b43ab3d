#include "CPTZControlInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "COnvifGlobalObject.h"
#include "CRequestContext.h"
#include "HttpDigestRetry.h"
#include "OnvifLog.h"
#include "OnvifRequests.h"
#include "ProfileTokens.h"
#include "soapH.h"
#include "soapPTZBindingProxy.h"

namespace CommandInfo {

namespace {

constexpr const char* kFunction = "CommandInfo::CPTZControlInfo::PTZControlOper";

// The texts of the auxiliary codes, on and off.
struct tagAuxiliary {
  int nCode;
  const char* pszOn;
  const char* pszOff;
};
const tagAuxiliary kAuxiliaries[] = {
    {2, "LightPowerOpen", "LightPowerClose"},       {3, "WiperOpen", "WiperClose"},
    {4, "FansOpen", "FansClose"},                   {5, "HeaterOpen", "HeaterClose"},
    {6, "AuxEquimentOpen", "AuxEquimentClose"},     {13, "FocusNearOpen", "FocusNearClose"},
    {14, "FocusFarOpen", "FocusFarClose"},          {15, "ApertureUpOpen", "ApertureUpClose"},
    {16, "ApertureDownOpen", "ApertureDownClose"},  {17, "AutoZoomOpen", "AutoZoomClose"},
    {18, "AutoFocusOpen", "AutoFocusClose"},        {19, "AutoApertureOpen", "AutoApertureClose"},
};

// The pan and tilt directions of codes 21 to 28 (x right, y up) and the zoom of 11 and 12.
struct tagDirection {
  int nCode;
  float fPan;
  float fTilt;
  float fZoom;
};
const tagDirection kDirections[] = {
    {11, 0, 0, -1}, {12, 0, 0, 1},   {21, 0, 1, 0},  {22, 0, -1, 0}, {23, -1, 0, 0},
    {24, 1, 0, 0},  {25, -1, 1, 0},  {26, 1, 1, 0},  {27, -1, -1, 0}, {28, 1, -1, 0},
};

// The speed of a move: parameter 2 in tenths, within ONVIF's generic speed space (a device answers
// a faster one with a fault, so it moves at its top speed instead).
float SpeedOf(uint32_t dwParam2) {
  const float fSpeed = static_cast<float>(dwParam2) / 10.0f;
  return fSpeed > 1.0f ? 1.0f : fSpeed;
}

class CPTZRequest {
 public:
  CPTZRequest(Application::CClient& client, struct soap* pSoap, std::string strProfile)
      : m_client(client), m_pSoap(pSoap), m_proxy(pSoap), m_strProfile(std::move(strProfile)),
        m_strUrl(client.GetPTZServiceAddress()) {}

  int Auxiliary(const char* pszText) {
    _tptz__SendAuxiliaryCommand stRequest;
    stRequest.ProfileToken = m_strProfile;
    stRequest.AuxiliaryData = pszText;
    _tptz__SendAuxiliaryCommandResponse stAnswer;
    return Send(__LINE__, [&] {
      return m_proxy.SendAuxiliaryCommand(m_strUrl.c_str(), nullptr, &stRequest, stAnswer);
    });
  }

  int Move(float fPan, float fTilt, float fZoom) {
    tt__Vector2D stPanTilt;
    stPanTilt.x = fPan;
    stPanTilt.y = fTilt;
    tt__Vector1D stZoom;
    stZoom.x = fZoom;
    tt__PTZSpeed stVelocity;
    stVelocity.PanTilt = &stPanTilt;
    stVelocity.Zoom = &stZoom;
    _tptz__ContinuousMove stRequest;
    stRequest.ProfileToken = m_strProfile;
    stRequest.Velocity = &stVelocity;
    _tptz__ContinuousMoveResponse stAnswer;
    return Send(__LINE__, [&] {
      return m_proxy.ContinuousMove(m_strUrl.c_str(), nullptr, &stRequest, stAnswer);
    });
  }

  // Stop with the flags given; neither stops every movement.
  int Stop(bool bPanTilt, bool bZoom) {
    bool bTrue = true;
    _tptz__Stop stRequest;
    stRequest.ProfileToken = m_strProfile;
    if (bPanTilt) stRequest.PanTilt = &bTrue;
    if (bZoom) stRequest.Zoom = &bTrue;
    _tptz__StopResponse stAnswer;
    return Send(__LINE__,
                [&] { return m_proxy.Stop(m_strUrl.c_str(), nullptr, &stRequest, stAnswer); });
  }

  // Presets by number: the device's own token for the number is used (a device may keep tokens
  // of its own, such as "PresetToken_1", and refuses others with a fault); a number without a
  // preset yet is created without a token, named by its number, and the token the device answers
  // is kept for the session.
  int Preset(int nCode, int32_t nPreset) {
    const std::string strNumber = std::to_string(nPreset);
    std::optional<std::string> token = FindPresetToken(nPreset, strNumber);
    if (nCode == 40) {
      _tptz__SetPreset stRequest;
      stRequest.ProfileToken = m_strProfile;
      std::string strToken = token.value_or("");
      std::string strName = strNumber;
      if (token.has_value()) {
        stRequest.PresetToken = &strToken;
      } else {
        stRequest.PresetName = &strName;
      }
      _tptz__SetPresetResponse stAnswer;
      if (Send(__LINE__, [&] {
            return m_proxy.SetPreset(m_strUrl.c_str(), nullptr, &stRequest, stAnswer);
          }) != 0) {
        return 1;
      }
      const std::string& strKept = token.has_value() ? strToken : stAnswer.PresetToken;
      if (!strKept.empty()) m_client.User().KeepPresetToken(m_strProfile, nPreset, strKept);
      return 0;
    }
    if (!token.has_value()) {
      ONVIF_LOG_LABEL_TEXT_AS(kFunction, "no preset", strNumber.c_str());
      return 1;
    }
    if (nCode == 41) {
      _tptz__RemovePreset stRequest;
      stRequest.ProfileToken = m_strProfile;
      stRequest.PresetToken = *token;
      _tptz__RemovePresetResponse stAnswer;
      if (Send(__LINE__, [&] {
            return m_proxy.RemovePreset(m_strUrl.c_str(), nullptr, &stRequest, stAnswer);
          }) != 0) {
        return 1;
      }
      m_client.User().ForgetPresetToken(m_strProfile, nPreset);
      return 0;
    }
    _tptz__GotoPreset stRequest;
    stRequest.ProfileToken = m_strProfile;
    stRequest.PresetToken = *token;
    _tptz__GotoPresetResponse stAnswer;
    return Send(__LINE__, [&] {
      return m_proxy.GotoPreset(m_strUrl.c_str(), nullptr, &stRequest, stAnswer);
    });
  }

 private:
  // The device's token for a preset number: the one kept when this session created it, else from
  // the device's list a preset whose token or name is the number, else one whose token ends in the
  // number ("PresetToken_3") and whose name names no other number. A device that cannot list its
  // presets is taken to use the number itself. None when the device has no preset for it.
  std::optional<std::string> FindPresetToken(int32_t nPreset, const std::string& strNumber) {
    _tptz__GetPresets stRequest;
    stRequest.ProfileToken = m_strProfile;
    _tptz__GetPresetsResponse stAnswer;
    if (Send(__LINE__, [&] {
          return m_proxy.GetPresets(m_strUrl.c_str(), nullptr, &stRequest, stAnswer);
        }) != 0) {
      return strNumber;
    }
    std::vector<std::pair<std::string, std::string>> vecPresets;  // token, name
    for (const tt__PTZPreset* pPreset : stAnswer.Preset) {
      if (pPreset == nullptr || pPreset->token == nullptr || pPreset->token->empty()) continue;
      vecPresets.emplace_back(*pPreset->token, pPreset->Name != nullptr ? *pPreset->Name : "");
    }
    if (std::optional<std::string> kept = m_client.User().KeptPresetToken(m_strProfile, nPreset)) {
      for (const auto& stPreset : vecPresets) {
        if (stPreset.first == *kept) return kept;
      }
      m_client.User().ForgetPresetToken(m_strProfile, nPreset);
    }
    for (const auto& stPreset : vecPresets) {
      if (stPreset.first == strNumber) return stPreset.first;
    }
    for (const auto& stPreset : vecPresets) {
      if (stPreset.second == strNumber) return stPreset.first;
    }
    for (const auto& stPreset : vecPresets) {
      if (NamesOtherNumber(stPreset.second, strNumber)) continue;
      const std::string& strToken = stPreset.first;
      std::size_t digits = strToken.size();
      while (digits > 0 && std::isdigit(static_cast<unsigned char>(strToken[digits - 1]))) --digits;
      if (digits == 0 || digits == strToken.size()) continue;
      std::string strTail = strToken.substr(digits);
      strTail.erase(0, std::min(strTail.find_first_not_of('0'), strTail.size() - 1));
      if (nPreset >= 0 && strTail == strNumber) return strToken;
    }
    return std::nullopt;
  }

  static bool NamesOtherNumber(const std::string& strName, const std::string& strNumber) {
    if (strName.empty() || strName == strNumber) return false;
    const std::size_t first = strName[0] == '-' ? 1 : 0;
    if (first >= strName.size()) return false;
    for (std::size_t i = first; i < strName.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(strName[i]))) return false;
    }
    return true;
  }

  template <typename TCall>
  int Send(int nLine, TCall call) {
    if (m_client.PrepareSoap(m_pSoap) == nullptr) {
      ONVIF_LOG_FAILED_AS(kFunction);
      return 1;
    }
    if (SoapStack::CallWithHttpDigest(m_pSoap, call) != SOAP_OK) {
      Application::LogSoapError(kFunction, nLine, m_pSoap);
      ONVIF_LOG_FAILED_AS(kFunction);
      return 1;
    }
    return 0;
  }

  Application::CClient& m_client;
  struct soap* m_pSoap;
  PTZBindingProxy m_proxy;
  std::string m_strProfile;
  std::string m_strUrl;
};

}  // namespace

int CPTZControlInfo::PTZControlOper(int32_t hUser, int32_t nChannel, int32_t nCode,
                                    int32_t nParam1, uint32_t dwParam2) {
  Application::CClient* pClient = nullptr;
  if (Application::COnvifGlobalObject::Instance().ClientManager().GetClient(hUser, pClient) != 0) {
    ONVIF_LOG_FAILED_AS(kFunction);
    return 1;
  }
  if (nCode <= 1) {
    ONVIF_LOG_FAILED_AS(kFunction);
    return 4;
  }
  Application::CRequestContext context(*pClient);
  char acProfile[Application::kTokenCapacity] = {};
  if (context.Get() == nullptr ||
      pClient->GetChannelProfile(nChannel, 0, Application::TOKEN_PROFILE, acProfile) != 0) {
    ONVIF_LOG_FAILED_AS(kFunction);
    return 1;
  }
  CPTZRequest request(*pClient, context.Get(), acProfile);
  for (const tagAuxiliary& stAuxiliary : kAuxiliaries) {
    if (stAuxiliary.nCode == nCode) {
      return request.Auxiliary(nParam1 == 1 ? stAuxiliary.pszOn : stAuxiliary.pszOff);
    }
  }
  if (nCode == 10) return request.Stop(false, false);
  for (const tagDirection& stDirection : kDirections) {
    if (stDirection.nCode != nCode) continue;
    const bool bZoom = stDirection.fZoom != 0;
    if (nParam1 == 0) return request.Stop(!bZoom, bZoom);
    if (nParam1 != 1) return 0;
    const float fSpeed = SpeedOf(dwParam2);
    return request.Move(stDirection.fPan * fSpeed, stDirection.fTilt * fSpeed,
                        stDirection.fZoom * fSpeed);
  }
  if (nCode >= 40 && nCode <= 42) return request.Preset(nCode, nParam1);
  // 7 to 9 have no auxiliary text of their own, 20 and 29 to 39 no move: nothing is sent.
  ONVIF_LOG_FAILED_AS(kFunction);
  return 1;
}

}  // namespace CommandInfo
