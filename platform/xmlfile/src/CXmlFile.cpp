#include "CXmlFile.h"

#include "TinyXmlText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace KestoPlatform {

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

bool WriteAll(int hFile, const std::string& strText) {
  std::size_t nDone = 0;
  while (nDone < strText.size()) {
    const ssize_t n = write(hFile, strText.data() + nDone, strText.size() - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    nDone += static_cast<std::size_t>(n);
  }
  return true;
}

// The folder of a path and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& strPath) {
  const std::size_t nSlash = strPath.find_last_of('/');
  if (nSlash == std::string::npos) return {".", strPath};
  return {nSlash == 0 ? "/" : strPath.substr(0, nSlash), strPath.substr(nSlash + 1)};
}

// mkostemp's names: the template's text and six letters or digits in place of "XXXXXX".
bool IsTempNameOf(const char* pszName, const std::string& strPrefix) {
  const std::size_t nLength = std::strlen(pszName);
  if (nLength != strPrefix.size() + 6 || std::strncmp(pszName, strPrefix.data(), strPrefix.size()) != 0) return false;
  for (std::size_t i = strPrefix.size(); i < nLength; ++i) {
    const char c = pszName[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool SyncFolderOf(const std::string& strPath) {
  const int hFolder = open(SplitPath(strPath).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (hFolder < 0) return false;
  const bool bOk = fsync(hFolder) == 0;
  close(hFolder);
  return bOk;
}

void RemoveLeftTempFiles(const std::string& strPath) {
  const auto [strFolder, strName] = SplitPath(strPath);
  const std::string strPrefix = strName + ".";
  const int hFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (hFolder < 0) return;
  DIR* pFolder = fdopendir(hFolder);
  if (pFolder == nullptr) {
    close(hFolder);
    return;
  }
  std::vector<std::string> vecLeft;
  while (const dirent* pEntry = readdir(pFolder)) {
    if (IsTempNameOf(pEntry->d_name, strPrefix)) vecLeft.emplace_back(pEntry->d_name);
  }
  for (const std::string& strLeft : vecLeft) {
    // Links are never followed and only regular files go. A temporary file is locked by its
    // writer until it is renamed: one that can be locked here has no writer left (its save was
    // killed), while one another thread or process is writing right now is passed over.
    const int hLeft = openat(hFolder, strLeft.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (hLeft < 0) continue;
    struct stat stOpened {};
    struct stat stNamed {};
    if (fstat(hLeft, &stOpened) == 0 && S_ISREG(stOpened.st_mode) && flock(hLeft, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(hFolder, strLeft.c_str(), &stNamed, AT_SYMLINK_NOFOLLOW) == 0 &&
        stNamed.st_ino == stOpened.st_ino && stNamed.st_dev == stOpened.st_dev) {
      unlinkat(hFolder, strLeft.c_str(), 0);
    }
    close(hLeft);
  }
  closedir(pFolder);
}

}  // namespace

bool CXmlFile::Load(const std::string& strPath, TiXmlDocument& document) {
  document.Clear();
  const int hFile = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (hFile < 0) return false;
  // A folder opens like a file here: only regular files.
  struct stat st {};
  if (fstat(hFile, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(hFile);
    return false;
  }
  std::string strText;
  strText.reserve(static_cast<std::size_t>(st.st_size));
  char acChunk[65536];
  for (;;) {
    const ssize_t n = read(hFile, acChunk, sizeof acChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(hFile);
      return false;
    }
    if (n == 0) break;
    strText.append(acChunk, static_cast<std::size_t>(n));
  }
  close(hFile);
  // Line ends become LF, as TinyXML's own file loading makes them (CR LF and a lone CR alike).
  std::size_t nOut = 0;
  for (std::size_t i = 0; i < strText.size(); ++i) {
    if (strText[i] == '\r') {
      strText[nOut++] = '\n';
      if (i + 1 < strText.size() && strText[i + 1] == '\n') ++i;
    } else {
      strText[nOut++] = strText[i];
    }
  }
  strText.resize(nOut);
  // The file is parsed from a padded copy: TinyXML's own file loading parses a buffer of the
  // file's exact length, which a file ending inside a multi-byte character makes it read past.
  return TinyXmlText::Parse(document, strText, TIXML_ENCODING_UTF8);
}

TiXmlElement* CXmlFile::Root(TiXmlDocument& document, const char* pszName) {
  TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr || pRoot->ValueStr() != pszName) return nullptr;
  return pRoot;
}

TiXmlElement* CXmlFile::Reset(TiXmlDocument& document, const char* pszRootName) {
  document.Clear();
  TiXmlNode* pNode = document.LinkEndChild(new TiXmlElement(pszRootName));
  return pNode->ToElement();
}

std::string CXmlFile::Text(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\r\n");
  // The declaration is written by hand: TinyXML's own puts a blank before "?>".
  for (const TiXmlNode* pNode = document.FirstChild(); pNode != nullptr;
       pNode = pNode->NextSibling()) {
    if (pNode->ToDeclaration() == nullptr) pNode->Accept(&printer);
  }
  return std::string(kDeclaration) + printer.Str();
}

std::string CXmlFile::ElementText(const TiXmlElement& element, int nDepth) {
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\r\n");
  element.Accept(&printer);
  return std::string(static_cast<std::size_t>(nDepth > 0 ? nDepth : 0), '\t') + printer.Str();
}

bool CXmlFile::Save(const std::string& strPath, const TiXmlDocument& document, eAccess eMode) {
  return SaveText(strPath, Text(document), eMode);
}

bool CXmlFile::SaveText(const std::string& strPath, const std::string& strText, eAccess eMode) {
  // Saves cut short by a kill leave their temporary files; the next save of the same path clears
  // them, since they may hold copies of what the file keeps (sealed passwords, a password hash).
  RemoveLeftTempFiles(strPath);
  std::vector<char> vecTemp;
  int hFile = -1;
  // The writer holds a lock on its temporary file until the rename, so that another save's
  // clean-up never takes it for a leftover. Between the making and the locking such a clean-up
  // may still have removed it: the file then has no name any more and another one is made.
  for (int nAttempt = 0; nAttempt < 4 && hFile < 0; ++nAttempt) {
    const std::string strTemplate = strPath + ".XXXXXX";
    vecTemp.assign(strTemplate.begin(), strTemplate.end());
    vecTemp.push_back('\0');
    hFile = mkostemp(vecTemp.data(), O_CLOEXEC);
    if (hFile < 0) return false;
    struct stat st {};
    if (flock(hFile, LOCK_EX) != 0 || fstat(hFile, &st) != 0 || st.st_nlink == 0) {
      close(hFile);
      hFile = -1;
    }
  }
  if (hFile < 0) return false;
  const mode_t nMode = eMode == eAccess::eOwnerOnly ? (S_IRUSR | S_IWUSR) : (S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
  // The content reaches the disk before the name does: after a power cut the path holds the old
  // file or the new one, never an empty or partly written one.
  bool bOk = fchmod(hFile, nMode) == 0 && WriteAll(hFile, strText) && fsync(hFile) == 0;
  if (bOk && rename(vecTemp.data(), strPath.c_str()) != 0) bOk = false;
  if (!bOk) unlink(vecTemp.data());
  // Closing releases the lock only after the rename; write errors were reported by fsync.
  close(hFile);
  // The rename itself is made lasting by syncing the folder that holds the name.
  if (bOk) bOk = SyncFolderOf(strPath);
  return bOk;
}

bool CXmlFile::SetAside(const std::string& strPath, std::string* pstrAsidePath) {
  const std::string strAside = strPath + ".damaged" + std::to_string(std::time(nullptr));
  if (std::rename(strPath.c_str(), strAside.c_str()) != 0) return false;
  if (pstrAsidePath != nullptr) *pstrAsidePath = strAside;
  return true;
}

bool CXmlFile::CreateEmptyIfMissing(const std::string& strPath, const char* pszRootName) {
  struct stat st {};
  if (stat(strPath.c_str(), &st) == 0) return true;
  TiXmlDocument document;
  Reset(document, pszRootName);
  return Save(strPath, document);
}

}  // namespace KestoPlatform
