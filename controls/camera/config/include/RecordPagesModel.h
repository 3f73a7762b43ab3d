#pragma once

// The camera's record stream pages without Qt: the base page (record 0 of a channel), the manual
// page (record 1) and the event page (record 2) of the compression block. One table gives, by the
// channel's resolution capability bits, the device type, the record quality preset and the page,
// what the preset displays show and the codes that choosing the preset stores; the shown text
// and the stored value always come from the same row, never from a translated text.
//
// View() only reads the working copies: showing a page or a channel never changes what the save
// sends. The Select*, Copy* and Set* calls are the user's actions; each writes its field at once.
// The shared lists (resolution names and codes, frame rates, pre-record and delay) are the NVR
// edition's (RecordStream.h).

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

enum class eRecordPage : int32_t { eBase = 0, eManual = 1, eEvent = 2 };

// Bit c: channel c may use the D1-class resolutions under the active codec resource
// distribution; -1: every channel. The record pages read it; the base page's initialisation and
// the device functions page set it.
int32_t& ResourceDistributeChannelMask();
// The base page's rule: every channel when channel 0 can record D1 or no distribution mode is
// active, else the distribution's channel mask.
int32_t ResourceMaskForBasePage(const CCameraMirror& mirror);
// The device functions page's rule: the channel mask when the resource item is reported and a
// mode is active, else every channel.
int32_t ResourceMaskForFunctions(const CCameraMirror& mirror);

// A shown text: a language key, a literal resolution name, or with nKbits a number of kbit/s.
struct tagShown {
  std::string strText;
  int32_t nKbits = 0;
  bool operator==(const tagShown&) const = default;
};

// Device types whose record presets follow their capability bits.
bool InCapabilityFamily(int32_t nDeviceType);
// The code a resolution name stands for: the resolution table's, "2CIF(704*576)" 2; -1 for others.
int32_t ResolutionCodeOfName(const std::string& strName);
// The name of a stored code ("" when it has none).
std::string ResolutionNameOfCode(int32_t nCode);

// What a preset shows and, for the same row, what choosing it stores.
struct tagPresetRow {
  tagShown stResolution, stType, stLimit, stFrameRate;
  int32_t nResolution = 0;   // code stored
  int32_t nBitrateType = 0;  // 0 quality levels, 1 bit-rate limit
  int32_t nValue = 0;        // kbit/s (type 1) or Quotiety (type 0)
};
// The preset row of a channel (preset 0..2): page, device type, capability bits, whether a
// distribution mode is active (words 21 and 22 nonzero), whether the resource item is reported
// (word 21 is 1), whether the channel is in the mask; stStored gives the record's stored
// resolution and bit rate where a row keeps them.
struct tagPresetInput {
  eRecordPage ePage = eRecordPage::eBase;
  int32_t nDeviceType = 0;
  uint32_t dwCaps = 0;
  bool bRdActive = false;
  bool bResourceReported = false;
  bool bInMask = true;
  int32_t nStoredResolution = 0;
  int32_t nStoredKbits = 0;
};
tagPresetRow PresetRowOf(const tagPresetInput& stInput, int32_t nPreset);
// The names of every capability bit set, in the order the lists offer them (QCIF, QVGA, CIF, VGA,
// D1, SVGA, SD1, XVGA, HD720, QuadVGA, SXGA, UXGA, HD1080, HD3M2, HD3M, QSXGA).
std::vector<std::string> ResolutionNamesOfCaps(uint32_t dwCaps);
// Language keys of a numbered list: pszFormat holds one %d conversion.
std::vector<std::string> NumberedKeys(const char* pszFormat, int32_t nFirst, int32_t nLast);
// The user-defined list of resolution names (preset 3).
std::vector<std::string> CustomResolutions(eRecordPage ePage, int32_t nDeviceType, uint32_t dwCaps, bool bInMask);

struct tagRecordView {
  int32_t nChannel = 0;
  int32_t nStreamType = 0;
  bool bStreamTypeEnabled = true;
  int32_t nPreset = 0;
  bool bCustom = false;  // preset 3: the four lists, else the four displays
  tagPresetRow stPreset;  // the displays (presets 0..2)
  std::vector<std::string> vecResolutions;
  int32_t nResolution = 0;
  int32_t nBitrateType = 0;
  std::vector<std::string> vecLimitKeys;  // bit-rate limits or quality levels
  // The bit rate (kbit/s) that each limit entry stores, 0 for the user-defined entry and for
  // quality levels. The limit texts of the language files name multiples of 1024; the event and
  // manual pages store multiples of 256, so their entries show the stored value instead.
  std::vector<int32_t> vecLimitKbits;
  int32_t nLimit = 0;
  std::string strLimitLabelKey;
  bool bBitrateInput = false;
  int32_t nFrameRate = 0;
  // Pre-record and delay (base page with storage and the record mode off; event page).
  bool bPreDelayRows = false;
  int32_t nPreRecord = 0, nDelay = 0;
  bool bDelayInput = false;
  bool bCopyTypeRow = false;
  // The base page's own rows.
  bool bStorageRows = false;
  std::string strGov;
  bool bGovEnabled = false;
  bool bRoiRow = false;
  int32_t nRoiMode = 0;
  bool bRoiSetEnabled = false;
  std::vector<std::string> vecRecordStreamKeys;
  int32_t nRecordStream = 0;
  bool bRecordStreamEnabled = false;
};

// A limit entry's text with its leading number replaced by the bit rate that the entry stores
// ("1024 kbit/s" for 256 gives "256 kbit/s"); a text without a leading number gets it in front.
std::string LimitTextOfKbits(const std::string& strText, int32_t nKbits);

class CRecordPageModel {
 public:
  CRecordPageModel(eRecordPage ePage, CCameraTabModel& tabs) : m_ePage(ePage), m_tabs(tabs) {}
  eRecordPage Page() const { return m_ePage; }
  int32_t RecordIndex() const { return static_cast<int32_t>(m_ePage); }

  // The page's list contents (fixed by the page).
  std::vector<std::string> CopyTypeKeys() const;
  static std::vector<std::string> CopyChannelKeys();

  tagRecordView View(int32_t nChannel) const;

  void SelectStreamType(int32_t nChannel, int32_t nEntry);
  // Presets 0..2 store the row's values; 3 keeps the record's values that the lists offer.
  void SelectPreset(int32_t nChannel, int32_t nPreset);
  void SelectResolution(int32_t nChannel, int32_t nEntry);
  void SelectBitrateType(int32_t nChannel, int32_t nType);
  void SelectLimit(int32_t nChannel, int32_t nEntry);
  void SelectFrameRate(int32_t nChannel, int32_t nEntry);
  void SelectPreRecord(int32_t nChannel, int32_t nEntry);
  void SelectDelay(int32_t nChannel, int32_t nEntry);
  void SelectRecordStream(int32_t nEntry);
  void SelectRoiMode(int32_t nChannel, int32_t nEntry);
  // The typed I-frame interval: stored when 1..200, else the message key (Gov unchanged).
  const char* SetGov(int32_t nChannel, const std::string& strText);
  void CopyToRecordType(int32_t nChannel, int32_t nEntry);
  // Entry 0: every other channel below the channel count; entry n: channel n - 1.
  void CopyToChannel(int32_t nChannel, int32_t nEntry);
  // The ROI areas of the channel (200 bytes) and their write-back after the area dialog's OK.
  std::vector<uint8_t> RoiArea(int32_t nChannel) const;
  void SetRoiArea(int32_t nChannel, const std::vector<uint8_t>& vecArea);

 private:
  tagPresetInput PresetInput(int32_t nChannel) const;
  std::vector<std::string> LimitKeys(int32_t nBitrateType) const;
  int32_t LimitEntryOf(int32_t nKbits) const;
  int32_t LimitUnit() const { return m_ePage == eRecordPage::eBase ? 1024 : 256; }
  int32_t MaxCustomBitrate() const { return m_ePage == eRecordPage::eBase ? 10240 : 5120; }
  bool PreDelayShown() const;
  int32_t Channel(int32_t nChannel) const;
  std::size_t RecordAt(int32_t nChannel) const { return StreamRecordAt(Channel(nChannel), RecordIndex()); }
  int32_t Get(int32_t nChannel, std::size_t field) const;
  void Set(int32_t nChannel, std::size_t field, int32_t nValue);

  eRecordPage m_ePage;
  CCameraTabModel& m_tabs;
};

// The user-defined bit-rate and delay dialogs: the typed text's leading number stored when in
// range (nullptr), else the message key and nothing stored. Bit-rate kinds 0..2 are the channel's
// record streams (128..10240), 100 its HD network stream (128..5120).
constexpr int32_t kHdNetStreamKind = 100;
const char* SetUserBitrate(CCameraMirror& mirror, int32_t nChannel, int32_t nKind, const std::string& strText);
const char* SetUserDelay(CCameraMirror& mirror, int32_t nChannel, const std::string& strText);
// What the bit-rate dialog shows first, and its range.
int32_t UserBitrateOf(const CCameraMirror& mirror, int32_t nChannel, int32_t nKind);
int32_t UserBitrateMax(int32_t nKind);
constexpr int32_t kUserBitrateMin = 128;

}  // namespace CameraConfig
