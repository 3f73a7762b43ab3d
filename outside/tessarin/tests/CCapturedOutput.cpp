/*
 * Reroutes descriptors 1 and 2 into an unlinked temporary file from construction until Finish,
 * which restores them and reads the file back once.
 */
#include "CCapturedOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

CCapturedOutput::CCapturedOutput() {
  char acPath[] = "/tmp/tessarin-output-XXXXXX";
  m_nFileFd = mkostemp(acPath, O_CLOEXEC);
  if (m_nFileFd < 0) {
    m_bFinished = true;
    return;
  }
  unlink(acPath);
  // Text still buffered in stdio from before the capture has to leave through the old descriptors,
  // or it would turn up in the captured file.
  std::fflush(stdout);
  std::fflush(stderr);
  m_nSavedStdout = dup(1);
  m_nSavedStderr = dup(2);
  dup2(m_nFileFd, 1);
  dup2(m_nFileFd, 2);
}

CCapturedOutput::~CCapturedOutput() { Finish(); }

std::string CCapturedOutput::Finish() {
  if (m_bFinished) return m_strText;
  m_bFinished = true;
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(m_nSavedStdout, 1);
  dup2(m_nSavedStderr, 2);
  close(m_nSavedStdout);
  close(m_nSavedStderr);
  // The duplicated descriptors shared this file offset, so it stands at the end of the output
  // until it is rewound.
  lseek(m_nFileFd, 0, SEEK_SET);
  char acBuffer[4096];
  ssize_t got;
  while ((got = read(m_nFileFd, acBuffer, sizeof acBuffer)) > 0) {
    m_strText.append(acBuffer, static_cast<std::size_t>(got));
  }
  close(m_nFileFd);
  return m_strText;
}
