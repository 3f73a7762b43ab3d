/*
 * Checks the camera's local settings dialog by running it modally against a real settings store in
 * a temporary folder. Each case stores known settings, changes the dialog from a timer while it
 * blocks, and then compares the result and the store. The cases cover a successful save, the
 * refusal of incomplete input and a stored length the dialog does not offer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <memory>

#include "CLocalSettingsDialog.h"
#include "CUserFolders.h"
#include "CameraLocalSettings.h"
#include "KestoQtTestApplication.h"
#include "PlatformTestFolder.h"
#include "StorageManager.h"

namespace {

using NvrLocalSettings::CLocalSettingsDialog;
using NvrStorage::LocalStorageSettings;

// The camera's local settings over the process's store, whose key store and data folder lie in a
// fresh folder; the dialog is driven while it runs modally.
class CCameraLocalSettingsTest : public ::testing::Test {
 protected:
  // Runs once, before any case touches the store, so the paths are redirected by then and the
  // user's own settings stay out of it. The data folder is created here because the cases use it
  // as their recording root.
  static void SetUpTestSuite() {
    s_pFolder = new PlatformTest::CTempFolder();
    setenv("XDG_CONFIG_HOME", s_pFolder->Sub("config").c_str(), 1);
    setenv("XDG_DATA_HOME", s_pFolder->Sub("data").c_str(), 1);
    KestoPlatform::CUserFolders::CreateLevels(KestoPlatform::CUserFolders::DataHome());
  }
  static void TearDownTestSuite() {
    delete s_pFolder;
    s_pFolder = nullptr;
  }

  void SetUp() override {
    KestoTest::QtApplication();
    // The stored settings: the data folder as the root, 30 minutes, circular, and the NVR
    // control's sub-stream choices of channels 1, 3 and 4.
    m_stStored.bCircularRecord = true;
    m_stStored.nRecTimeLen = 30;
    m_stStored.vecDisks = {KestoPlatform::CUserFolders::DataHome()};
    m_stStored.abySubStream.fill(0);
    m_stStored.abySubStream[0] = 1;
    m_stStored.abySubStream[2] = 1;
    m_stStored.abySubStream[3] = 1;
    // Storing again before each case undoes what an earlier one saved, as the store is shared by
    // the whole process.
    ASSERT_TRUE(NvrStorage::StorageManager::Instance().SetSettings(m_stStored));
  }

  // Runs the dialog with the step applied to it once it shows; the dialog's result.
  int Run(const std::function<void(CLocalSettingsDialog&)>& fnStep) {
    // The dialog call below blocks, so the step is queued first; the zero timer fires inside the
    // dialog's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* pDialog = qobject_cast<CLocalSettingsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, pDialog);
      fnStep(*pDialog);
      // A step that leaves the dialog open would block the run for good, so it is rejected here
      // and the run returns 0.
      if (pDialog->isVisible()) pDialog->reject();
    });
    return CameraLocalSettings::ShowCameraLocalSettings(nullptr);
  }

  LocalStorageSettings Stored() {
    LocalStorageSettings stSettings;
    EXPECT_TRUE(NvrStorage::StorageManager::Instance().GetSettings(stSettings));
    return stSettings;
  }

  static PlatformTest::CTempFolder* s_pFolder;
  // Holds what SetUp stored, so a case can compare the saved settings with it field by field.
  LocalStorageSettings m_stStored;
};

PlatformTest::CTempFolder* CCameraLocalSettingsTest::s_pFolder = nullptr;

TEST_F(CCameraLocalSettingsTest, SavingKeepsEveryChannelsSubStreamChoice) {
  bool bGroupHidden = false;
  int32_t nTicked = 0;
  const int nResult = Run([&](CLocalSettingsDialog& dialog) {
    // isHidden reads the group's own flag, so it tells a group hidden on purpose from one whose
    // parent is merely not visible.
    bGroupHidden = dialog.findChild<QGroupBox*>("SubStreams")->isHidden();
    for (int i = 0; i < dialog.Drives().topLevelItemCount(); ++i) {
      nTicked += dialog.Drives().topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    }
    // Both choices differ from the stored 30 minutes and circular recording, so the 60 and false
    // read back later can only come from this save.
    dialog.Length().setCurrentIndex(4);
    dialog.Circular().setCurrentIndex(1);
    dialog.OnOK();
  });
  EXPECT_EQ(1, nResult);
  EXPECT_TRUE(bGroupHidden);
  EXPECT_EQ(1, nTicked);  // the stored root is listed and ticked
  const LocalStorageSettings stSaved = Stored();
  EXPECT_EQ(60, stSaved.nRecTimeLen);
  EXPECT_FALSE(stSaved.bCircularRecord);
  EXPECT_EQ(m_stStored.vecDisks, stSaved.vecDisks);
  // The bytes of channels 1, 3 and 4 were set to 1 beforehand; a save that wrote defaults for the
  // hidden boxes would show up here.
  EXPECT_EQ(m_stStored.abySubStream, stSaved.abySubStream);
}

TEST_F(CCameraLocalSettingsTest, InputErrorsKeepTheDialogOpenAndSaveNothing) {
  struct tagCase {
    const char* pszName;
    std::function<void(CLocalSettingsDialog&)> fnChange;
    const char* pszError;
  };
  // Each case spoils exactly one input and names the error expected for it.
  const tagCase aCases[] = {
      {"no root", [](CLocalSettingsDialog& d) {
         for (int i = 0; i < d.Drives().topLevelItemCount(); ++i) d.Drives().topLevelItem(i)->setCheckState(0, Qt::Unchecked);
       }, "IDS_SELECTSTORAGE"},
      {"no length", [](CLocalSettingsDialog& d) { d.Length().setCurrentIndex(-1); }, "IDS_SELECTRECTIMELEN"},
      {"no circular choice", [](CLocalSettingsDialog& d) { d.Circular().setCurrentIndex(-1); }, "IDS_SELECTCYCRECORD"},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.pszName);
    std::string strError;
    bool bStillOpen = false;
    const int nResult = Run([&](CLocalSettingsDialog& dialog) {
      // A valid length is chosen before the case's change, so only the spoiled input can cause the
      // error; the length case overrides it with -1.
      dialog.Length().setCurrentIndex(0);
      c.fnChange(dialog);
      dialog.OnOK();
      strError = dialog.LastError();
      // Read inside the step, because Run rejects the dialog straight afterwards.
      bStillOpen = dialog.isVisible();
    });
    EXPECT_EQ(0, nResult);
    EXPECT_EQ(c.pszError, strError);
    EXPECT_TRUE(bStillOpen);
    // The stored 30 minutes must survive the refused OK.
    EXPECT_EQ(30, Stored().nRecTimeLen);
  }
}

TEST_F(CCameraLocalSettingsTest, AStoredLengthOutsideTheChoicesMustBeChosenAgain) {
  // 20 minutes is a length the store accepts but the list does not contain, so the dialog opens
  // with nothing selected, index -1.
  m_stStored.nRecTimeLen = 20;
  ASSERT_TRUE(NvrStorage::StorageManager::Instance().SetSettings(m_stStored));
  int nShown = 0;
  std::string strError;
  Run([&](CLocalSettingsDialog& dialog) {
    nShown = dialog.Length().currentIndex();
    // OK is pressed without choosing a length, which must give the same error as an emptied choice
    // and not silently replace the 20.
    dialog.OnOK();
    strError = dialog.LastError();
  });
  EXPECT_EQ(-1, nShown);
  EXPECT_EQ("IDS_SELECTRECTIMELEN", strError);
}

}  // namespace
