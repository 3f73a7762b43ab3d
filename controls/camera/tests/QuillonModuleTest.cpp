// The camera control module as hosts see it: its exports, its class table and ShowDialog.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <array>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CKestoCiuLibrary.h"
#include "ComponentTable.h"
#include "KestoQtTestApplication.h"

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

// ShowDialog called as the desktop program calls it, with what it shows modally noted and closed
// from inside its own loop: the texts of its message boxes, and whether a configuration dialog
// came up. The same whether or not another case of the program made the application first.
struct tagShownWindows {
  std::vector<std::string> vecBoxTexts;
  bool bSawConfigDialog = false;
};

tagShownWindows RunShowDialog(const std::function<int()>& fnCall, int* pnResult) {
  tagShownWindows stShown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == nullptr) return;
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
      stShown.vecBoxTexts.push_back(pBox->text().toStdString());
    } else if (std::string(pModal->metaObject()->className()) == "CameraConfig::CCameraConfigDlg") {
      stShown.bSawConfigDialog = true;
    }
    if (auto* pDialog = qobject_cast<QDialog*>(pModal)) pDialog->reject();
  });
  closer.start(20);
  *pnResult = fnCall();
  closer.stop();
  return stShown;
}

TEST(QuillonModuleTest, ShowDialogAfterARefusedLoginTellsWhyAndLeavesAStartedUnitRunning) {
  KestoTest::QtApplication();
  void* pModule = dlopen(QUILLON_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using ShowDialogFunction = int (*)(const char*, const char*, const char*, int);
  auto pfnShowDialog = reinterpret_cast<ShowDialogFunction>(dlsym(pModule, "ShowDialog"));
  ASSERT_NE(nullptr, pfnShowDialog);
  // Port 1 of the loopback refuses the connection; a missing address logs in nowhere.
  const auto check = [&](const std::function<int()>& fnCall) {
    int nResult = -1;
    const tagShownWindows stShown = RunShowDialog(fnCall, &nResult);
    EXPECT_EQ(0, nResult);
    EXPECT_FALSE(stShown.bSawConfigDialog);
    // One box says that the login failed, and why.
    ASSERT_EQ(1u, stShown.vecBoxTexts.size());
    EXPECT_FALSE(stShown.vecBoxTexts[0].empty());
  };
  check([&] { return pfnShowDialog("127.0.0.1", "admin", "wrong", 1); });
  check([&] { return pfnShowDialog(nullptr, nullptr, nullptr, 0); });
#ifdef NVR_HAVE_KESTOCIU
  // The host runs the unit already: ShowDialog's start-up answers 13 and the unit stays started.
  NCL::CKestoCiuLibrary unit(NCL::CKestoCiuLibrary::DefaultPath());
  ASSERT_TRUE(unit.IsLoaded()) << unit.Path();
  ASSERT_EQ(0, unit.StartUp());
  check([&] { return pfnShowDialog("127.0.0.1", "admin", "wrong", 1); });
  EXPECT_EQ(13, unit.StartUp()) << "the host's unit is still started";
  EXPECT_EQ(0, unit.CleanUp());
#endif
}

}  // namespace
