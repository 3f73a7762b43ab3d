#include "CXmlFile.h"

#include "TinyXmlText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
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

bool CXmlFile::Save(const std::string& strPath, const TiXmlDocument& document) {
  return SaveText(strPath, Text(document));
}

bool CXmlFile::SaveText(const std::string& strPath, const std::string& strText) {
  std::string strTemplate = strPath + ".XXXXXX";
  std::vector<char> vecTemp(strTemplate.begin(), strTemplate.end());
  vecTemp.push_back('\0');
  const int hFile = mkostemp(vecTemp.data(), O_CLOEXEC);
  if (hFile < 0) return false;
  bool bOk = fchmod(hFile, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) == 0 && WriteAll(hFile, strText);
  if (close(hFile) != 0) bOk = false;
  if (bOk && rename(vecTemp.data(), strPath.c_str()) != 0) bOk = false;
  if (!bOk) unlink(vecTemp.data());
  return bOk;
}

bool CXmlFile::SetAside(const std::string& strPath) {
  const std::string strAside = strPath + ".damaged" + std::to_string(std::time(nullptr));
  return std::rename(strPath.c_str(), strAside.c_str()) == 0;
}

bool CXmlFile::CreateEmptyIfMissing(const std::string& strPath, const char* pszRootName) {
  struct stat st {};
  if (stat(strPath.c_str(), &st) == 0) return true;
  TiXmlDocument document;
  Reset(document, pszRootName);
  return Save(strPath, document);
}

}  // namespace KestoPlatform
