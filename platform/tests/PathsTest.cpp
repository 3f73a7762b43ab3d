// The program folder, the data root and the safe path forms.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "CProgramFolder.h"
#include "CSafePath.h"
#include "PlatformTestFolder.h"

using KestoPlatform::CProgramFolder;
using KestoPlatform::CSafePath;
using PlatformTest::CTempFolder;
using PlatformTest::Exists;
using PlatformTest::WriteFile;
using eRemove = CSafePath::eRemoveResult;

namespace {

class CDataRootVariable {
 public:
  explicit CDataRootVariable(const char* pszValue) {
    if (const char* pszOld = std::getenv(CProgramFolder::kDataRootVariable)) {
      m_bHadOld = true;
      m_strOld = pszOld;
    }
    if (pszValue == nullptr) {
      unsetenv(CProgramFolder::kDataRootVariable);
    } else {
      setenv(CProgramFolder::kDataRootVariable, pszValue, 1);
    }
  }
  ~CDataRootVariable() {
    if (m_bHadOld) {
      setenv(CProgramFolder::kDataRootVariable, m_strOld.c_str(), 1);
    } else {
      unsetenv(CProgramFolder::kDataRootVariable);
    }
  }

 private:
  bool m_bHadOld = false;
  std::string m_strOld;
};

}  // namespace

TEST(ProgramFolderTest, IsTheFolderOfTheRunningProgram) {
  const std::string strFolder = CProgramFolder::Path();
  ASSERT_FALSE(strFolder.empty());
  EXPECT_EQ('/', strFolder.front());
  EXPECT_NE('/', strFolder.back());
  EXPECT_TRUE(Exists(strFolder + "/KestoPlatformTests"));
}

TEST(ProgramFolderTest, DataRootFollowsTheVariableOnlyWhenAbsolute) {
  {
    const CDataRootVariable variable(nullptr);
    EXPECT_EQ(CProgramFolder::Path(), CProgramFolder::DataRoot());
  }
  {
    const CDataRootVariable variable("/srv/orvane/");
    EXPECT_EQ("/srv/orvane", CProgramFolder::DataRoot());
  }
  {
    const CDataRootVariable variable("relative/root");
    EXPECT_EQ(CProgramFolder::Path(), CProgramFolder::DataRoot());
  }
}

TEST(SafePathTest, OneSafeComponent) {
  const struct {
    const char* pszIn;
    const char* pszOut;
  } aCases[] = {
      {"camera 1", "camera 1"},   {"../../etc", ".._.._etc"}, {"a/b\\c", "a_b_c"},
      {"..", "_"},                {".", "_"},                 {"", "_"},
      {"tab\there", "tab_here"},  {"192.168.1.64", "192.168.1.64"},
  };
  for (const auto& stCase : aCases) {
    EXPECT_EQ(stCase.pszOut, CSafePath::SafeComponent(stCase.pszIn)) << stCase.pszIn;
  }
  EXPECT_EQ("a_b", CSafePath::SafeComponent(std::string("a\0b", 3)));
}

TEST(SafePathTest, SplitUnderRootIsLexicalAndStrict) {
  const std::vector<std::string> vecRoots = {"/data/rec", "/mnt/disk2/"};
  const struct {
    const char* pszPath;
    bool bInside;
    const char* pszRoot;
    const char* pszRelative;
  } aCases[] = {
      {"/data/rec/record/20240506/0/a.mp4", true, "/data/rec", "record/20240506/0/a.mp4"},
      {"/mnt/disk2/record/x", true, "/mnt/disk2", "record/x"},
      {"/data/rec/../etc/passwd", false, "", ""},
      {"/data/recorder/x", false, "", ""},
      {"/data/rec", false, "", ""},
      {"data/rec/x", false, "", ""},
      {"/data/rec/./record//x", true, "/data/rec", "record/x"},
  };
  for (const auto& stCase : aCases) {
    std::string strRoot;
    std::string strRelative;
    EXPECT_EQ(stCase.bInside, CSafePath::SplitUnderRoot(vecRoots, stCase.pszPath, strRoot,
                                                        strRelative))
        << stCase.pszPath;
    if (stCase.bInside) {
      EXPECT_EQ(stCase.pszRoot, strRoot);
      EXPECT_EQ(stCase.pszRelative, strRelative);
    }
  }
}

TEST(SafePathTest, RemovesFilesInsideTheRootsAndNeverThroughALink) {
  const CTempFolder root;
  const CTempFolder outside;
  ASSERT_EQ(0, mkdir(root.Sub("record").c_str(), 0755));
  ASSERT_TRUE(WriteFile(root.Sub("record/a.mp4"), "a"));
  ASSERT_TRUE(WriteFile(outside.Sub("victim.mp4"), "v"));
  ASSERT_EQ(0, mkdir(outside.Sub("folder").c_str(), 0755));
  ASSERT_TRUE(WriteFile(outside.Sub("folder/b.mp4"), "b"));
  // A link to a file outside, and a folder link that leads outside.
  ASSERT_EQ(0, symlink(outside.Sub("victim.mp4").c_str(), root.Sub("record/link.mp4").c_str()));
  ASSERT_EQ(0, symlink(outside.Sub("folder").c_str(), root.Sub("record/away").c_str()));
  const std::vector<std::string> vecRoots = {root.Path()};

  EXPECT_EQ(eRemove::eRemoved, CSafePath::RemoveFile(vecRoots, root.Sub("record/a.mp4")));
  EXPECT_FALSE(Exists(root.Sub("record/a.mp4")));
  EXPECT_EQ(eRemove::eMissing, CSafePath::RemoveFile(vecRoots, root.Sub("record/a.mp4")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveFile(vecRoots, root.Sub("record/link.mp4")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveFile(vecRoots, root.Sub("record/away/b.mp4")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveFile(vecRoots, outside.Sub("victim.mp4")));
  EXPECT_EQ(eRemove::eRefused,
            CSafePath::RemoveFile(vecRoots, root.Sub("record/../../") + "victim.mp4"));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveFile(vecRoots, root.Sub("record")));
  EXPECT_TRUE(Exists(outside.Sub("victim.mp4")));
  EXPECT_TRUE(Exists(outside.Sub("folder/b.mp4")));
}

TEST(SafePathTest, RemovesTreesWithoutFollowingTheLinksInside) {
  const CTempFolder root;
  const CTempFolder outside;
  ASSERT_EQ(0, mkdir(root.Sub("day").c_str(), 0755));
  ASSERT_EQ(0, mkdir(root.Sub("day/0").c_str(), 0755));
  ASSERT_TRUE(WriteFile(root.Sub("day/0/f.mp4"), "f"));
  ASSERT_TRUE(WriteFile(outside.Sub("keep.txt"), "k"));
  ASSERT_EQ(0, symlink(outside.Path().c_str(), root.Sub("day/0/out").c_str()));
  ASSERT_EQ(0, symlink(outside.Path().c_str(), root.Sub("linked-day").c_str()));
  const std::vector<std::string> vecRoots = {root.Path()};

  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveTree(vecRoots, root.Sub("linked-day")));
  EXPECT_EQ(eRemove::eRemoved, CSafePath::RemoveTree(vecRoots, root.Sub("day")));
  EXPECT_FALSE(Exists(root.Sub("day")));
  EXPECT_TRUE(Exists(outside.Sub("keep.txt")));
  EXPECT_EQ(eRemove::eMissing, CSafePath::RemoveTree(vecRoots, root.Sub("day")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveTree(vecRoots, root.Path()));
}

TEST(SafePathTest, RemovesOnlyEmptyFoldersInsideTheRootsAndNeverThroughALink) {
  const CTempFolder root;
  const CTempFolder outside;
  ASSERT_EQ(0, mkdir(root.Sub("empty").c_str(), 0755));
  ASSERT_EQ(0, mkdir(root.Sub("full").c_str(), 0755));
  ASSERT_TRUE(WriteFile(root.Sub("full/f.mp4"), "f"));
  ASSERT_EQ(0, mkdir(outside.Sub("gone").c_str(), 0755));
  ASSERT_EQ(0, symlink(outside.Path().c_str(), root.Sub("out").c_str()));
  ASSERT_TRUE(WriteFile(root.Sub("file"), "x"));
  const std::vector<std::string> vecRoots = {root.Path()};

  EXPECT_EQ(eRemove::eRemoved, CSafePath::RemoveEmptyFolder(vecRoots, root.Sub("empty")));
  EXPECT_FALSE(Exists(root.Sub("empty")));
  EXPECT_EQ(eRemove::eMissing, CSafePath::RemoveEmptyFolder(vecRoots, root.Sub("empty")));
  EXPECT_EQ(eRemove::eFailed, CSafePath::RemoveEmptyFolder(vecRoots, root.Sub("full")));
  EXPECT_TRUE(Exists(root.Sub("full/f.mp4")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveEmptyFolder(vecRoots, root.Sub("out/gone")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveEmptyFolder(vecRoots, root.Sub("out")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveEmptyFolder(vecRoots, root.Sub("file")));
  EXPECT_EQ(eRemove::eRefused, CSafePath::RemoveEmptyFolder(vecRoots, root.Path()));
  EXPECT_TRUE(Exists(outside.Sub("gone")));
}
