#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "CProgramFolder.h"
#include "CUserFolders.h"

namespace {

using Folders = KestoPlatform::CUserFolders;

// Sets an environment variable for one test and puts the old value back.
class CScopedEnvironment {
 public:
  CScopedEnvironment(const char* pszName, const char* pszValue) : m_strName(pszName) {
    if (const char* pszOld = std::getenv(pszName)) m_optOld = pszOld;
    if (pszValue != nullptr)
      setenv(pszName, pszValue, 1);
    else
      unsetenv(pszName);
  }
  ~CScopedEnvironment() {
    if (m_optOld)
      setenv(m_strName.c_str(), m_optOld->c_str(), 1);
    else
      unsetenv(m_strName.c_str());
  }

 private:
  std::string m_strName;
  std::optional<std::string> m_optOld;
};

TEST(UserFolders, XdgFoldersTakeAbsoluteValuesAndFallBackUnderTheHome) {
  CScopedEnvironment home("HOME", "/home/tester");
  struct tagCase {
    const char* pszVariable;
    const char* pszValue;
    std::string (*pfnFolder)();
    const char* pszExpected;
  };
  const tagCase cases[] = {
      {"XDG_CONFIG_HOME", "/tmp/conf", &Folders::ConfigHome, "/tmp/conf"},
      {"XDG_CONFIG_HOME", "/tmp/conf//", &Folders::ConfigHome, "/tmp/conf"},
      {"XDG_CONFIG_HOME", nullptr, &Folders::ConfigHome, "/home/tester/.config"},
      {"XDG_CONFIG_HOME", "", &Folders::ConfigHome, "/home/tester/.config"},
      {"XDG_CONFIG_HOME", "relative/conf", &Folders::ConfigHome, "/home/tester/.config"},
      {"XDG_DATA_HOME", "/srv/data", &Folders::DataHome, "/srv/data"},
      {"XDG_DATA_HOME", nullptr, &Folders::DataHome, "/home/tester/.local/share"},
      {"XDG_CACHE_HOME", "/var/cache/x", &Folders::CacheHome, "/var/cache/x"},
      {"XDG_CACHE_HOME", "./cache", &Folders::CacheHome, "/home/tester/.cache"},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(std::string(stCase.pszVariable) + "=" +
                 (stCase.pszValue ? stCase.pszValue : "(unset)"));
    CScopedEnvironment variable(stCase.pszVariable, stCase.pszValue);
    EXPECT_EQ(stCase.pszExpected, stCase.pfnFolder());
  }
}

TEST(UserFolders, FolderOfPath) {
  EXPECT_EQ("/a/b", Folders::FolderOf("/a/b/c.so"));
  EXPECT_EQ("/", Folders::FolderOf("/c.so"));
  EXPECT_EQ("", Folders::FolderOf("c.so"));
}

TEST(UserFolders, AModulesFolderIsTheFolderOfTheFileHoldingTheCode) {
  const std::string strProgram = KestoPlatform::CProgramFolder::Path();
  ASSERT_FALSE(strProgram.empty());
  // Code of the test program itself lies in the program.
  EXPECT_EQ(strProgram, Folders::ModuleFolderOf(reinterpret_cast<const void*>(&Folders::FolderOf)));
  // Code of a shared library lies in the library's folder: the C library's getpid, which no
  // sanitizer runtime linked into the program stands in for (printf's would lie in the program).
  const std::string strLibc = Folders::ModuleFolderOf(reinterpret_cast<const void*>(&::getpid));
  ASSERT_FALSE(strLibc.empty());
  EXPECT_NE(strProgram, strLibc);
  EXPECT_EQ("", Folders::ModuleFolderOf(nullptr));
}

TEST(UserFolders, CreateFolderLevelsMakesEveryMissingLevel) {
  char acTemplate[] = "/tmp/userfolders-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(acTemplate));
  const std::string strBase = acTemplate;
  const std::string strDeep = strBase + "/one/two/three";
  EXPECT_TRUE(Folders::CreateLevels(strDeep));
  EXPECT_TRUE(std::filesystem::is_directory(strDeep));
  EXPECT_TRUE(Folders::CreateLevels(strDeep + "/")) << "an existing folder is fine";

  std::FILE* pFile = std::fopen((strBase + "/file").c_str(), "w");
  ASSERT_NE(nullptr, pFile);
  std::fclose(pFile);
  EXPECT_FALSE(Folders::CreateLevels(strBase + "/file")) << "a file is no folder";
  EXPECT_FALSE(Folders::CreateLevels(strBase + "/file/below"));
  EXPECT_FALSE(Folders::CreateLevels("relative/folder"));
  EXPECT_FALSE(Folders::CreateLevels(""));
  std::filesystem::remove_all(strBase);
}

}  // namespace
