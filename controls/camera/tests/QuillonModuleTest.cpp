// The camera control module as hosts see it: its exports, its class table and ShowDialog.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "CKestoCiuLibrary.h"
#include "ComponentTable.h"

namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string& strPath) {
  std::set<std::string> setNames;
  std::unique_ptr<FILE, int (*)(FILE*)> pPipe(popen(("nm -D --defined-only " + strPath).c_str(), "r"), &pclose);
  if (pPipe == nullptr) return setNames;
  std::array<char, 512> acLine{};
  while (fgets(acLine.data(), acLine.size(), pPipe.get()) != nullptr) {
    char acType[8] = {};
    char acName[400] = {};
    if (std::sscanf(acLine.data(), "%*s %7s %399s", acType, acName) == 2 && (acType[0] == 'T' || acType[0] == 'D') &&
        acName[0] != '_') {
      setNames.insert(acName);
    }
  }
  return setNames;
}

TEST(QuillonModuleTest, TheModuleExportsTheClassTableAndShowDialogOnly) {
  EXPECT_EQ((std::set<std::string>{"KestoComponent_GetClassTable", "ShowDialog"}), DefinedDynamicSymbols(QUILLON_PATH));
  // Beside the program folder's shared libraries: the module finds the unit and the player there.
  const std::string strPath = QUILLON_PATH;
  EXPECT_NE(std::string::npos, strPath.find("/bin/ipc/libQuillon.so")) << strPath;
}

TEST(QuillonModuleTest, NetClientCtlHasTheCameraClassIdNamesAndFourMembers) {
  void* pModule = dlopen(QUILLON_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using GetTable = const Component::tagClassTable* (*)();
  auto pfnGetTable = reinterpret_cast<GetTable>(dlsym(pModule, KESTO_COMPONENT_TABLE_EXPORT));
  ASSERT_NE(nullptr, pfnGetTable);
  const Component::tagClassTable* pTable = pfnGetTable();
  ASSERT_EQ(1u, pTable->dwClassCount);
  const Component::tagClassInfo& stClass = pTable->pClasses[0];
  EXPECT_EQ(Component::ClassIdFromText("{1B2DFD77-9849-47CC-93D0-A06BA50C6B9C}"), stClass.stClassId);
  EXPECT_STREQ("NetClientCtl", stClass.pszName);
  EXPECT_STREQ("Brindle.NetClientCtl.1", stClass.pszProgId);
  EXPECT_STREQ("Brindle.NetClientCtl", stClass.pszVersionIndependentProgId);
  EXPECT_STREQ("Orbisa Client Control", stClass.pszDescription);
  ASSERT_EQ(4u, stClass.dwMemberCount);
  const char* const apszNames[] = {"SetDevice", "Logout", "SetURL", "Version"};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<int32_t>(i + 1), stClass.pMembers[i].nDispatchId);
    EXPECT_STREQ(apszNames[i], stClass.pMembers[i].pszName);
  }
  Component::IComponentObject* pObject = stClass.pfnCreate();
  ASSERT_NE(nullptr, pObject);
  Component::CVariant result;
  ASSERT_EQ(Component::eComponentResult::eOk, stClass.pMembers[3].pfnInvoke(*pObject, nullptr, result));
  EXPECT_EQ("1.0.0.0", result.GetText());
  delete pObject;
}

TEST(QuillonModuleTest, ShowDialogAfterARefusedLoginAnswersZeroAndLeavesAStartedUnitRunning) {
  void* pModule = dlopen(QUILLON_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using ShowDialogFunction = int (*)(const char*, const char*, const char*, int);
  auto pfnShowDialog = reinterpret_cast<ShowDialogFunction>(dlsym(pModule, "ShowDialog"));
  ASSERT_NE(nullptr, pfnShowDialog);
  // No QApplication here: a refused login opens no dialog.
  EXPECT_EQ(0, pfnShowDialog("127.0.0.1", "admin", "wrong", 1));
  EXPECT_EQ(0, pfnShowDialog(nullptr, nullptr, nullptr, 0));
#ifdef NVR_HAVE_KESTOCIU
  // The host runs the unit already: ShowDialog's start-up answers 13 and the unit stays started.
  NCL::CKestoCiuLibrary unit(NCL::CKestoCiuLibrary::DefaultPath());
  ASSERT_TRUE(unit.IsLoaded()) << unit.Path();
  ASSERT_EQ(0, unit.StartUp());
  EXPECT_EQ(0, pfnShowDialog("127.0.0.1", "admin", "wrong", 1));
  EXPECT_EQ(13, unit.StartUp()) << "the host's unit is still started";
  EXPECT_EQ(0, unit.CleanUp());
#endif
}

}  // namespace
