/*
 * Gathers a thread's missing array entries into one log line, written when the active summary is
 * destroyed. An ordinary summary opened while another is active stays inactive, so its entries
 * count towards the outer one; a quiet summary takes the slot over, drops its count and gives the
 * slot back. Summaries must end in reverse order of creation, on the thread that made them.
 */
#include "CMissingEntrySummary.h"

#include "SdkLog.h"

namespace SerializeObject {

namespace {

// The summary that counts the calling thread's missing entries; null when none is open.
thread_local CMissingEntrySummary* t_pActiveSummary = nullptr;

}  // namespace

CMissingEntrySummary::CMissingEntrySummary(const char* pszFile, const char* pszFunction, int iLine)
    : m_pszFile(pszFile), m_pszFunction(pszFunction), m_iLine(iLine) {
  if (t_pActiveSummary == nullptr) {
    t_pActiveSummary = this;
    m_bActive = true;
  }
}

CMissingEntrySummary::CMissingEntrySummary(Quiet)
    : m_pszFile(""), m_pszFunction(""), m_iLine(0), m_bQuiet(true), m_pOuter(t_pActiveSummary) {
  t_pActiveSummary = this;
}

CMissingEntrySummary::~CMissingEntrySummary() {
  if (m_bQuiet) {
    t_pActiveSummary = m_pOuter;
    return;
  }
  if (!m_bActive) return;
  t_pActiveSummary = nullptr;
  if (m_dwMissing > 0) {
    SdkLog("[Sarvik] %s %s %d Failed: %u array entries missing.\n", SdkLogging::BaseName(m_pszFile),
           m_pszFunction, m_iLine, static_cast<unsigned>(m_dwMissing));
  }
}

// False means that no summary is open and nothing was counted.
bool CMissingEntrySummary::CountMissing() {
  if (t_pActiveSummary == nullptr) return false;
  ++t_pActiveSummary->m_dwMissing;
  return true;
}

}  // namespace SerializeObject
