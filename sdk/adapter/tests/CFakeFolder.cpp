#include "CFakeFolder.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "CProgramFolder.h"

CFakeFolder::CFakeFolder(const std::vector<std::pair<std::string, std::string>>& links) {
  char acTemplate[] = "/tmp/brevan-folder-XXXXXX";
  if (mkdtemp(acTemplate) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_strPath = acTemplate;
  for (const auto& [strName, strTarget] : links) {
    std::string strLink = m_strPath + "/" + strName;
    if (symlink(strTarget.c_str(), strLink.c_str()) != 0) {
      throw std::runtime_error("symlink failed for " + strLink);
    }
    m_links.push_back(strLink);
  }
  Adapter_System::CProgramFolder::OverrideForTests(m_strPath);
}

CFakeFolder::~CFakeFolder() {
  Adapter_System::CProgramFolder::OverrideForTests({});
  for (const auto& strLink : m_links) unlink(strLink.c_str());
  rmdir(m_strPath.c_str());
}

std::string CFakeFolder::ProgramFolder() {
  char acPath[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  if (length <= 0) return ".";
  std::string strPath(acPath, static_cast<std::size_t>(length));
  return strPath.substr(0, strPath.rfind('/'));
}

std::string CFakeFolder::FakesFolder() { return ProgramFolder() + "/brevan-fakes"; }
