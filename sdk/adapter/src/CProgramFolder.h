#pragma once

// The program's own folder, where the suite's libraries lie beside the programs. Libraries are
// loaded from there by absolute path only, never from the current directory or the loader's search
// path.

#include <string>

namespace Adapter_System {

class CProgramFolder {
 public:
  // The folder of /proc/self/exe; where /proc cannot be read, the folder of this library, which the
  // build places beside the programs. Empty when neither can be found.
  static std::string Path();

  // For the adapter's own tests only (not exported): libraries loaded afterwards come from this
  // folder instead; an empty path restores the program folder.
  static void OverrideForTests(const std::string& strFolder);
};

}  // namespace Adapter_System
