#pragma once

// The process-wide helpers that the control's windows share: its two picture folders, the
// clean-up of temporary pictures, free space, the IPv4 text check, the built-in string tables,
// two state flags, the main view's window and the skin colours. None owns a window or a thread.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>

namespace NvrCommon {

// The folder of locally kept pictures: $XDG_DATA_HOME/DozErezaz2/Images (the user's data folder
// in place of the drive of the Windows folder). Not created here. Empty while no data folder is
// known (asked again at the next call).
std::string GetImagesFolder();

// The folder of temporary pictures: $XDG_CACHE_HOME/DozErezaz2/Temp, created level by level when
// first computed (for the user only). Empty when no cache folder is known.
std::string GetTempFolder();

// Deletes every "*.jpg" file of the temporary folder (never through a link; folders and links
// are left). Run when the module unloads.
void DeleteTempJpegs();

// Total bytes and the bytes free to the user of the volume that holds the folder (statvfs; the
// root's reserve is not counted as free). False, with both outputs unchanged, when the volume
// cannot be asked.
bool GetDiskSpace(const std::string& strRoot, uint64_t& qwTotal, uint64_t& qwFree);

// A dotted IPv4 address in canonical form: four parts of 1 to 3 decimal digits, each at most 255,
// no leading zero but in "0" itself, nothing before, between or after them.
bool IsValidIPAddress(const char* pszText);

// The built-in string tables: the text with that id in the current resource language (0 the
// control's own simplified-Chinese texts, 1 English, 2 traditional Chinese); the loaded language
// file's row "RES_<id>" stands before it (a language the tables lack). An id without a text gives
// the empty text and a log line.
std::string LoadResString(uint32_t dwId);
void SetResourceLanguage(int32_t iLanguageIndex);  // 0..2; another value keeps the current one
int32_t GetResourceLanguage();

// The state flags: written on the UI thread, read by workers too.
void SetDeviceOnline(bool bOnline);
bool IsDeviceOnline();
void SetPlaybackActive(bool bActive);
bool IsPlaybackActive();

// The main view, to which the private messages of the main view are posted as queued calls.
// Kept as a guarded pointer: after the view is gone it reads null and a message to it is lost.
void SetMainViewWindow(QObject* pWindow);
QPointer<QObject> GetMainViewWindow();

// The skin colours as 0x00BBGGRR words.
constexpr uint32_t SkinWindowColor() { return 0xEEFFFF; }
constexpr uint32_t SkinStatusColor() { return 0xFFE6E6; }
constexpr uint32_t SkinGridColor() { return 0xE6E6E6; }
constexpr uint32_t SkinTransparentColor() { return 0xD7B59F; }
constexpr uint32_t SkinSelectionColor() { return 0x00FF00; }
constexpr uint32_t SkinBackgroundColor() { return 0xDCFAFF; }

// Back to the state at load: folders not computed, flags clear, language 0, no main view (tests).
void ResetControlUtilities();

}  // namespace NvrCommon
