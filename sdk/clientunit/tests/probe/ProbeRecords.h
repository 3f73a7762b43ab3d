/*
 * Builds filled-in probe records from a small seed or count, so equal arguments give equal records
 * and a different seed gives one that can be told apart. The builders start from a zeroed record,
 * derive numbers by simple formulas and write their texts through CopyText. No state is kept
 * between calls, so they can be used in any order and from any thread.
 */
#pragma once

// Sample records of the probe protocol with every field set to a value of its own, for the
// datagram and exchange tests.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ClientApiTypes.h"

// Clearing the whole field first leaves zeros behind a short text instead of old bytes. A text of
// width characters or more is cut to width - 1 and still ends in NUL.
inline void CopyText(char* pszField, std::size_t width, const char* pszText) {
  std::memset(pszField, 0, width);
  std::snprintf(pszField, width, "%s", pszText);
}

// The seed shows up in the device type, the last byte of the hardware address and the last part of
// the IP address: seed 2 gives type 5, 02:00:5E:10:20:02 and 10.1.2.12.
inline DeviceProbeInfo SampleDeviceInfo(uint8_t bySeed) {
  DeviceProbeInfo stInfo{};
  stInfo.m_byDeviceType = static_cast<uint8_t>(3 + bySeed);
  stInfo.m_byByte1 = 0x11;
  stInfo.m_byByte2 = 0x22;
  stInfo.m_byByte3 = 0x33;
  const uint8_t abyMac[6] = {0x02, 0x00, 0x5E, 0x10, 0x20, bySeed};
  std::memcpy(stInfo.m_abyMacAddress, abyMac, 6);
  char acAddress[16];
  std::snprintf(acAddress, sizeof acAddress, "10.1.2.%u", 10u + bySeed);
  CopyText(stInfo.m_szIpAddress, 16, acAddress);
  CopyText(stInfo.m_szAddress2, 16, "255.255.255.0");
  CopyText(stInfo.m_szAddress3, 16, "10.1.2.1");
  CopyText(stInfo.m_szAddress4, 16, "8.8.4.4");
  stInfo.m_awValue[0] = 5000;
  stInfo.m_awValue[1] = 80;
  stInfo.m_awValue[2] = 6000;
  stInfo.m_awValue[3] = 554;
  stInfo.m_adwValue[0] = 0x01020304;
  stInfo.m_adwValue[1] = 0xA0B0C0D0;
  stInfo.m_adwValue[2] = bySeed;
  return stInfo;
}

inline ProbeBaseNetRecord SampleBaseNet(uint8_t bySeed) {
  ProbeBaseNetRecord stRecord{};
  for (int i = 0; i < 4; ++i) stRecord.m_abyBytes[i] = static_cast<uint8_t>(bySeed + i);
  for (int e = 0; e < 3; ++e) {
    ProbeBaseNetEntry& stEntry = stRecord.m_astEntry[e];
    stEntry.m_byByte1 = static_cast<uint8_t>(0x40 + e);
    stEntry.m_byByte2 = static_cast<uint8_t>(0x50 + e);
    for (int b = 0; b < 6; ++b) stEntry.m_abyMacAddress[b] = static_cast<uint8_t>(e * 16 + b);
    for (int a = 0; a < 3; ++a) {
      char acText[16];
      std::snprintf(acText, sizeof acText, "192.168.%d.%d", e, a + bySeed);
      CopyText(stEntry.m_aszAddress[a], 16, acText);
    }
    stEntry.m_adwValue[0] = 0x1000u * (e + 1);
    stEntry.m_adwValue[1] = 0x2000u * (e + 1) + bySeed;
  }
  CopyText(stRecord.m_szAddress, 16, "172.16.0.1");
  // Both bytes of these words are equal (0x0101, 0x0202 and so on), so they read the same in
  // either byte order; the 32-bit values below do not.
  for (int i = 0; i < 4; ++i) stRecord.m_awValue[i] = static_cast<uint16_t>(0x0101 * (i + 1));
  for (int i = 0; i < 4; ++i) stRecord.m_adwValue[i] = 0x01000000u * (i + 1) + bySeed;
  for (int i = 0; i < 3; ++i) stRecord.m_adwTail[i] = 0xF0000000u + i;
  return stRecord;
}

inline ProbeWlanConnectionRecord SampleWlanConnection(uint8_t bySeed) {
  ProbeWlanConnectionRecord stRecord{};
  for (int i = 0; i < 3; ++i) stRecord.m_adwHead[i] = 0x100u * (i + 1) + bySeed;
  CopyText(stRecord.m_szText1, 128, bySeed % 2 ? "CameraNet-odd" : "CameraNet");
  CopyText(stRecord.m_szText2, 128, "wpa-passphrase-of-the-network");
  CopyText(stRecord.m_szText3, 18, "aa:bb:cc:dd:ee:ff");
  for (int i = 0; i < 6; ++i) stRecord.m_adwValue[i] = 0x10u * i + bySeed;
  return stRecord;
}

inline ProbeWlanAPListRecord SampleAPList(uint32_t dwCount) {
  ProbeWlanAPListRecord stRecord{};
  stRecord.m_dwCount = dwCount;
  // The count is stored as given, but the table has room for ten: a count of 12 fills entries 0 to
  // 9 and still announces 12.
  for (uint32_t i = 0; i < dwCount && i < 10; ++i) {
    char acName[32];
    std::snprintf(acName, sizeof acName, "ap-%u", i);
    CopyText(stRecord.m_astEntry[i].m_szText1, 128, acName);
    CopyText(stRecord.m_astEntry[i].m_szText2, 18, "00:11:22:33:44:55");
    for (int v = 0; v < 4; ++v) stRecord.m_astEntry[i].m_adwValue[v] = i * 100 + v;
  }
  stRecord.m_adwTail[0] = 7;
  stRecord.m_adwTail[1] = 8;
  stRecord.m_adwTail[2] = 9;
  return stRecord;
}
