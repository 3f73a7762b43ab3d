#pragma once

// The resource names the desktop program looks up in its language table (module "Orvane"): the
// texts, the dialog entries and the menus of the shell and of the device management and settings
// dialogs, and the tooltips of the split bar's buttons. The program checks the table of the
// system's language against these names at start and logs every name the file lacks, once; the
// tests check the shipped English table against them.

#include <cstdint>
#include <string>
#include <vector>

#include "CLanguageRes.h"

namespace OrvaneUi {

const std::vector<std::string>& OrvaneTextNames();
const std::vector<std::string>& OrvaneDialogNames();
const std::vector<std::string>& OrvaneMenuNames();

// The tooltip text of a split bar button (its control id), or null for another control.
const char* SplitBarTooltipName(int32_t nControlId);

struct MissingLanguageNames {
  std::vector<std::string> vecTexts;    // no row, or a row with an empty text
  std::vector<std::string> vecDialogs;  // no DialogRS entry
  std::vector<std::string> vecMenus;    // no MenuRS entry
  bool Empty() const { return vecTexts.empty() && vecDialogs.empty() && vecMenus.empty(); }
};

// The names of the tables above that the module "Orvane" of the language file lacks.
MissingLanguageNames FindMissingLanguageNames(const Orvane::CLanguageRes& language);

}  // namespace OrvaneUi
