/*
 * Converts raw device records, held as byte vectors, into the caller's result structures. Each
 * conversion clears its target and checks the record's length before reading fields at fixed
 * offsets, so a short record leaves no stale data behind. Numbers pass through Word, and times
 * then go on to ClassicTime.
 */
#include "CClassicRecordConversion.h"

#include <cstring>

#include "ClassicTime.h"

namespace ApplicationLayer {

namespace {

// File records start with a name field of 256 bytes, followed by four 32-bit words: type, size,
// start and end.
constexpr uint32_t kTypeOffset = 256;
constexpr uint32_t kSizeOffset = 260;
constexpr uint32_t kStartOffset = 264;
constexpr uint32_t kEndOffset = 268;
constexpr uint32_t kNameSize = 256;
constexpr uint32_t kLogKindOffset = 4;
constexpr uint32_t kLogSubTypeOffset = 5;
constexpr uint32_t kLogTextOffset = 8;
// The caller's log record has 48 bytes (user name and address fields) from byte 12 for the text.
constexpr uint32_t kEntryTextOffset = 12;
constexpr uint32_t kEntryTextRoom = 48;

// Reads up to kNameSize bytes without a length check, so callers must first reject short records.
template <std::size_t N>
void CopyName(char (&acTarget)[N], const std::vector<uint8_t>& vecRecord) {
  const char* pszName = reinterpret_cast<const char*>(vecRecord.data());
  // The limit leaves room for a terminator: a 100-byte target takes at most 99 characters, a
  // 300-byte one at most 256. The memset then supplies the terminator.
  const std::size_t length = strnlen(pszName, kNameSize < N ? kNameSize : N - 1);
  std::memset(acTarget, 0, N);
  std::memcpy(acTarget, pszName, length < N ? length : N - 1);
}

}  // namespace

// Reads a little-endian word byte by byte, so alignment and host byte order do not matter: bytes
// 10 01 00 00 (hex) give 272. A word that would pass the record's end reads as 0.
uint32_t CClassicRecordConversion::Word(const std::vector<uint8_t>& vecRecord, uint32_t dwOffset) {
  // The 64-bit sum cannot wrap for an offset near the 32-bit limit.
  if (vecRecord.size() < uint64_t{dwOffset} + 4) return 0;
  const uint8_t* pby = vecRecord.data() + dwOffset;
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

// The kind picks the main type and the device's subtype picks the minor one. Unlisted subtypes of
// kinds 1 to 3 fall back to 500, and an unknown kind gives {8, 0}.
CClassicRecordConversion::tagLogTypes CClassicRecordConversion::MapLogTypes(
    uint32_t dwKind, uint32_t dwDeviceSubType) {
  switch (dwKind) {
    case 1:
      switch (dwDeviceSubType) {
        case 1:
        case 18:
          return {1, 2};
        case 4:
        case 17:
          return {1, 1};
        case 7:
          return {1, 6};
        case 26:
          return {1, 3};
        case 27:
          return {1, 4};
        case 28:
          return {1, 5};
        default:
          return {1, 500};
      }
    case 2:
      // Subtype 3 becomes 503, while 0 or 7 becomes 500.
      return {6, dwDeviceSubType >= 1 && dwDeviceSubType <= 6 ? 500 + dwDeviceSubType : 500};
    case 3:
      switch (dwDeviceSubType) {
        case 3:
          return {5, 402};
        case 4:
          return {5, 401};
        case 6:
          return {5, 403};
        default:
          return {5, 500};
      }
    default:
      return {8, 0};
  }
}

void CClassicRecordConversion::ToLogEntry(const std::vector<uint8_t>& vecRecord,
                                          LogQueryEntry& stEntry) {
  std::memset(&stEntry, 0, sizeof stEntry);
  if (vecRecord.size() < kLogRecordSize) return;
  const tagLogTypes stTypes = MapLogTypes(vecRecord[kLogKindOffset], vecRecord[kLogSubTypeOffset]);
  stEntry.m_dwMajorType = stTypes.dwMainType;
  stEntry.m_dwMinorType = stTypes.dwSubType;
  const char* pszText = reinterpret_cast<const char*>(vecRecord.data() + kLogTextOffset);
  // The device text may fill its field without a terminator, so the scan is bounded; the cleared
  // entry provides the ending zero.
  const std::size_t length = strnlen(pszText, kLogTextSize);
  static_assert(kLogTextSize < kEntryTextRoom, "the text and its terminator fit");
  std::memcpy(reinterpret_cast<uint8_t*>(&stEntry) + kEntryTextOffset, pszText, length);
  // "%Y%m%d%H%M%S" (14 characters and the terminator) fills the 15-byte field exactly; the long
  // form of a time would run past the caller's record.
  ClassicTime::FormatCompact(Word(vecRecord, 0), stEntry.m_szLogTime);
}

void CClassicRecordConversion::ToFileResult(const std::vector<uint8_t>& vecRecord,
                                            uint32_t dwChannel, FileQueryResult& stResult) {
  std::memset(&stResult, 0, sizeof stResult);
  // Set before the length check, so even a short record's result carries its channel.
  stResult.m_dwChannel = dwChannel;
  if (vecRecord.size() < kFileRecordSize) return;
  stResult.m_dwDataSize = Word(vecRecord, kSizeOffset);
  stResult.m_dwFileType = Word(vecRecord, kTypeOffset);
  ClassicTime::FormatCompact(Word(vecRecord, kStartOffset), stResult.m_szCreateTime);
  CopyName(stResult.m_szFileName, vecRecord);
}

int CClassicRecordConversion::ToSegmentResult(const std::vector<uint8_t>& vecRecord,
                                              uint32_t dwChannel, HistoryQueryResult& stResult) {
  std::memset(&stResult, 0, sizeof stResult);
  if (vecRecord.size() < kFileRecordSize) return 1;
  stResult.m_dwChannel = dwChannel;
  const uint32_t dwType = Word(vecRecord, kTypeOffset);
  // Type 1 becomes 4, type 2 becomes 8 and every other value becomes 1.
  stResult.m_dwRecordType = dwType == 1 ? 4 : (dwType == 2 ? 8 : 1);
  stResult.m_dwDataSize = Word(vecRecord, kSizeOffset);
  ClassicTime::FormatCompact(Word(vecRecord, kStartOffset), stResult.m_szStartTime);
  ClassicTime::FormatCompact(Word(vecRecord, kEndOffset), stResult.m_szStopTime);
  return 0;
}

int CClassicRecordConversion::ToFileEntry(const std::vector<uint8_t>& vecRecord,
                                          tagHistoryFileEntryClassic& stEntry) {
  stEntry = tagHistoryFileEntryClassic{};
  if (vecRecord.size() < kFileRecordSize) return 1;
  CopyName(stEntry.m_acFileName, vecRecord);
  stEntry.m_dwType = Word(vecRecord, kTypeOffset);
  stEntry.m_dwSecondWord = Word(vecRecord, kSizeOffset);
  ClassicTime::UtcFields(Word(vecRecord, kStartOffset), stEntry.m_stStart);
  ClassicTime::UtcFields(Word(vecRecord, kEndOffset), stEntry.m_stEnd);
  return 0;
}

}  // namespace ApplicationLayer
