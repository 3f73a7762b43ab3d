#pragma once

// The conversions between the classic device's query records and the API's records.
//
// Record-file record (272 bytes): name[256], type at 256, a word at 260 (the file's size), start
// at 264 and end at 268 (seconds, read as UTC).
// Device-log entry (52 bytes): 0 time (seconds, UTC), 4 kind byte, 5 the device's sub type byte,
// 8 a 44-byte text.
//
// The API's log entry takes the kind as main type and the sub type through the mapping tables,
// the text (at most 44 bytes, terminated) in the 48 bytes from byte 12, and the time as the
// API's time text ("%Y%m%d%H%M%S", 14 characters) in its 15-byte time field: the long form
// "%Y-%m-%d %X" does not fit there, and writing it would run past the caller's record.

#include <cstdint>
#include <vector>

#include "CHistoryStreamClassic.h"
#include "ClientApiTypes.h"

namespace ApplicationLayer {

class CClassicRecordConversion {
 public:
  static constexpr uint32_t kFileRecordSize = 272;
  static constexpr uint32_t kLogRecordSize = 52;
  static constexpr uint32_t kLogTextSize = 44;

  struct tagLogTypes {
    uint32_t dwMainType;
    uint32_t dwSubType;
  };
  // The main and sub type of a device-log entry's kind and sub type.
  static tagLogTypes MapLogTypes(uint32_t dwKind, uint32_t dwDeviceSubType);
  // The caller's record from an entry; zero fields when the entry is missing or short.
  static void ToLogEntry(const std::vector<uint8_t>& vecRecord, LogQueryEntry& stEntry);
  // word 0 the query's channel, word 1 0, word 2 the size word, word 3 the type, the start time as
  // the API's time text, the name.
  static void ToFileResult(const std::vector<uint8_t>& vecRecord, uint32_t dwChannel,
                           FileQueryResult& stResult);
  // The segment of a multi-type query: type 1 gives 4, 2 gives 8, any other 1; the size word;
  // start and end as time texts. 0; 1 for a short record.
  static int ToSegmentResult(const std::vector<uint8_t>& vecRecord, uint32_t dwChannel,
                             HistoryQueryResult& stResult);
  // A playback's file entry. 0; 1 for a short record.
  static int ToFileEntry(const std::vector<uint8_t>& vecRecord,
                         tagHistoryFileEntryClassic& stEntry);
  static uint32_t Word(const std::vector<uint8_t>& vecRecord, uint32_t dwOffset);
};

}  // namespace ApplicationLayer
