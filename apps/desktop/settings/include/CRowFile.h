#pragma once

// An XML file of rows as CXmlFile writes it: the declaration line, the root's opening tag on a
// line of its own, one RowData element a line and the root's closing tag (the record index's day
// files, the logs' day files). Such a file takes new rows in place, before its closing tag, so
// that a row costs the same in a file of 100,000 rows as in an empty one.
//
// A power cut during that write can leave a file that ends inside a row or inside the tag (or,
// when the last part never reached the disk, in zero bytes). Load reads such a file as the rows
// written whole before the cut. The writer loads a file whole the first time it writes it in a
// run (and after anyone else rewrote it): that load finds a cut file before a row is added to it.
// Appends are not synced: a row that never reached the disk is lost as a cut one is, and the
// file still reads as the rows before it.

#include <cstdint>
#include <string>

class TiXmlDocument;

namespace Orvane {

class CRowFile {
 public:
  enum class eState {
    eWhole,       // parsed as it is
    eRepaired,    // its last append was cut short: read as the rows before the cut
    eMissing,     // no such file
    eUnreadable,  // neither parses nor has the layout this program writes
  };

  // A file as its writer last wrote it: the file (device and inode) and its length. Anything else
  // that replaced or changed the file gives another inode or length.
  struct KnownFile {
    uint64_t m_qwDevice = 0;
    uint64_t m_qwInode = 0;
    int64_t m_qwSize = 0;

    template <typename TStat>
    bool Is(const TStat& st) const {
      return static_cast<uint64_t>(st.st_dev) == m_qwDevice &&
             static_cast<uint64_t>(st.st_ino) == m_qwInode && static_cast<int64_t>(st.st_size) == m_qwSize;
    }
    // The file as it is on disk now; false when it is missing or no regular file.
    static bool Of(const std::string& strPath, KnownFile& stKnown);
  };

  // Loads a file whose root element is pszRoot into the document. A file that does not parse, or
  // holds a zero byte, is read line by line as this program writes it (declaration, root, one row
  // a line): the rows up to the first line that is not a whole row. With bSaveRepair such a file
  // is written back whole (the caller holds the writer's lock); readers load without it.
  // pbMoreAfterStop, when given, is set when the repaired file holds more than line ends, blanks
  // and zero bytes after that line: not the end a cut write leaves, but damage with rows after it.
  static eState Load(const std::string& strPath, const char* pszRoot, TiXmlDocument& document,
                     bool bSaveRepair, bool* pbMoreAfterStop = nullptr);
  // The repair of Load on a file's bytes; false when they do not begin with the root.
  static bool Repair(const std::string& strText, const char* pszRoot, TiXmlDocument& document,
                     bool* pbMoreAfterStop = nullptr);

  // Appends the rows' text (CXmlFile::ElementText at depth 1) before the closing tag of pszRoot:
  // one write of the rows and the tag at the tag's offset. Only a file that is the one stKnown
  // names and whose last bytes are the closing tag (and line ends) is appended to; false
  // otherwise, and the caller loads the file (Load) and writes it whole. On success stKnown
  // takes the new length. A failed write puts the closing tag back where it was.
  static bool AppendBeforeClosingTag(const std::string& strPath, const char* pszRoot,
                                     const std::string& strRows, KnownFile& stKnown);
};

}  // namespace Orvane
