#include "CRowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "CXmlFile.h"
#include "TinyXmlText.h"

using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

using eState = CRowFile::eState;

// Closes a descriptor when it goes out of scope.
struct CFileGuard {
  int hFile;
  ~CFileGuard() { close(hFile); }
};

// The whole file; eMissing when there is no file of that name, eUnreadable when it cannot be
// read or is no regular file, eWhole otherwise.
eState ReadWholeFile(const std::string& strPath, std::string& strText) {
  strText.clear();
  const int hFile = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (hFile < 0) return errno == ENOENT ? eState::eMissing : eState::eUnreadable;
  const CFileGuard guard{hFile};
  struct stat st {};
  if (fstat(hFile, &st) != 0 || !S_ISREG(st.st_mode)) return eState::eUnreadable;
  strText.reserve(static_cast<std::size_t>(st.st_size));
  char acChunk[65536];
  for (;;) {
    const ssize_t n = read(hFile, acChunk, sizeof acChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return eState::eUnreadable;
    if (n == 0) break;
    strText.append(acChunk, static_cast<std::size_t>(n));
  }
  return eState::eWhole;
}

// Line ends become LF, as the XML files are read everywhere (CR LF and a lone CR alike).
std::string WithLineFeeds(const std::string& strText) {
  std::string strOut;
  strOut.reserve(strText.size());
  for (std::size_t i = 0; i < strText.size(); ++i) {
    if (strText[i] == '\r') {
      strOut += '\n';
      if (i + 1 < strText.size() && strText[i + 1] == '\n') ++i;
    } else {
      strOut += strText[i];
    }
  }
  return strOut;
}

std::string_view Trimmed(std::string_view line) {
  const std::size_t nFirst = line.find_first_not_of(" \t\r");
  if (nFirst == std::string_view::npos) return {};
  const std::size_t nLast = line.find_last_not_of(" \t\r");
  return line.substr(nFirst, nLast + 1 - nFirst);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool CRowFile::KnownFile::Of(const std::string& strPath, KnownFile& stKnown) {
  struct stat st {};
  if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stKnown = KnownFile{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<int64_t>(st.st_size)};
  return true;
}

CRowFile::eState CRowFile::Load(const std::string& strPath, const char* pszRoot,
                                TiXmlDocument& document, bool bSaveRepair, bool* pbMoreAfterStop) {
  document.Clear();
  if (pbMoreAfterStop != nullptr) *pbMoreAfterStop = false;
  std::string strText;
  const eState eRead = ReadWholeFile(strPath, strText);
  if (eRead != eState::eWhole) return eRead;
  // A zero byte ends the text for the parser: a file that holds one is read as damaged, or the
  // rows after it would be lost without a trace.
  if (strText.find('\0') == std::string::npos &&
      TinyXmlText::Parse(document, TinyXmlText::WithValidUtf8(WithLineFeeds(strText)),
                         TIXML_ENCODING_UTF8) &&
      CXmlFile::Root(document, pszRoot) != nullptr) {
    return eState::eWhole;
  }
  if (!Repair(strText, pszRoot, document, pbMoreAfterStop)) {
    document.Clear();
    return eState::eUnreadable;
  }
  if (bSaveRepair) CXmlFile::Save(strPath, document);
  return eState::eRepaired;
}

bool CRowFile::Repair(const std::string& strDamaged, const char* pszRoot, TiXmlDocument& document,
                      bool* pbMoreAfterStop) {
  document.Clear();
  // Rows read as they read after a rewrite (see TinyXmlText::WithValidUtf8).
  const std::string strText = TinyXmlText::WithValidUtf8(strDamaged);
  if (pbMoreAfterStop != nullptr) *pbMoreAfterStop = false;
  const std::string strOpen = std::string("<") + pszRoot + ">";
  TiXmlElement* pRoot = nullptr;
  bool bDeclaration = false;
  std::size_t nPos = 0;
  while (nPos < strText.size()) {
    const std::size_t nEnd = std::min(strText.find('\n', nPos), strText.size());
    const std::string_view line =
        Trimmed(std::string_view(strText).substr(nPos, nEnd - nPos));
    nPos = nEnd + 1;
    if (pRoot == nullptr) {
      if (line.empty()) continue;
      if (!bDeclaration && StartsWith(line, "<?xml") && EndsWith(line, "?>")) {
        bDeclaration = true;
        continue;
      }
      if (line != strOpen) return false;
      pRoot = CXmlFile::Reset(document, pszRoot);
      continue;
    }
    // Each row is one line of its own, and an attribute's text never holds a line end or "/>"
    // (both are written as references): a line that ends in "/>" and parses alone is a row
    // written whole. The first line that is not one is where the write stopped.
    TiXmlDocument row;
    const TiXmlElement* pRow = nullptr;
    if (StartsWith(line, "<RowData") && EndsWith(line, "/>") && line.find('\0') == std::string_view::npos &&
        TinyXmlText::Parse(row, line, TIXML_ENCODING_UTF8)) {
      pRow = row.RootElement();
    }
    if (pRow == nullptr || pRow->ValueStr() != "RowData" || pRow->NextSibling() != nullptr) {
      if (pbMoreAfterStop != nullptr && nPos < strText.size()) {
        *pbMoreAfterStop =
            strText.find_first_not_of(std::string_view(" \t\r\n\0", 5), nPos) != std::string::npos;
      }
      break;
    }
    pRoot->InsertEndChild(*pRow);
  }
  return pRoot != nullptr;
}

bool CRowFile::AppendBeforeClosingTag(const std::string& strPath, const char* pszRoot,
                                      const std::string& strRows, KnownFile& stKnown) {
  const std::string strClosing = std::string("</") + pszRoot + ">";
  const int hFile = open(strPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (hFile < 0) return false;
  const CFileGuard guard{hFile};
  struct stat st {};
  if (fstat(hFile, &st) != 0 || !S_ISREG(st.st_mode) || !stKnown.Is(st)) return false;
  const int64_t qwSize = st.st_size;
  // The closing tag and the line ends after it lie in the last bytes.
  std::string strTail(std::max<std::size_t>(64, strClosing.size() + 16), '\0');
  const int64_t qwTail = std::min<int64_t>(qwSize, static_cast<int64_t>(strTail.size()));
  if (qwTail < static_cast<int64_t>(strClosing.size())) return false;
  if (pread(hFile, strTail.data(), static_cast<std::size_t>(qwTail), qwSize - qwTail) != qwTail) return false;
  strTail.resize(static_cast<std::size_t>(qwTail));
  const std::size_t nEnd = strTail.find_last_not_of("\r\n");
  if (nEnd == std::string::npos || nEnd + 1 < strClosing.size() ||
      strTail.compare(nEnd + 1 - strClosing.size(), strClosing.size(), strClosing) != 0) {
    return false;
  }
  const int64_t qwAt = qwSize - qwTail + static_cast<int64_t>(nEnd + 1 - strClosing.size());
  const std::string strText = strRows + strClosing + "\r\n";
  std::size_t nDone = 0;
  while (nDone < strText.size()) {
    const ssize_t n = pwrite(hFile, strText.data() + nDone, strText.size() - nDone,
                             static_cast<off_t>(qwAt + static_cast<int64_t>(nDone)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The file keeps its rows: the closing tag goes back where it was.
      const std::string strRestore = strClosing + "\r\n";
      if (pwrite(hFile, strRestore.data(), strRestore.size(), static_cast<off_t>(qwAt)) ==
          static_cast<ssize_t>(strRestore.size())) {
        (void)ftruncate(hFile, static_cast<off_t>(qwAt + static_cast<int64_t>(strRestore.size())));
      }
      return false;
    }
    nDone += static_cast<std::size_t>(n);
  }
  stKnown.m_qwSize = std::max<int64_t>(qwSize, qwAt + static_cast<int64_t>(strText.size()));
  return true;
}

}  // namespace Orvane
