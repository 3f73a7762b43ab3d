#pragma once

// Reader and writer of the record-disk list config/RecordDiskMapInfo.xml: root "RecordDiskMapInfo" with the
// record folder last chosen ("recordDiskPath") and one "Map" element ("disk") per record folder,
// in file order. Only absolute folders are taken: a drive letter of an older file ("E:") names
// nothing here and would put records below the working directory.

#include <string>
#include <vector>

namespace Orvane {

class CRecordDiskMapFile {
 public:
  // False when the file is missing or not well formed (nothing is written then). strRecordPath
  // is empty when the file names no usable record folder.
  static bool Load(const std::string& strPath, std::string& strRecordPath,
                   std::vector<std::string>& vecDisks);
  // Writes the list whole: the record folder and one Map per disk in the given order. False when
  // the file cannot be written (the old file is then unchanged).
  static bool Save(const std::string& strPath, const std::string& strRecordPath,
                   const std::vector<std::string>& vecDisks);
};

}  // namespace Orvane
