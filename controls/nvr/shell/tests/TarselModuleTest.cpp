// The control module as hosts see it: its exports, its class table and ShowDialog.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <array>
#include <functional>
#include <cstdio>
#include <set>
#include <string>

#include "ComponentTable.h"
#include "KestoQtTestApplication.h"

namespace {

// Runs nm on the module and collects the names it defines, without duplicates. If nm can't be
// started the set is empty, which fails the comparison in the export test instead of passing it.
std::set<std::string> DefinedDynamicSymbols(const std::string& strPath) {
  std::set<std::string> setNames;
  const std::string strCommand = "nm -D --defined-only " + strPath;
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return setNames;
  std::array<char, 512> acLine{};
  while (fgets(acLine.data(), acLine.size(), pPipe) != nullptr) {
    char acType[8] = {};
    char acName[400] = {};
    // The address is skipped and not counted, so 2 means that both type and name were read. A line
    // such as "0000000000001139 T ShowDialog" yields T and ShowDialog. T marks global code and D
    // global initialised data. The widths 7 and 399 leave room for the terminating zero in both
    // buffers.
    if (std::sscanf(acLine.data(), "%*s %7s %399s", acType, acName) == 2 && (acType[0] == 'T' || acType[0] == 'D') &&
        acName[0] != '_') {  // not the linker's section marks
      setNames.insert(acName);
    }
  }
  pclose(pPipe);
  return setNames;
}

TEST(TarselModuleTest, TheModuleExportsTheClassTableAndShowDialogOnly) {
  const std::set<std::string> setNames = DefinedDynamicSymbols(TARSEL_PATH);
  // Comparing whole sets makes a missing name fail just as an additional one does.
  EXPECT_EQ((std::set<std::string>{"KestoComponent_GetClassTable", "ShowDialog"}), setNames);
}

TEST(TarselModuleTest, NetClientCtlHasItsClassIdNamesAndFourMembers) {
  // RTLD_NOW resolves every function at load, so an unresolved one fails here and not at a later
  // call. RTLD_LOCAL keeps the module's names out of the global scope, leaving dlsym as the way
  // in.
  void* pModule = dlopen(TARSEL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using GetTable = const Component::tagClassTable* (*)();
  auto pfnGetTable = reinterpret_cast<GetTable>(dlsym(pModule, KESTO_COMPONENT_TABLE_EXPORT));
  ASSERT_NE(nullptr, pfnGetTable);
  const Component::tagClassTable* pTable = pfnGetTable();
  // Checked before the other fields are read, since their layout is only known for this version.
  ASSERT_EQ(Component::kClassTableVersion, pTable->dwVersion);
  ASSERT_EQ(1u, pTable->dwClassCount);
  const Component::tagClassInfo& stClass = pTable->pClasses[0];
  EXPECT_EQ(Component::ClassIdFromText("{80D47BDF-C30F-4EF3-A95A-B2343308EBA9}"), stClass.stClassId);
  EXPECT_STREQ("NetClientCtl", stClass.pszName);
  EXPECT_STREQ("Brindle.NetClientCtl.1", stClass.pszProgId);
  EXPECT_STREQ("Brindle.NetClientCtl", stClass.pszVersionIndependentProgId);
  EXPECT_STREQ("NVR Client Control", stClass.pszDescription);
  EXPECT_TRUE(stClass.bVisual);
  // Must stop the test on a mismatch, because the loop and the uses of pMembers[3] below index
  // four entries.
  ASSERT_EQ(4u, stClass.dwMemberCount);
  const char* const apszNames[] = {"SetDevice", "Logout", "SetURL", "Version"};
  for (uint32_t i = 0; i < 4; ++i) {
    // Dispatch ids follow the table order, starting at one: SetDevice at index 0 has id 1 and
    // Version at index 3 has id 4. Reordering the table changes the ids.
    EXPECT_EQ(static_cast<int32_t>(i + 1), stClass.pMembers[i].nDispatchId);
    EXPECT_STREQ(apszNames[i], stClass.pMembers[i].pszName);
  }
  EXPECT_EQ(Component::eMemberKind::ePropertyGet, stClass.pMembers[3].eKind);

  // The version needs no window.
  Component::IComponentObject* pObject = stClass.pfnCreate();
  ASSERT_NE(nullptr, pObject);
  Component::CVariant result;
  ASSERT_EQ(Component::eComponentResult::eOk, stClass.pMembers[3].pfnInvoke(*pObject, nullptr, result));
  EXPECT_EQ("1.0.0.0", result.GetText());
  // The caller owns what pfnCreate returns.
  delete pObject;
}

// What ShowDialog puts on screen, closed from inside its own loop: the captions and texts of the
// message boxes, and whether the configuration dialog came up.
struct tagShownWindows {
  // One entry for each message box found, as caption|text.
  std::vector<std::string> vecBoxTexts;
  bool bSawConfigDialog = false;
};

// fnCall blocks while a modal window is open, so the closing has to come from a timer that fires
// inside that window's own event loop. The lambda refers to the locals here, which is sound
// because the timer is stopped before the return. A call that opens no window just returns, with
// nothing recorded.
tagShownWindows RunShowDialog(const std::function<int()>& fnCall, int* pnResult) {
  tagShownWindows stShown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* pModal = QApplication::activeModalWidget();
    // No modal window is up yet; the next tick looks again.
    if (pModal == nullptr) return;
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
      stShown.vecBoxTexts.push_back(pBox->windowTitle().toStdString() + "|" + pBox->text().toStdString());
    } else if (pModal->objectName() == "DeviceConfigDialog") {
      stShown.bSawConfigDialog = true;
    }
    // A message box is a QDialog too, so this ends either kind of window and lets the blocked call
    // continue.
    if (auto* pDialog = qobject_cast<QDialog*>(pModal)) pDialog->reject();
  });
  closer.start(20);
  *pnResult = fnCall();
  closer.stop();
  return stShown;
}

TEST(TarselModuleTest, ShowDialogAfterARefusedLoginTellsWhyAndOpensNoDialog) {
  // The application object must exist before the timer and any window are created.
  KestoTest::QtApplication();
  void* pModule = dlopen(TARSEL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using ShowDialogFunction = int (*)(const char*, const char*, const char*, int);
  auto pfnShowDialog = reinterpret_cast<ShowDialogFunction>(dlsym(pModule, "ShowDialog"));
  ASSERT_NE(nullptr, pfnShowDialog);
  // Port 1 of the loopback refuses the connection; a missing address logs in nowhere.
  const std::function<int()> afnCalls[] = {
      [&] { return pfnShowDialog("127.0.0.1", "admin", "wrong", 1); },
      [&] { return pfnShowDialog(nullptr, nullptr, nullptr, 0); },
  };
  for (const std::function<int()>& fnCall : afnCalls) {
    // Starts at -1, so that the 0 expected below can only come from the call.
    int nResult = -1;
    const tagShownWindows stShown = RunShowDialog(fnCall, &nResult);
    EXPECT_EQ(0, nResult);
    EXPECT_FALSE(stShown.bSawConfigDialog);
    // The one box says that the login failed, and why.
    ASSERT_EQ(stShown.vecBoxTexts.size(), 1u);
    EXPECT_NE(stShown.vecBoxTexts[0].find("|"), std::string::npos);
    // Keeps what follows the first bar, so "Caption|Reason" gives "Reason"; a box with a caption
    // but no text fails the check below.
    const std::string strText = stShown.vecBoxTexts[0].substr(stShown.vecBoxTexts[0].find('|') + 1);
    EXPECT_FALSE(strText.empty());
  }
}

}  // namespace
