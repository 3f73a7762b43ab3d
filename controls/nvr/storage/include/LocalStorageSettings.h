#pragma once

// The local recording store's settings and their form in the key store (in place of the
// registry), under the key "SOFTWARE/Corvix" of the user's store (Settings::CKeyStore::User()):
//
//   value             written                              read
//   "CircularRecord"  "TRUE" or "FALSE"                    true exactly for "TRUE" (case matters)
//   "RecTimeLen"      the minutes in decimal               leading blanks, a sign, digits up to the
//                                                          first other character; none gives 0
//   "Disks"           the record roots, one per line       every line that is an absolute folder
//                                                          (normalised) not ending in a carriage
//                                                          return, in order; others skipped
//   "SubStream"       16 bytes, one per channel            the first 16 bytes of at most 260
//                                                          (bytes or text), the rest zero
//   "PictureRoots"    every record root a snapshot was     as "Disks"
//                     taken on, one per line
//
// A missing value leaves its setting as it was; so does a "CircularRecord" or "RecTimeLen" text
// longer than 259 characters and a "SubStream" value longer than 260 bytes.
//
// A record root takes the place of a drive: recordings go into <root>/dozerezaz2/videos and
// snapshots into <root>/dozerezaz2/images; a path belongs to a root when it lies below it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Settings {
class CKeyStore;
}

namespace NvrStorage {

inline constexpr const char* kSettingsKey = "SOFTWARE/Corvix";
inline constexpr std::size_t kSubStreamChannels = 16;

struct LocalStorageSettings {
  // A full disk is freed by deleting the oldest recordings; off: recording stops.
  bool bCircularRecord = false;
  // Minutes of one record file; the writer takes it as 1 to 1440.
  int32_t nRecTimeLen = 0;
  // The record roots, absolute folders, in order of preference.
  std::vector<std::string> vecDisks;
  // One byte per channel 0..15: 1 = live view and recording use the sub stream.
  std::array<uint8_t, kSubStreamChannels> abySubStream{};

  friend bool operator==(const LocalStorageSettings&, const LocalStorageSettings&) = default;
};

// Reads the values that are there into the settings (disks are appended to the list). False, with
// nothing changed, when the key does not exist.
bool LoadStorageSettings(const Settings::CKeyStore& store, LocalStorageSettings& stSettings);
// Creates the key when missing and writes "CircularRecord", "RecTimeLen", "Disks" and
// "SubStream" in this order; false at the first write that fails (the values before it stay).
bool SaveStorageSettings(Settings::CKeyStore& store, const LocalStorageSettings& stSettings);

// The record roots snapshots were taken on ("PictureRoots"), in the order first used; empty
// when the value is missing. The local picture search walks them beside the listed roots, so a
// disk taken out of the settings keeps its pictures findable while it is mounted.
std::vector<std::string> LoadPictureRoots(const Settings::CKeyStore& store);
// Adds the root to "PictureRoots" unless it is there: false when it could not be written.
bool AddPictureRoot(Settings::CKeyStore& store, const std::string& strRoot);

// The decimal reading of "RecTimeLen": optional blanks and sign, then digits up to the first
// other character (held to the int32 range); 0 without digits.
int32_t ParseDecimal(std::string_view text);
// The record roots of a "Disks" text, and the text of a list.
std::vector<std::string> ParseDisks(std::string_view text);
std::string FormatDisks(const std::vector<std::string>& vecDisks);

}  // namespace NvrStorage
