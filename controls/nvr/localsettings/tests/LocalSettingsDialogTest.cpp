/*
 * Drives the settings dialog through its real widgets, with made-up mounts and sizes in place of
 * the machine's. One fixture returns text keys as their own texts and records what is saved, so
 * that the checks and the saving can be followed exactly. Another loads a language file for each
 * session and looks at the texts and their fit. Layout is measured after show and processEvents,
 * because the widgets have no final sizes before that.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>

#include <map>
#include <optional>

#include "CLocalSettingsDialog.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "TextCheck.h"

namespace {

using NvrLocalSettings::CLocalSettingsController;
using NvrLocalSettings::CLocalSettingsDialog;
using NvrLocalSettings::LocalStorageSettings;

// The dialog's wiring offscreen: its widgets reach the controller's checks and the store's setter.
class CLocalSettingsDialogTest : public ::testing::Test {
 protected:
  // Widgets cannot be created without an application object, so it is asked for before the dialog
  // is made.
  void SetUp() override { KestoTest::QtApplication(); }
  // Two writable drives of the same size, no data folder and four channels. The save callback
  // holds this fixture's pointer, so the dialog must not outlive the test.
  std::unique_ptr<CLocalSettingsDialog> Make(const LocalStorageSettings& stStored) {
    CLocalSettingsController controller(
        "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/rec ext4 rw 0 0\n", "",
        [](const std::string&) { return true; },
        [](const std::string&, uint64_t& qwTotal, uint64_t& qwFree) {
          // 1 << 33 bytes are 8192 MiB, which is written as 8.00.
          qwTotal = qwFree = 1ull << 33;
          return true;
        });
    return std::make_unique<CLocalSettingsDialog>(
        std::move(controller), stStored, 4,
        [this](const LocalStorageSettings& stSettings) {
          // Recorded before the result is returned, so m_saved is filled even when the save is
          // made to fail.
          m_saved = stSettings;
          return m_bSaveSucceeds;
        },
        [](const std::string& strKey) { return strKey; });
  }
  std::optional<LocalStorageSettings> m_saved;
  bool m_bSaveSucceeds = true;
};

// With the Russian captions of the drive list, each column is as wide as its caption needs and the
// four columns still fit the list, so that the capacity and free space stay in view.
TEST_F(CLocalSettingsDialogTest, TheDriveColumnsHoldTheirCaptionsAndStayInView) {
  CLocalSettingsController controller(
      "/dev/sda1 / ext4 rw 0 0\n", "", [](const std::string&) { return true; },
      [](const std::string&, uint64_t& qwTotal, uint64_t& qwFree) {
        qwTotal = qwFree = 1ull << 33;
        return true;
      });
  const std::map<std::string, std::string> mapTexts = {
      {"IDS_STATE", "Состояние"}, {"IDS_LABEL", "Метка"}, {"IDS_CAPACITY", "Объём"}, {"IDS_FREESPACE", "Свободно"}};
  CLocalSettingsDialog dialog(
      std::move(controller), LocalStorageSettings{}, 4, [](const LocalStorageSettings&) { return true; },
      [&mapTexts](const std::string& strKey) {
        // A key without a caption here comes back as itself, so the dialog's other texts are never
        // empty.
        const auto it = mapTexts.find(strKey);
        return it != mapTexts.end() ? it->second : strKey;
      });
  dialog.show();
  QApplication::processEvents();
  const QHeaderView& header = *dialog.Drives().header();
  int nTotal = 0;
  for (int i = 0; i < header.count(); ++i) {
    // The size hint is the width the caption asks for; a narrower section would cut it off.
    EXPECT_GE(header.sectionSize(i), header.sectionSizeHint(i)) << i;
    nTotal += header.sectionSize(i);
  }
  // The viewport is the visible part of the list, so a larger sum would push the last column out
  // of sight.
  EXPECT_LE(nTotal, dialog.Drives().viewport()->width());
}

// Goes through the outcomes of OK on one dialog in the order of the checks: length, drives, failed
// save, successful save. Each step mends what stopped the one before.
TEST_F(CLocalSettingsDialogTest, OkChecksThenSaves) {
  LocalStorageSettings stStored;
  stStored.nRecTimeLen = 20;
  stStored.abySubStream.fill(1);
  auto pDialog = Make(stStored);
  // The stored length 20 is not offered, so the box starts without a selection.
  EXPECT_EQ(-1, pDialog->Length().currentIndex());
  ASSERT_EQ(2, pDialog->Drives().topLevelItemCount());
  // The text function returns the key itself, hence IDS_GB in place of a unit.
  EXPECT_EQ(QStringLiteral("8.00 IDS_GB"), pDialog->Drives().topLevelItem(1)->text(2));
  // The dialog has not been shown, so isVisible would be false for any box; isVisibleTo tells
  // whether it would appear along with the dialog.
  EXPECT_TRUE(pDialog->ChannelBox(3).isVisibleTo(pDialog.get()));
  EXPECT_FALSE(pDialog->ChannelBox(4).isVisibleTo(pDialog.get()));
  EXPECT_TRUE(pDialog->AllBox().isChecked());

  pDialog->OnOK();
  EXPECT_EQ("IDS_SELECTRECTIMELEN", pDialog->LastError());
  // Index 1 is the ten-minute entry, which is saved as 10 below.
  pDialog->Length().setCurrentIndex(1);
  pDialog->OnOK();
  EXPECT_EQ("IDS_SELECTSTORAGE", pDialog->LastError());
  EXPECT_FALSE(m_saved.has_value());

  pDialog->Drives().topLevelItem(1)->setCheckState(0, Qt::Checked);
  // click() toggles the box and emits clicked, which the dialog listens to; setChecked would not
  // reach that handler.
  pDialog->AllBox().click();  // unchecks the four shown boxes
  EXPECT_FALSE(pDialog->ChannelBox(0).isChecked());
  m_bSaveSucceeds = false;
  pDialog->OnOK();
  // The message box is opened without blocking, so the test carries on and can press OK again on
  // the same dialog.
  EXPECT_EQ("IDS_OPERFAILED", pDialog->LastError());
  m_bSaveSucceeds = true;
  pDialog->OnOK();
  EXPECT_EQ("", pDialog->LastError());
  ASSERT_TRUE(m_saved.has_value());
  EXPECT_EQ(10, m_saved->nRecTimeLen);
  EXPECT_EQ(std::vector<std::string>{"/media/rec"}, m_saved->vecDisks);
  // Box 3 was cleared along with the shown boxes, while channel index 4 has no visible box and
  // keeps its stored 1.
  EXPECT_EQ(0, m_saved->abySubStream[3]);
  EXPECT_EQ(1, m_saved->abySubStream[4]);
  EXPECT_EQ(QDialog::Accepted, pDialog->result());
}

// The dialog as the NVR control opens it in a session: the texts from the session's language file,
// nothing stored yet (a new install), two record drives of 8 GiB.
struct tagSessionCase {
  const char* pszFolder;
  const char* pszSizeText;  // the capacity of a drive as the session writes it
};
// Lets the test framework print a failing case by its folder name.
std::ostream& operator<<(std::ostream& os, const tagSessionCase& stCase) { return os << stCase.pszFolder; }

class CLocalSettingsSessionTest : public ::testing::TestWithParam<tagSessionCase> {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    // The loaded texts are shared between LanguageDoc objects: the file is loaded through a
    // temporary one and read through another. Unloading before and after keeps one session's texts
    // out of the next test.
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(NVR_LANGUAGE_SOURCE_DIR) + "/" + GetParam().pszFolder +
                                                  "/ChinesePRC.xml"));
  }
  void TearDown() override { NvrCommon::LanguageDoc::Unload(); }
};

// Shows the dialog with default settings and looks for cut-off texts, the unit in the size columns
// and the list of lengths.
TEST_P(CLocalSettingsSessionTest, ANewInstallSeesEveryTextInItsLanguage) {
  CLocalSettingsController controller(
      "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/rec ext4 rw 0 0\n", "", [](const std::string&) { return true; },
      [](const std::string&, uint64_t& qwTotal, uint64_t& qwFree) {
        qwTotal = qwFree = 1ull << 33;
        return true;
      });
  const NvrCommon::LanguageDoc language;
  CLocalSettingsDialog dialog(
      std::move(controller), LocalStorageSettings{}, 4, [](const LocalStorageSettings&) { return true; },
      [&language](const std::string& strKey) { return language.GetString(strKey, NvrCommon::kNvrTextModule); });
  dialog.show();
  QApplication::processEvents();

  EXPECT_TRUE(WindowKitTest::ClippedItemTexts(dialog).isEmpty())
      << WindowKitTest::ClippedItemTexts(dialog).join(u'\n').toStdString();
  ASSERT_EQ(2, dialog.Drives().topLevelItemCount());
  // Columns 2 and 3 are capacity and free space, which are equal here because the callback sets
  // both to one value.
  for (const int nColumn : {2, 3}) {
    EXPECT_EQ(std::string("8.00 ") + GetParam().pszSizeText,
              dialog.Drives().topLevelItem(1)->text(nColumn).toStdString())
        << nColumn;
  }
  // Every file length the dialog offers, in the session's language; a new install stores none,
  // so none is chosen until the user picks one (OK asks for it).
  ASSERT_EQ(5, dialog.Length().count());
  for (int i = 0; i < dialog.Length().count(); ++i) EXPECT_FALSE(dialog.Length().itemText(i).isEmpty()) << i;
  EXPECT_EQ(language.GetString("IDS_30MIN", NvrCommon::kNvrTextModule), dialog.Length().itemText(3).toStdString());
  EXPECT_EQ(-1, dialog.Length().currentIndex());
  EXPECT_TRUE(WindowKitTest::EmptyLists(dialog).isEmpty()) << WindowKitTest::EmptyLists(dialog).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sessions, CLocalSettingsSessionTest,
                         ::testing::Values(tagSessionCase{"Config_RU", "ГБ"},
                                           tagSessionCase{"Config_EN", "GB"},
                                           tagSessionCase{"Config", "GB"}),
                         [](const auto& info) {
                           // The suffix after the seven characters of Config_ names the test, so
                           // Config_RU becomes RU. Plain Config has six characters, and substr(7)
                           // would throw on it, so it gets a name of its own.
                           const std::string strFolder = info.param.pszFolder;
                           return strFolder == "Config" ? std::string("CN") : strFolder.substr(7);
                         });

}  // namespace
