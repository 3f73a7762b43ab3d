#pragma once

#include <cstdint>
#include <exception>

#include "CCallSite.h"
#include "KestoClient.h"

namespace ApplicationLayer {

class CClient;

// The checks that every exported function makes in the same way, with the failure line that
// names the export:
//   "[Sarvik] <source file> <export> <line of the check> Failed.\n"
// The source file and line are those of the caller of each check.
//
// LookUpClient() finds the client of a user handle below 512 in the client manager:
//   ApplicationLayer::CClient* pClient = nullptr;
//   if (int nResult = frame.LookUpClient(hUser, pClient)) return nResult;   // 18, logged
//
// NoClient(), NoStreamEntry(), NoClassicClient() and NotRunning() stand for a look-up that found
// nothing: the client of a user handle, the entry of a stream handle, the classic client of a
// handle of 512 or more, or a service whose objects do not run in this build. Each writes the
// failure line (or the export's own message) and returns the given result, which is the code the
// export gives for that case. Exports with a classic counterpart hand classic handles to
// CClassicInterface; NoClassicClient() serves where no classic client has the handle.
class CExportFrame {
 public:
  using CWhere = CCallSite;

  explicit CExportFrame(const char* pszExportName) noexcept : m_pszExportName(pszExportName) {}

  const char* ExportName() const noexcept { return m_pszExportName; }

  static bool IsInvalidHandle(uint32_t dwHandle) noexcept { return dwHandle == 0xFFFFFFFFu; }
  // Handles of 512 and more belong to the classic protocol; -1 is one of them.
  static bool IsClassicHandle(uint32_t dwHandle) noexcept {
    return dwHandle >= KESTO_CLIENT_CLASSIC_HANDLE_BASE;
  }

  // 0 when the library is started, else the failure line and 2.
  int CheckStarted(CWhere where = CWhere::current()) const;
  // The failure line; returns nResult.
  int Fail(int nResult, CWhere where = CWhere::current()) const noexcept;
  // "[Sarvik] <file> <export> <line> <number>.\n"
  void LogNumber(uint32_t dwNumber, CWhere where = CWhere::current()) const noexcept;
  // The export's own message line instead of the failure line; returns nResult.
  int Refuse(int nResult, const char* pszFormat, ...) const noexcept
      __attribute__((format(printf, 3, 4)));

  // 0 with the client of a user handle in use; otherwise the failure line and 18.
  int LookUpClient(uint32_t hUser, CClient*& pClient, CWhere where = CWhere::current()) const;
  int NoClient(int nResult, CWhere where = CWhere::current()) const noexcept;
  int NoClient(int nResult, const char* pszFormat, ...) const noexcept
      __attribute__((format(printf, 3, 4)));
  int NoStreamEntry(int nResult, CWhere where = CWhere::current()) const noexcept;
  int NoStreamEntry(int nResult, const char* pszFormat, ...) const noexcept
      __attribute__((format(printf, 3, 4)));
  int NoClassicClient(int nResult, CWhere where = CWhere::current()) const noexcept;
  int NotRunning(int nResult, CWhere where = CWhere::current()) const noexcept;

  // The one line of an export whose body threw: the failure line with the exception's text in
  // place of the word.
  static void LogException(const char* pszExportName, const char* pszText, CWhere where) noexcept;

 private:
  const char* m_pszExportName;
};

// Runs an export body, int(const CExportFrame&), so that no exception crosses the border: an
// exception is logged once and answered with 1.
template <typename TBody>
int32_t RunExport(const char* pszExportName, TBody&& body,
                  CExportFrame::CWhere where = CExportFrame::CWhere::current()) noexcept {
  try {
    const CExportFrame cFrame(pszExportName);
    return body(cFrame);
  } catch (const std::exception& e) {
    CExportFrame::LogException(pszExportName, e.what(), where);
  } catch (...) {
    CExportFrame::LogException(pszExportName, "Failed", where);
  }
  return CLIENT_RESULT_FAILED;
}

}  // namespace ApplicationLayer
