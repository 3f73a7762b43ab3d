#pragma once

// The fields of the 212-byte discovery record (CDiscoveryCollector::Record) that device
// management reads and writes, by byte offset. The record is the SDK's DeviceProbeInfo (the first
// 96 bytes, in the host's byte order, which is little-endian here) widened with zeros; the set-
// config record handed back to the SDK is its first 96 bytes.

#include <array>
#include <cstdint>
#include <string>

#include "CDiscoveryCollector.h"

namespace Orvane::ProbeRecord {

using Record = CDiscoveryCollector::Record;

inline constexpr std::size_t kKind = 0;
inline constexpr std::size_t kChannelCount = 1;
inline constexpr std::size_t kMac = 4;
inline constexpr std::size_t kAddress = 10;
inline constexpr std::size_t kMask = 26;
inline constexpr std::size_t kGateway = 42;
inline constexpr std::size_t kProbePort = 74;
inline constexpr std::size_t kCommandPort = 78;
inline constexpr std::size_t kPort80 = 80;
inline constexpr std::size_t kOrigin = 84;
inline constexpr std::size_t kChangeMask = 92;
inline constexpr std::size_t kPort96 = 96;
inline constexpr std::size_t kBoardType = 98;
inline constexpr std::size_t kProtocolText = 102;
inline constexpr std::size_t kDeviceId = 130;
inline constexpr std::size_t kInfoText1 = 162;
inline constexpr std::size_t kInfoText2 = 178;
inline constexpr std::size_t kVersion = 194;
inline constexpr std::size_t kAddressSize = 16;
inline constexpr std::size_t kSetConfigSize = 96;

// ChangeMask bits of the set-config record.
inline constexpr uint32_t kChangeAddressBit = 5;
inline constexpr uint32_t kChangeMaskBit = 6;
inline constexpr uint32_t kChangeGatewayBit = 7;
inline constexpr uint32_t kChangeCommandPortBit = 11;

uint16_t U16(const Record& stRecord, std::size_t nOffset);
void SetU16(Record& stRecord, std::size_t nOffset, uint16_t wValue);
uint32_t U32(const Record& stRecord, std::size_t nOffset);
void SetU32(Record& stRecord, std::size_t nOffset, uint32_t dwValue);
// The zero-terminated text of a field, bounded by the field's size.
std::string Text(const Record& stRecord, std::size_t nOffset);
// Writes a text into a field, zero-filled, cut to leave its terminating zero.
void SetText(Record& stRecord, std::size_t nOffset, const std::string& strText);
// Sets bit n (0 to 31) of a mask.
uint32_t SetMaskBit(uint32_t dwMask, uint32_t nBit);

// "%02X-%02X-%02X-%02X-%02X-%02X" of the record's MAC.
std::string MacText(const Record& stRecord);
// Six hexadecimal pairs split at the separator, each read as "%x", at most six taken (missing
// ones stay 0); false unless all six are there and valid.
bool ParseMac(const std::string& strText, char cSeparator, uint8_t abyMac[6]);
// The set-config record: the first 96 bytes.
std::array<uint8_t, kSetConfigSize> SetConfigBytes(const Record& stRecord);

}  // namespace Orvane::ProbeRecord
