#pragma once

// The programs' small XML files (settings, device list, plans, logs, record index), read and
// written whole through TinyXML. A written file is UTF-8 and starts with exactly
//   <?xml version="1.0" encoding="UTF-8"?>  and CR LF,
// followed by the root element, one element a line, indented with one tab a level, every line
// ending in CR LF. It is written to a temporary file in the same folder and renamed over the old
// one, so a reader sees the old file or the new one, never a part; the content is synced before
// the rename and the folder after it, so a power cut leaves one of the two as well. Temporary
// files that a killed save left beside the path are removed by the next save of that path.

#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace KestoPlatform {

class CXmlFile {
 public:
  // Who may read a saved file: everyone (0644), or only its owner (0600) for files that hold
  // sealed passwords or password hashes. A file saved owner-only loses the wider mode an older
  // save gave it.
  enum class eAccess { eShared, eOwnerOnly };

  // Loads and parses a whole file; false when it is missing or not well formed.
  static bool Load(const std::string& strPath, TiXmlDocument& document);
  // The root element of that name of a loaded document, or null.
  static TiXmlElement* Root(TiXmlDocument& document, const char* pszName);
  // Empties the document and gives it an empty root element of that name.
  static TiXmlElement* Reset(TiXmlDocument& document, const char* pszRootName);
  // The text a document is written as.
  static std::string Text(const TiXmlDocument& document);
  // The text an element is written as inside a document, at that depth (one tab a level, the
  // line ending in CR LF).
  static std::string ElementText(const TiXmlElement& element, int nDepth);
  // Writes the document whole (temporary file, synced, then renamed; the folder synced); false
  // when it cannot be written or synced. Leftover temporary files of this path are removed first:
  // exactly "<path>." and six letters or digits, regular files only, never a link.
  static bool Save(const std::string& strPath, const TiXmlDocument& document,
                   eAccess eMode = eAccess::eShared);
  // Writes a text whole in the same way (a document's Text).
  static bool SaveText(const std::string& strPath, const std::string& strText,
                       eAccess eMode = eAccess::eShared);
  // Moves a file that does not parse aside (to "<path>.damaged<seconds since 1970>"), so that its
  // content is kept for reading while a new file takes its place. False when it could not be
  // moved (or there is no such file). pstrAsidePath, when given, receives the new path.
  static bool SetAside(const std::string& strPath, std::string* pstrAsidePath = nullptr);
  // Writes a new file of an empty root element when there is no file of that path yet; true when
  // the file exists afterwards.
  static bool CreateEmptyIfMissing(const std::string& strPath, const char* pszRootName);
};

}  // namespace KestoPlatform
