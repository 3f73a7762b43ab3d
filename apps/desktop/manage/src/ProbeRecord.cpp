#include "ProbeRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MediaStreamFormat.h"

namespace Orvane::ProbeRecord {

namespace {

// The size of the text field at an offset: up to the next field.
std::size_t FieldSize(std::size_t nOffset) {
  switch (nOffset) {
    case kAddress:
    case kMask:
    case kGateway:
    case kInfoText1:
    case kInfoText2:
      return kAddressSize;
    case kBoardType:
      return kDeviceId - kBoardType;
    case kProtocolText:
      return kDeviceId - kProtocolText;
    case kDeviceId:
      return kInfoText1 - kDeviceId;
    case kVersion:
      return CDiscoveryCollector::kRecordSize - kVersion;
    default:
      return 0;
  }
}

}  // namespace

uint16_t U16(const Record& stRecord, std::size_t nOffset) {
  return MediaStreamFormat::GetLE16(stRecord.data() + nOffset);
}

void SetU16(Record& stRecord, std::size_t nOffset, uint16_t wValue) {
  MediaStreamFormat::PutLE16(stRecord.data() + nOffset, wValue);
}

uint32_t U32(const Record& stRecord, std::size_t nOffset) {
  return MediaStreamFormat::GetLE32(stRecord.data() + nOffset);
}

void SetU32(Record& stRecord, std::size_t nOffset, uint32_t dwValue) {
  MediaStreamFormat::PutLE32(stRecord.data() + nOffset, dwValue);
}

std::string Text(const Record& stRecord, std::size_t nOffset) {
  const std::size_t nSize = FieldSize(nOffset);
  const char* pszText = reinterpret_cast<const char*>(stRecord.data() + nOffset);
  return std::string(pszText, strnlen(pszText, nSize));
}

void SetText(Record& stRecord, std::size_t nOffset, const std::string& strText) {
  const std::size_t nSize = FieldSize(nOffset);
  if (nSize == 0) return;
  std::memset(stRecord.data() + nOffset, 0, nSize);
  std::memcpy(stRecord.data() + nOffset, strText.data(), std::min(strText.size(), nSize - 1));
}

uint32_t SetMaskBit(uint32_t dwMask, uint32_t nBit) { return nBit < 32 ? dwMask | (1u << nBit) : dwMask; }

std::string MacText(const Record& stRecord) { return CDiscoveryCollector::MacText(stRecord); }

bool ParseMac(const std::string& strText, char cSeparator, uint8_t abyMac[6]) {
  std::memset(abyMac, 0, 6);
  bool bWhole = true;
  std::size_t nStart = 0;
  int nPieces = 0;
  // At most six pieces are taken; each is read as hexadecimal (a piece that is none reads 0).
  while (nPieces < 6 && nStart <= strText.size()) {
    std::size_t nEnd = strText.find(cSeparator, nStart);
    if (nEnd == std::string::npos) nEnd = strText.size();
    const std::string strPiece = strText.substr(nStart, nEnd - nStart);
    char* pszRest = nullptr;
    const unsigned long dwValue = std::strtoul(strPiece.c_str(), &pszRest, 16);
    if (strPiece.empty() || *pszRest != '\0' || dwValue > 0xFF) bWhole = false;
    abyMac[nPieces++] = static_cast<uint8_t>(dwValue);
    if (nEnd == strText.size()) break;
    nStart = nEnd + 1;
  }
  return bWhole && nPieces == 6;
}

std::array<uint8_t, kSetConfigSize> SetConfigBytes(const Record& stRecord) {
  std::array<uint8_t, kSetConfigSize> abyBytes{};
  std::memcpy(abyBytes.data(), stRecord.data(), kSetConfigSize);
  return abyBytes;
}

}  // namespace Orvane::ProbeRecord
