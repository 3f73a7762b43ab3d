#include "PlatformTestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace PlatformTest {

CTempFolder::CTempFolder() {
  const char* pszTemp = std::getenv("TMPDIR");
  std::string strTemplate = std::string(pszTemp != nullptr && pszTemp[0] == '/' ? pszTemp : "/tmp") +
                            "/kesto-test-XXXXXX";
  std::vector<char> vecName(strTemplate.begin(), strTemplate.end());
  vecName.push_back('\0');
  if (mkdtemp(vecName.data()) != nullptr) m_strPath = vecName.data();
}

CTempFolder::~CTempFolder() {
  if (m_strPath.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(m_strPath, error);
}

bool WriteFile(const std::string& strPath, const std::string& strContent) {
  std::ofstream stream(strPath, std::ios::binary | std::ios::trunc);
  stream << strContent;
  return static_cast<bool>(stream);
}

std::string ReadFile(const std::string& strPath) {
  std::ifstream stream(strPath, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

bool Exists(const std::string& strPath) {
  struct stat st {};
  return lstat(strPath.c_str(), &st) == 0;
}

void UseTempUserFolders() {
  static CTempFolder* pFolder = [] {
    auto* pTemp = new CTempFolder();  // kept: the process uses the folders until it exits
    for (const char* pszName : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      setenv(pszName, pTemp->Path().c_str(), 1);
    }
    return pTemp;
  }();
  (void)pFolder;
}

}  // namespace PlatformTest
