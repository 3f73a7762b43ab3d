#include "CPacketDeviceRegisterReply.h"

#include <cstdio>
#include <cstring>

#include "CSerializeXML.h"

namespace NWDeviceRegister {

int CPacketDeviceRegisterReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CenterTime", m_szCenterTime);
  return 0;
}

void CPacketDeviceRegisterReply::FormatCenterTime(const std::tm& stUtc,
                                                  char (&acText)[kCenterTimeSize]) {
  // Space padding is what the devices parse. The fields are written in full first (six numbers
  // of at most 11 characters) and then cut to the text's 14 characters, should a year have more
  // than four digits.
  char acFull[6 * 11 + 1];
  std::snprintf(acFull, sizeof acFull, "%4d%2d%2d%2d%2d%2d", stUtc.tm_year + 1900,
                stUtc.tm_mon + 1, stUtc.tm_mday, stUtc.tm_hour, stUtc.tm_min, stUtc.tm_sec);
  std::size_t length = strnlen(acFull, sizeof acText - 1);
  std::memcpy(acText, acFull, length);
  acText[length] = '\0';
}

int CPacketDeviceRegisterReply::SetCenterTime(std::time_t tMoment) {
  std::tm stUtc{};
  if (gmtime_r(&tMoment, &stUtc) == nullptr) return 1;
  FormatCenterTime(stUtc, m_szCenterTime);
  return 0;
}

}  // namespace NWDeviceRegister
