#pragma once

// Paths that come from outside the program (devices, stored files, pages) never lead the file
// system where they should not:
// - a name becomes one safe path component before it is used in a path;
// - a file or folder named by a stored file is deleted only when it lies inside one of the
//   allowed roots, and the walk from the root to it never follows a symbolic link (every folder
//   level is opened with O_NOFOLLOW, the last step is unlinkat on that folder), so neither a link
//   in the stored path nor one swapped in meanwhile can redirect the deletion.

#include <string>
#include <vector>

namespace KestoPlatform {

class CSafePath {
 public:
  enum class eRemoveResult {
    eRemoved,
    eMissing,  // nothing of that name (also a missing folder on the way)
    eRefused,  // outside every root, through a link, or not of the expected kind
    eFailed,   // the system refused the deletion (permissions, busy, ...)
  };

  // The text as one path component: "/", "\\", control characters and NUL become "_", and the
  // components "", "." and ".." become "_".
  static std::string SafeComponent(const std::string& strText);

  // The absolute path with "." and empty components removed and ".." taken back lexically; false
  // for a relative path or one that climbs above "/".
  static bool Normalize(const std::string& strPath, std::string& strNormalized);

  // The root (of the list) that holds the path, and the path below it, lexically after Normalize.
  // False when no root holds it or the path is a root itself.
  static bool SplitUnderRoot(const std::vector<std::string>& vecRoots, const std::string& strPath,
                             std::string& strRoot, std::string& strRelative);

  // Deletes a regular file inside one of the roots; never through a link.
  static eRemoveResult RemoveFile(const std::vector<std::string>& vecRoots,
                                  const std::string& strPath);

  // Deletes an empty folder inside one of the roots and below it (never a root itself); never
  // through a link. A folder that still holds anything is eFailed.
  static eRemoveResult RemoveEmptyFolder(const std::vector<std::string>& vecRoots,
                                         const std::string& strPath);

  // Deletes a folder with everything in it, inside one of the roots and below it (never a root
  // itself); links inside it are removed as links, never followed.
  static eRemoveResult RemoveTree(const std::vector<std::string>& vecRoots,
                                  const std::string& strPath);

 private:
  static eRemoveResult RemoveEntry(const std::vector<std::string>& vecRoots, const std::string& strPath,
                                   bool bFolder);
};

}  // namespace KestoPlatform
