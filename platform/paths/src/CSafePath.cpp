#include "CSafePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

namespace KestoPlatform {

namespace {

// The components of a relative path.
std::vector<std::string> Components(const std::string& strRelative) {
  std::vector<std::string> vecParts;
  std::string strPart;
  std::istringstream stream(strRelative);
  while (std::getline(stream, strPart, '/')) {
    if (!strPart.empty()) vecParts.push_back(strPart);
  }
  return vecParts;
}

// Opens the folder that holds the last component, walking from the root without following links.
// -1 with errno set on failure.
int OpenParentNoFollow(const std::string& strRoot, const std::vector<std::string>& vecParts) {
  int hFolder = open(strRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (hFolder < 0) return -1;
  for (std::size_t i = 0; i + 1 < vecParts.size(); ++i) {
    const int hNext =
        openat(hFolder, vecParts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int nError = errno;
    close(hFolder);
    if (hNext < 0) {
      errno = nError;
      return -1;
    }
    hFolder = hNext;
  }
  return hFolder;
}

CSafePath::eRemoveResult ResultOfOpenFailure() {
  // ELOOP and ENOTDIR: a link (or a file) where a folder was expected.
  if (errno == ENOENT) return CSafePath::eRemoveResult::eMissing;
  if (errno == ELOOP || errno == ENOTDIR) return CSafePath::eRemoveResult::eRefused;
  return CSafePath::eRemoveResult::eFailed;
}

// Empties the folder open as hFolder (which this function closes) and everything below it.
bool EmptyFolder(int hFolder) {
  DIR* pDir = fdopendir(hFolder);
  if (pDir == nullptr) {
    close(hFolder);
    return false;
  }
  bool bAll = true;
  std::vector<std::string> vecNames;
  while (dirent* pEntry = readdir(pDir)) {
    const std::string strName = pEntry->d_name;
    if (strName != "." && strName != "..") vecNames.push_back(strName);
  }
  const int hOwn = dirfd(pDir);
  for (const std::string& strName : vecNames) {
    struct stat st {};
    if (fstatat(hOwn, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int hChild =
          openat(hOwn, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (hChild < 0 || !EmptyFolder(hChild)) bAll = false;
      if (unlinkat(hOwn, strName.c_str(), AT_REMOVEDIR) != 0) bAll = false;
    } else if (unlinkat(hOwn, strName.c_str(), 0) != 0) {
      bAll = false;
    }
  }
  closedir(pDir);
  return bAll;
}

}  // namespace

std::string CSafePath::SafeComponent(const std::string& strText) {
  std::string strSafe;
  strSafe.reserve(strText.size());
  for (const char c : strText) {
    const unsigned char uc = static_cast<unsigned char>(c);
    strSafe.push_back(c == '/' || c == '\\' || uc < 0x20 || uc == 0x7F ? '_' : c);
  }
  if (strSafe.empty() || strSafe == "." || strSafe == "..") return "_";
  return strSafe;
}

bool CSafePath::Normalize(const std::string& strPath, std::string& strNormalized) {
  if (strPath.empty() || strPath.front() != '/') return false;
  std::vector<std::string> vecKept;
  for (const std::string& strPart : Components(strPath)) {
    if (strPart == ".") continue;
    if (strPart == "..") {
      if (vecKept.empty()) return false;
      vecKept.pop_back();
      continue;
    }
    vecKept.push_back(strPart);
  }
  strNormalized.clear();
  for (const std::string& strPart : vecKept) strNormalized += "/" + strPart;
  if (strNormalized.empty()) strNormalized = "/";
  return true;
}

bool CSafePath::SplitUnderRoot(const std::vector<std::string>& vecRoots,
                               const std::string& strPath, std::string& strRoot,
                               std::string& strRelative) {
  std::string strTarget;
  if (!Normalize(strPath, strTarget)) return false;
  for (const std::string& strCandidate : vecRoots) {
    std::string strBase;
    if (!Normalize(strCandidate, strBase)) continue;
    const std::string strPrefix = strBase == "/" ? "/" : strBase + "/";
    if (strTarget.size() > strPrefix.size() &&
        strTarget.compare(0, strPrefix.size(), strPrefix) == 0) {
      strRoot = strBase;
      strRelative = strTarget.substr(strPrefix.size());
      return true;
    }
  }
  return false;
}

CSafePath::eRemoveResult CSafePath::RemoveFile(const std::vector<std::string>& vecRoots,
                                               const std::string& strPath) {
  return RemoveEntry(vecRoots, strPath, false);
}

CSafePath::eRemoveResult CSafePath::RemoveEmptyFolder(const std::vector<std::string>& vecRoots,
                                                      const std::string& strPath) {
  return RemoveEntry(vecRoots, strPath, true);
}

// A regular file (bFolder false) or an empty folder, below one of the roots; its own name must
// be of that kind (a link is refused), and no link on the way is followed.
CSafePath::eRemoveResult CSafePath::RemoveEntry(const std::vector<std::string>& vecRoots,
                                                const std::string& strPath, bool bFolder) {
  std::string strRoot;
  std::string strRelative;
  if (!SplitUnderRoot(vecRoots, strPath, strRoot, strRelative)) return eRemoveResult::eRefused;
  const std::vector<std::string> vecParts = Components(strRelative);
  const int hParent = OpenParentNoFollow(strRoot, vecParts);
  if (hParent < 0) return ResultOfOpenFailure();
  eRemoveResult eResult = eRemoveResult::eRemoved;
  struct stat st {};
  if (fstatat(hParent, vecParts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    eResult = errno == ENOENT ? eRemoveResult::eMissing : eRemoveResult::eFailed;
  } else if (bFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
    eResult = eRemoveResult::eRefused;
  } else if (unlinkat(hParent, vecParts.back().c_str(), bFolder ? AT_REMOVEDIR : 0) != 0) {
    eResult = errno == ENOENT ? eRemoveResult::eMissing : eRemoveResult::eFailed;
  }
  close(hParent);
  return eResult;
}

CSafePath::eRemoveResult CSafePath::RemoveTree(const std::vector<std::string>& vecRoots,
                                               const std::string& strPath) {
  std::string strRoot;
  std::string strRelative;
  if (!SplitUnderRoot(vecRoots, strPath, strRoot, strRelative)) return eRemoveResult::eRefused;
  const std::vector<std::string> vecParts = Components(strRelative);
  const int hParent = OpenParentNoFollow(strRoot, vecParts);
  if (hParent < 0) return ResultOfOpenFailure();
  const char* pszLeaf = vecParts.back().c_str();
  const int hFolder = openat(hParent, pszLeaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (hFolder < 0) {
    const eRemoveResult eResult = ResultOfOpenFailure();
    close(hParent);
    return eResult;
  }
  EmptyFolder(hFolder);
  eRemoveResult eResult = eRemoveResult::eRemoved;
  if (unlinkat(hParent, pszLeaf, AT_REMOVEDIR) != 0) eResult = eRemoveResult::eFailed;
  close(hParent);
  return eResult;
}

}  // namespace KestoPlatform
