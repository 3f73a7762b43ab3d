#pragma once

// Writes a record segment to disk as a stream-format record file, for tests and for callers that
// want small files in a folder of their own.

#include <string>

#include "IRecordSegment.h"

namespace DeviceSimMedia {

// Writes the whole segment to strPath (first to strPath + ".part", then renamed over it, so that a
// reader never sees half a file). False with the reason when a write fails or the segment's data
// cannot be read; no file is left behind then.
bool WriteRecordFile(const IRecordSegment& segment, const std::string& strPath,
                     std::string* pstrError = nullptr);

}  // namespace DeviceSimMedia
