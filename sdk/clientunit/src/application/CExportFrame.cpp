#include "CExportFrame.h"

#include <cstdarg>
#include <cstdio>

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

void LogWord(const char* pszExportName, const char* pszWord, CExportFrame::CWhere where) {
  SdkLog("[Sarvik] %s %s %d %s.\n", SdkLogging::BaseName(where.file_name()), pszExportName,
         static_cast<int>(where.line()), pszWord);
}

// A message line of the export's own; like every log line it is cut to the line capacity.
void LogMessage(const char* pszFormat, va_list args) {
  char acLine[SdkLogging::kLineCapacity];
  std::vsnprintf(acLine, sizeof acLine, pszFormat, args);
  SdkLog("%s", acLine);
}

}  // namespace

int CExportFrame::CheckStarted(CWhere where) const {
  if (CGlobalObject::Instance().Service().IsStarted()) return CLIENT_RESULT_SUCCESS;
  return Fail(CLIENT_RESULT_NOT_STARTED, where);
}

int CExportFrame::Fail(int nResult, CWhere where) const noexcept {
  LogWord(m_pszExportName, "Failed", where);
  return nResult;
}

void CExportFrame::LogNumber(uint32_t dwNumber, CWhere where) const noexcept {
  SdkLog("[Sarvik] %s %s %d %u.\n", SdkLogging::BaseName(where.file_name()), m_pszExportName,
         static_cast<int>(where.line()), static_cast<unsigned>(dwNumber));
}

int CExportFrame::Refuse(int nResult, const char* pszFormat, ...) const noexcept {
  va_list args;
  va_start(args, pszFormat);
  LogMessage(pszFormat, args);
  va_end(args);
  return nResult;
}

int CExportFrame::LookUpClient(uint32_t hUser, CClient*& pClient, CWhere where) const {
  pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0 || pClient == nullptr)
    return Fail(CLIENT_RESULT_NO_CLIENT, where);
  return CLIENT_RESULT_SUCCESS;
}

int CExportFrame::NoClient(int nResult, CWhere where) const noexcept {
  return Fail(nResult, where);
}

int CExportFrame::NoClient(int nResult, const char* pszFormat, ...) const noexcept {
  va_list args;
  va_start(args, pszFormat);
  LogMessage(pszFormat, args);
  va_end(args);
  return nResult;
}

int CExportFrame::NoStreamEntry(int nResult, CWhere where) const noexcept {
  return Fail(nResult, where);
}

int CExportFrame::NoStreamEntry(int nResult, const char* pszFormat, ...) const noexcept {
  va_list args;
  va_start(args, pszFormat);
  LogMessage(pszFormat, args);
  va_end(args);
  return nResult;
}

int CExportFrame::NoClassicClient(int nResult, CWhere where) const noexcept {
  return Fail(nResult, where);
}

int CExportFrame::NotRunning(int nResult, CWhere where) const noexcept {
  return Fail(nResult, where);
}

void CExportFrame::LogException(const char* pszExportName, const char* pszText,
                                CWhere where) noexcept {
  LogWord(pszExportName, pszText, where);
}

}  // namespace ApplicationLayer
