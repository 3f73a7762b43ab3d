#pragma once

// The viewer control's fixed texts: the language table (code 2 simplified Chinese, 10
// traditional Chinese, any other code English) and what a pane shows for each status code.

#include <cstdint>
#include <string>

namespace LumiraView {

// The text in the language; a text the table does not hold is given as it is (exact match).
std::string translateViewerText(const std::string& strEnglish, int32_t iLanguage);

// What a pane shows when its recording failed with the recorder's code (-153, -155, ...).
std::string recordFailureText(int32_t iFailure, int32_t iLanguage);

struct PaneStatusView {
  const char* pszText;   // English key; null: the status text is hidden
  bool bPlaying;         // the playing flag after the status (when bSetsPlaying)
  bool bSetsPlaying;     // false for 0xFF01, which leaves the flag as it was
  bool bDeletesPtz;      // the PTZ controller is stopped and deleted
  bool bStopsPane;       // status 20
  bool bMakesPtz;        // status 1
};
PaneStatusView paneStatusView(int32_t iStatus);

}  // namespace LumiraView
