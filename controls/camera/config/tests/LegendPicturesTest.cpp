// The schedule legends with the camera control's shipped skin table loaded: each legend button
// of the record schedule page and of the arming schedule dialog shows the skin's picture of its
// value, the plain one until it is chosen and the selected one while it is.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPushButton>

#include <cstdlib>
#include <string>

#include "CArmingScheduleDlg.h"
#include "CRecordSchedulePageWidget.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"

namespace CameraConfigTest {
namespace {

// With CAMERACONFIG_SCREENSHOT_DIR set (a run under Xvfb) the window is saved there under the name.
void SaveShot(QWidget& window, const char* pszName) {
  if (const char* pszFolder = std::getenv("CAMERACONFIG_SCREENSHOT_DIR")) {
    window.grab().save(QString::fromUtf8(pszFolder) + QLatin1Char('/') + QString::fromLatin1(pszName));
  }
}

using namespace CameraConfig;

class LegendPictures : public CameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NvrCommon::LanguageDoc::ModuleFolder() + "/ipc/Config_EN/ChinesePRC.xml"));
  }
  void TearDown() override { NvrCommon::LanguageDoc::Unload(); }

  // The skin's picture of a key, and the file it names.
  static QImage Skin(const char* pszKey, const char* pszFile) {
    std::string strPath;
    EXPECT_TRUE(NvrCommon::LanguageDoc().GetBitmapPath(pszKey, NvrCommon::kNvrTextModule, strPath)) << pszKey;
    EXPECT_NE(strPath.find(pszFile), std::string::npos) << pszKey << ": " << strPath;
    const QImage image(QString::fromStdString(strPath));
    EXPECT_FALSE(image.isNull()) << strPath;
    return image.convertToFormat(QImage::Format_RGB32);
  }
  // The picture a legend button paints now (checked: the icon's "on" picture).
  static QImage Shown(const QAbstractButton& button) {
    return button.icon()
        .pixmap(button.iconSize(), QIcon::Normal, button.isChecked() ? QIcon::On : QIcon::Off)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  struct tagLegend {
    const char* pszPlainKey;
    const char* pszPlainFile;
    const char* pszChosenKey;
    const char* pszChosenFile;
  };
};

TEST_F(LegendPictures, TheRecordSchedulePageShowsTheSixLegendPictures) {
  tagCameraDevice stDevice = CameraOfType(113);
  stDevice.nChannelCount = 1;
  OpenGroups(stDevice, {4});
  CRecordSchedulePageWidget page(tabs);
  page.show();
  const tagLegend aLegends[3] = {{"IDB_RECORD_ALL", "record_all.bmp", "IDB_RECORD_ALLSEL", "record_all_sel.bmp"},
                                 {"IDB_RECORD_NORMAL", "record_normal.bmp", "IDB_RECORD_NORMALSEL", "record_normal_sel.bmp"},
                                 {"IDB_RECORD_MOVE", "record_move.bmp", "IDB_RECORD_MOVESEL", "record_move_sel.bmp"}};
  // The page starts on "no record"; then each type in turn is chosen.
  for (int32_t nChosen : {0, 1, 2, 0}) {
    page.m_apLegend[nChosen]->click();
    for (int32_t nType = 0; nType < 3; ++nType) {
      const tagLegend& stLegend = aLegends[nType];
      const QPushButton& button = *page.m_apLegend[nType];
      ASSERT_EQ(button.isChecked(), nType == nChosen) << nType;
      const QImage expected = nType == nChosen ? Skin(stLegend.pszChosenKey, stLegend.pszChosenFile)
                                               : Skin(stLegend.pszPlainKey, stLegend.pszPlainFile);
      EXPECT_EQ(button.iconSize(), expected.size()) << nType;
      EXPECT_EQ(Shown(button), expected) << "type " << nType << ", chosen " << nChosen;
    }
  }
  EXPECT_NE(Skin("IDB_RECORD_NORMAL", "record_normal.bmp"), Skin("IDB_RECORD_NORMALSEL", "record_normal_sel.bmp"));
  page.resize(700, 320);
  SaveShot(page, "record-schedule-legend.png");
}

TEST_F(LegendPictures, TheArmingScheduleDialogShowsItsFourLegendPictures) {
  CArmingScheduleDlg dialog(std::vector<uint8_t>(2024, 0));
  dialog.show();
  const tagLegend aLegends[2] = {{"IDB_RECORD_NORMAL", "record_normal.bmp", "IDB_RECORD_NORMALSEL", "record_normal_sel.bmp"},
                                 {"IDB_RECORD_ALL", "record_all.bmp", "IDB_RECORD_ALLSEL", "record_all_sel.bmp"}};
  for (int32_t n = 0; n < 2; ++n) {
    ASSERT_NE(dialog.Legend(n), nullptr);
    EXPECT_EQ(Shown(*dialog.Legend(n)), Skin(aLegends[n].pszPlainKey, aLegends[n].pszPlainFile)) << "before a choice " << n;
  }
  for (int32_t nChosen : {0, 1}) {
    dialog.Legend(nChosen)->click();
    for (int32_t n = 0; n < 2; ++n) {
      const QImage expected = n == nChosen ? Skin(aLegends[n].pszChosenKey, aLegends[n].pszChosenFile)
                                           : Skin(aLegends[n].pszPlainKey, aLegends[n].pszPlainFile);
      EXPECT_EQ(Shown(*dialog.Legend(n)), expected) << n << ", chosen " << nChosen;
    }
  }
  SaveShot(dialog, "arming-schedule-legend.png");
}

}  // namespace
}  // namespace CameraConfigTest
