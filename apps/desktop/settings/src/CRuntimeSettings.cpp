/*
 * Keeps three text settings behind one mutex so that threads can share them: a getter copies the
 * string out and a setter copies the new one in, both under the same lock.
 */
#include "CRuntimeSettings.h"

namespace Orvane {

std::string CRuntimeSettings::RecordPath() const {
  std::lock_guard<std::mutex> guard(m_lock);
  // The copy is made before the guard unlocks, so a later SetRecordPath cannot change the text a
  // caller already holds.
  return m_strRecordPath;
}

void CRuntimeSettings::SetRecordPath(const std::string& strPath) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_strRecordPath = strPath;
}

std::string CRuntimeSettings::CurrentUser() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_strCurrentUser;
}

void CRuntimeSettings::SetCurrentUser(const std::string& strUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_strCurrentUser = strUser;
}

std::string CRuntimeSettings::DefaultDevicePassword() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_strDefaultDevicePassword;
}

void CRuntimeSettings::SetDefaultDevicePassword(const std::string& strPassword) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_strDefaultDevicePassword = strPassword;
}

}  // namespace Orvane
