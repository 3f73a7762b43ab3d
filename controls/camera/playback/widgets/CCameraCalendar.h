#pragma once

// The camera edition of the playback windows' calendar: its texts come from the language file
// through the process's fixed-slot table, and every camera calendar of the process shows the
// table as the last creation filled it.

#include "LanguageDoc.h"

namespace NvrCommon {
class CMyCalendarWidget;
}

namespace CameraPlayback {

// Fills the table from the language document and gives its texts to this calendar and to every
// other camera calendar still open. UI thread.
void CreateCameraCalendar(NvrCommon::CMyCalendarWidget& calendar, const NvrCommon::LanguageDoc& language);

}  // namespace CameraPlayback
