#include "CNetworkSettingsController.h"

#include <cctype>
#include <cstdio>

#include "ProbeRecord.h"

namespace Orvane {

namespace {

// The four fields of an address control; false when blank, not four decimal fields of 0 to 255,
// or 0.0.0.0.
bool ParseAddress(const std::string& strText, std::string& strDotted) {
  int anField[4];
  std::size_t nPos = 0;
  for (int i = 0; i < 4; ++i) {
    if (nPos >= strText.size() || !std::isdigit(static_cast<unsigned char>(strText[nPos]))) return false;
    int nValue = 0;
    std::size_t nDigits = 0;
    while (nPos < strText.size() && std::isdigit(static_cast<unsigned char>(strText[nPos]))) {
      nValue = nValue * 10 + (strText[nPos++] - '0');
      if (++nDigits > 3) return false;
    }
    if (nValue > 255) return false;
    anField[i] = nValue;
    if (i < 3) {
      if (nPos >= strText.size() || strText[nPos] != '.') return false;
      ++nPos;
    }
  }
  if (nPos != strText.size()) return false;
  if (anField[0] == 0 && anField[1] == 0 && anField[2] == 0 && anField[3] == 0) return false;
  char acText[20];
  std::snprintf(acText, sizeof acText, "%d.%d.%d.%d", anField[0], anField[1], anField[2], anField[3]);
  strDotted = acText;
  return true;
}

// The leading digits of a text, in 64 bits (no digits: 0).
int64_t LeadingNumber(const std::string& strText) {
  int64_t qwValue = 0;
  for (char c : strText) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    qwValue = qwValue * 10 + (c - '0');
    if (qwValue > 0xFFFFFFFFLL) break;
  }
  return qwValue;
}

}  // namespace

CNetworkSettingsController::CNetworkSettingsController(ManageServices& services)
    : m_services(services) {
  ProbeRecord::SetU16(m_stRecord, ProbeRecord::kCommandPort, 5050);
}

std::string CNetworkSettingsController::BoardType() const {
  return ProbeRecord::Text(m_stRecord, ProbeRecord::kBoardType);
}
std::string CNetworkSettingsController::MacText() const { return ProbeRecord::MacText(m_stRecord); }
std::string CNetworkSettingsController::Address() const {
  return ProbeRecord::Text(m_stRecord, ProbeRecord::kAddress);
}
std::string CNetworkSettingsController::Mask() const {
  return ProbeRecord::Text(m_stRecord, ProbeRecord::kMask);
}
std::string CNetworkSettingsController::Gateway() const {
  return ProbeRecord::Text(m_stRecord, ProbeRecord::kGateway);
}
std::string CNetworkSettingsController::Port() const {
  return std::to_string(ProbeRecord::U16(m_stRecord, ProbeRecord::kCommandPort));
}

CNetworkSettingsController::eSave CNetworkSettingsController::Save(const std::string& strAddress,
                                                                   const std::string& strMask,
                                                                   const std::string& strGateway,
                                                                   const std::string& strPort) {
  using namespace ProbeRecord;
  std::string astrNew[3];
  if (!ParseAddress(strAddress, astrNew[0])) return eSave::eBadAddress;
  if (!ParseAddress(strMask, astrNew[1])) return eSave::eBadMask;
  if (!ParseAddress(strGateway, astrNew[2])) return eSave::eBadGateway;
  const int64_t qwPort = LeadingNumber(strPort);
  // The field is 16 bits: a port it cannot hold is refused, never stored cut.
  if (qwPort < 1 || qwPort > 65535) return eSave::eBadPort;
  const std::size_t anOffsets[3] = {kAddress, kMask, kGateway};
  for (int i = 0; i < 3; ++i) {
    const std::string strOld = Text(m_stRecord, anOffsets[i]);
    if (strOld == astrNew[i]) continue;
    m_services.Log(eLogDeviceEdited, strOld + " --> " + astrNew[i]);
    SetText(m_stRecord, anOffsets[i], astrNew[i]);
    m_bChanged = true;
  }
  const uint16_t wOldPort = U16(m_stRecord, kCommandPort);
  if (qwPort != wOldPort) {
    char acInfo[32];
    std::snprintf(acInfo, sizeof acInfo, "%d --> %d", static_cast<int>(wOldPort),
                  static_cast<int>(qwPort));
    m_services.Log(eLogDeviceEdited, acInfo);
    SetU16(m_stRecord, kCommandPort, static_cast<uint16_t>(qwPort));
    m_bChanged = true;
  }
  uint32_t dwMask = U32(m_stRecord, kChangeMask);
  for (uint32_t nBit : {kChangeAddressBit, kChangeMaskBit, kChangeGatewayBit, kChangeCommandPortBit}) {
    dwMask = SetMaskBit(dwMask, nBit);
  }
  SetU32(m_stRecord, kChangeMask, dwMask);
  return eSave::eSaved;
}

const char* CNetworkSettingsController::MessageOf(eSave eResult) {
  switch (eResult) {
    case eSave::eBadAddress: return "IDS_MSGIPERR";
    case eSave::eBadMask: return "IDS_MSGMASKERR";
    case eSave::eBadGateway: return "IDS_MSGGWERR";
    case eSave::eBadPort: return "IDS_MSGPORTERR";
    case eSave::eSaved: break;
  }
  return "";
}

}  // namespace Orvane
