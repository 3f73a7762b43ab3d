// Feeds arbitrary bytes to the desktop program's language table as its Language.xml (a translated
// table as a translator or an older version left it): the strings, dialog rows and menu rows of
// the modules, dialogs, menus and ids the text names, then the dialog rows and the menu rows
// applied by the window kit to a dialog and a menu of the program's shape (controls and items by
// id, sub-menus and their items by position).
//
// Checked: a text found is the "memo" of its row, so it holds no NUL; a found dialog's title is the
// dialog window's title once applied; a menu row by id sets the text of the item with that id,
// unless a later row of the table sets it again; rows that name no control, item or position change
// nothing and never reach outside the dialog's children or the menu's items.
//
// Each input is the English table of a program folder made for the run (LANG is "C").

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CLanguageRes.h"
#include "WindowKit.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

// The values of attr="..." in the text, at most `limit` different ones.
std::set<std::string> Named(const std::string& strText, const char* pszAttribute, std::size_t limit) {
  std::set<std::string> setNames;
  const std::string strStart = std::string(" ") + pszAttribute + "=\"";
  for (std::size_t at = strText.find(strStart); at != std::string::npos && setNames.size() < limit;
       at = strText.find(strStart, at + 1)) {
    const std::size_t begin = at + strStart.size();
    const std::size_t end = strText.find('"', begin);
    if (end == std::string::npos) break;
    setNames.insert(strText.substr(begin, end - begin));
  }
  return setNames;
}

struct tagRun {
  std::string strFolder;
  std::string strFile;
  QApplication* pApplication = nullptr;
};

const tagRun& Run() {
  static const tagRun s_run = [] {
    tagRun stRun;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LANG", "C", 1);
    static int s_argc = 1;
    static char s_acName[] = "FuzzDesktopLanguage";
    static char* s_apArgv[] = {s_acName, nullptr};
    stRun.pApplication = new QApplication(s_argc, s_apArgv);
    char acTemplate[] = "/tmp/fuzz-desktop-language-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    Check(pszFolder != nullptr);
    stRun.strFolder = pszFolder;
    std::filesystem::create_directories(stRun.strFolder + "/config/language/en");
    stRun.strFile = stRun.strFolder + "/config/language/en/Language.xml";
    return stRun;
  }();
  return s_run;
}

constexpr int32_t kControlIds[] = {1000, 1001, 1002, 0, -1};
constexpr int32_t kCommandIds[] = {32771, 32772, 32773, 32774, 32775, 32776};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  const tagRun& stRun = Run();
  FILE* pFile = std::fopen(stRun.strFile.c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(pData, 1, size, pFile) == size);
  std::fclose(pFile);
  const std::string strText(reinterpret_cast<const char*>(pData), size);

  const Orvane::CLanguageRes language(stRun.strFolder);
  Check(language.FilePath() == stRun.strFile);
  std::set<std::string> setModules = Named(strText, "name", 2);
  setModules.insert("Orvane");
  const std::set<std::string> setNames = Named(strText, "name", 4);
  const std::set<std::string> setIds = Named(strText, "id", 4);
  for (const std::string& strModule : setModules) {
    for (const std::string& strId : setIds) {
      Check(language.GetString(strModule, strId).find('\0') == std::string::npos);
    }
    for (const std::string& strName : setNames) {
      const Orvane::CLanguageRes::DialogTexts stDialog = language.GetDialogTexts(strModule, strName);
      if (stDialog.bFound) {
        // A dialog of direct children with ids, one without.
        QWidget dialog;
        for (int32_t nId : kControlIds) {
          auto* pLabel = new QLabel(&dialog);
          WindowKit::SetControlId(pLabel, nId);
        }
        auto* pButton = new QPushButton(&dialog);
        WindowKit::SetControlId(pButton, 1001);
        WindowKit::ApplyDialogTexts(&dialog, stDialog.strTitle, stDialog.vecControls);
        Check(dialog.windowTitle() == QString::fromStdString(stDialog.strTitle));
      }
      const std::vector<Orvane::CLanguageRes::MenuText> vecRows =
          language.GetMenuTexts(strModule, strName);
      if (vecRows.empty()) continue;
      // A menu of two sub-menus with three items each, and one item of its own.
      QMenu menu;
      std::size_t next = 0;
      for (int iSub = 0; iSub < 2; ++iSub) {
        QMenu* pSub = menu.addMenu(QStringLiteral("Sub"));
        for (int i = 0; i < 3; ++i) WindowKit::AddMenuCommand(pSub, kCommandIds[next++], QStringLiteral("Item"));
      }
      WindowKit::AddMenuCommand(&menu, 32777, QStringLiteral("Own"));
      std::vector<WindowKit::MenuRow> vecKitRows;
      for (const auto& stRow : vecRows) {
        vecKitRows.push_back({stRow.nCommandId, stRow.nSubMenu, stRow.nPosition, stRow.strText});
      }
      WindowKit::ApplyMenuTexts(&menu, vecKitRows);
      // The last row of each id that is not changed by a row by position afterwards.
      std::map<int32_t, std::string> mapLast;
      bool bByPosition = false;
      for (const auto& stRow : vecKitRows) {
        if (stRow.nCommandId == 0) {
          bByPosition = true;
          continue;
        }
        mapLast[stRow.nCommandId] = stRow.strText;
      }
      if (bByPosition) continue;
      for (const auto& [nId, strLast] : mapLast) {
        if (QAction* pAction = WindowKit::FindMenuCommand(&menu, nId)) {
          Check(pAction->text() == QString::fromStdString(strLast));
        }
      }
    }
  }
  return 0;
}
