#pragma once

// While one summary lives on a thread, the arrays decoded on that thread count the entries a body
// lacks instead of logging one "Failed" line each, and the summary logs one line with the count
// when it ends. A short reply to a block of thousands of entries (the per-channel PTZ protocol
// lists hold 8,192) then gives one line, not thousands. A summary opened while another is active
// on the thread adds to the outer one.
//
//   SerializeObject::CMissingEntrySummary summary(__FILE__, "CmdPacket::...::PacketToStruct",
//   __LINE__); xml.Serialize(*pElement);   // arrays inside count their missing entries
//   // the destructor writes "[Sarvik] file function line Failed: 509 array entries missing.\n"

#include <cstdint>

namespace SerializeObject {

class CMissingEntrySummary {
 public:
  CMissingEntrySummary(const char* pszFile, const char* pszFunction, int iLine);
  // A summary for decoding again a body whose missing entries were already reported: it counts
  // them and logs nothing, and stands in for any summary open on the thread until it ends.
  struct Quiet {};
  explicit CMissingEntrySummary(Quiet);
  ~CMissingEntrySummary();
  CMissingEntrySummary(const CMissingEntrySummary&) = delete;
  CMissingEntrySummary& operator=(const CMissingEntrySummary&) = delete;

  // Counts one missing entry in the calling thread's summary: false when none is active, and the
  // caller logs the entry itself.
  static bool CountMissing();
  uint32_t Missing() const { return m_dwMissing; }

 private:
  const char* m_pszFile;
  const char* m_pszFunction;
  int m_iLine;
  uint32_t m_dwMissing = 0;
  bool m_bActive = false;
  bool m_bQuiet = false;
  CMissingEntrySummary* m_pOuter = nullptr;
};

}  // namespace SerializeObject
