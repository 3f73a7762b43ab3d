#pragma once

// The texts of record search and device configuration: search dates read from a page's text,
// JSON string content, the `filelist` and `VAInfo` texts, the XML that SetDeviceConfig takes, and
// the base name of a download.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VexoSDK.h"

namespace LumiraView {

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" ('/' also separates the date; a 'T'
// may stand for the space), with a real calendar date and time; surrounding spaces are skipped.
// Anything else is no date: every field -1 (the search still goes out).
VexoRecordTime searchTime(const std::string& strText);

// The text as JSON string content: ", \ and control characters below 0x20 escaped.
std::string jsonEscaped(const std::string& strText);

// The `filelist` text: ret -2 without search session, 0 when the device found nothing, -1 while
// fewer records arrived than it announced, else the list.
std::string recordListText(bool bHasSession, int32_t iFoundCount, const std::vector<_TLV_V_FileInfo>& vecRecords);

// The `VAInfo` text: {"ret":code} or, for code 0, the one entry of the record.
std::string videoAudioInfoText(int32_t iResult, const _TLV_V_VA_GET_CONFIG_RSP* pRecord);

// The record of a SetDeviceConfig type 2 text (UTF-8 XML): missing or empty values are 0; nullopt
// when the text is no XML or holds no element.
std::optional<_TLV_V_VA_GET_CONFIG_RSP> videoAudioRecordOfXml(const std::string& strXml);

// The part after the last '/' or '\'; nullopt when it is empty, "." or "..".
std::optional<std::string> downloadBaseName(const std::string& strName);

}  // namespace LumiraView
