/*
 * Drives the image page, its dialogs and the camera frame through real Qt widgets, with mouse
 * events and signals sent by hand. OpenPage installs a runner in place of modal execution: a click
 * opens a dialog, fnAnswer works it, and the returned result decides whether the page takes the
 * edits. Results are read from the widgets, from the mirror's working copy or from the sets
 * recorded by the fake camera. The last test checks where the dialogs' texts come from.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "CAreaDialogs.h"
#include "CCameraConfigDlg.h"
#include "CFakeCamera.h"
#include "CImageDialogs.h"
#include "CImagePageWidget.h"
#include "CameraConfigTexts.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// sendEvent delivers at once and takes no ownership, so the event can live on the stack and its
// effect is complete on return.
void Mouse(QWidget* pWidget, QEvent::Type eType, QPoint point, Qt::MouseButton eButton, Qt::MouseButtons eButtons) {
  QMouseEvent event(eType, QPointF(point), pWidget->mapToGlobal(QPointF(point)), eButton, eButtons, Qt::NoModifier);
  QApplication::sendEvent(pWidget, &event);
}

void Drag(QWidget* pWidget, QPoint from, QPoint to, Qt::MouseButton eButton = Qt::LeftButton) {
  Mouse(pWidget, QEvent::MouseButtonPress, from, eButton, eButton);
  // As with real Qt moves, the held button appears only in the button state and the event itself
  // names none.
  Mouse(pWidget, QEvent::MouseMove, to, Qt::NoButton, eButton);
  Mouse(pWidget, QEvent::MouseButtonRelease, to, eButton, Qt::NoButton);
}

// The frame model is reset through a static call before and after each test, so that no state
// passes from one test to the next.
class ImageWidgetsTest : public CameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    CCameraFrameModel::ResetForTests();
  }
  void TearDown() override { CCameraFrameModel::ResetForTests(); }
  std::unique_ptr<CImagePageWidget> OpenPage(int32_t nType) {
    OpenGroups(CameraOfType(nType), {1, 2});
    auto pPage = std::make_unique<CImagePageWidget>(tabs);
    // Keeps a modal dialog from blocking the test: its class name is recorded, then fnAnswer plays
    // the user. Without an answer the dialog counts as cancelled. The lambda captures this, so the
    // page must not outlive the fixture.
    pPage->SetDialogRunner([this](QDialog& dialog) {
      vecOpened.push_back(dialog.metaObject()->className());
      return fnAnswer ? fnAnswer(dialog) : int{QDialog::Rejected};
    });
    return pPage;
  }
  std::vector<std::string> vecOpened;
  std::function<int(QDialog&)> fnAnswer;
};

TEST_F(ImageWidgetsTest, TheFrameShowsTheImagePageAndThePtzCameraItsImageModePage) {
  tagCameraBlocks::Typical().ScriptInto(camera);
  CCameraConfigDlg dialog(camera, CameraOfType(kTypePtzCamera));
  dialog.SelectNavButton(1);
  ASSERT_NE(dynamic_cast<CImagePageWidget*>(dialog.PageWidget(PageId::kImage)), nullptr);
  auto* pModePage = dynamic_cast<CImageModePageWidget*>(dialog.PageWidget(PageId::kImageMode));
  ASSERT_NE(pModePage, nullptr);
  EXPECT_EQ(pModePage->m_apTimes[1]->count(), 60);  // minute 59 can be chosen
  // The four lists are begin hour, begin minute, end hour and end minute; they stay disabled until
  // the enable box is checked.
  EXPECT_FALSE(pModePage->m_apTimes[3]->isEnabled());
  pModePage->m_pEnable->click();
  EXPECT_TRUE(pModePage->m_apTimes[3]->isEnabled());
  // Emitting activated stands for a user's pick but does not move the combo itself, so the value
  // is checked in the model.
  pModePage->m_apTimes[3]->activated(59);
  EXPECT_TRUE(pModePage->Model().View().bEnabled);
  EXPECT_EQ(pModePage->Model().View().anTimes[3], 59);
}

TEST_F(ImageWidgetsTest, AnOverlapRefusedByTheSaveShowsTheLoadedPeriodsAgain) {
  tagCameraBlocks::Typical().ScriptInto(camera);
  CCameraConfigDlg dialog(camera, CameraOfType(kTypePtzCamera));
  std::vector<std::string> vecMessages;
  dialog.SetMessageHandler([&](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  dialog.SelectNavButton(1);
  auto* pPage = dynamic_cast<CImageModePageWidget*>(dialog.PageWidget(PageId::kImageMode));
  ASSERT_NE(pPage, nullptr);
  // The mode comes first, because the box and the lists edit the period of the selected mode.
  // click() toggles, so this suits only a period that is still off.
  const auto period = [&](int nMode, int nBegin, int nEnd) {
    pPage->m_pMode->activated(nMode);
    pPage->m_pEnable->click();
    pPage->m_apTimes[0]->activated(nBegin);
    pPage->m_apTimes[2]->activated(nEnd);
  };
  period(0, 8, 20);
  // 19:00 to 07:00 passes midnight and meets 08:00 to 20:00 between 19:00 and 20:00. The page
  // accepts the entry; the refusal comes with Save.
  period(1, 19, 7);  // the night runs into the day
  EXPECT_TRUE(pPage->m_pEnable->isChecked());
  dialog.Save();
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_IMGMODE_PARAM_INVALID"}));
  EXPECT_FALSE(pPage->m_pEnable->isChecked());
  EXPECT_EQ(pPage->m_apTimes[0]->currentIndex(), 0);
}

TEST_F(ImageWidgetsTest, CombosAndChecksWriteTheWorkingCopy) {
  auto pPage = OpenPage(113);
  // isHidden tells whether the row itself was hidden; isVisible would be false for every row of a
  // page that is not on screen.
  EXPECT_FALSE(pPage->m_pSensorRows->isHidden());
  EXPECT_TRUE(pPage->m_pOsdDome->isHidden());
  EXPECT_FALSE(pPage->m_pMotionSet->isEnabled());
  pPage->m_pMotion->activated(3);
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), Picture::kMotion + 4), 1);
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), Picture::kMotion + 8), 0);
  EXPECT_TRUE(pPage->m_pMotionSet->isEnabled());
  pPage->m_pOsdAdditional->click();
  EXPECT_FALSE(pPage->m_pAdditionalRow->isHidden());
  EXPECT_TRUE(pPage->m_pText1Row->isHidden());
  pPage->m_pAdditional->activated(1);
  EXPECT_FALSE(pPage->m_pText1Row->isHidden());
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), Picture::kOsdFlags + 4), 0x10);
  EXPECT_TRUE(pPage->m_pOsdSet->isEnabled());
  pPage->m_pImageMode->activated(3);
  EXPECT_TRUE(pPage->m_pUserModeSet->isEnabled());
  EXPECT_EQ(Get32(mirror.Working(eBlock::eIsp), Isp::Word(0, Isp::kImageMode)), 3);
  EXPECT_TRUE(camera.Sets().empty());
}

TEST_F(ImageWidgetsTest, TheCoverDialogDrawsAnAreaAndOkWritesItBack) {
  auto pPage = OpenPage(113);
  fnAnswer = [](QDialog& dialog) {
    auto& cover = dynamic_cast<CAreaListDlg&>(dialog);
    EXPECT_EQ(cover.Window()->size(), QSize(705, 577));
    // The drag starts in the first cell and ends at (93, 53), in column 2 and row 1 of a grid of
    // 44 x 48 pixel cells. The area grows to whole cells, so its far corner is 3 * 44 = 132 and 2
    // * 48 = 96.
    Drag(cover.Window(), {10, 10}, {2 * 44 + 5, 48 + 5});
    return int{QDialog::Accepted};
  };
  // click() does nothing on a disabled button, so the button is enabled by hand.
  pPage->m_pCoverSet->setEnabled(true);
  pPage->m_pCoverSet->click();
  ASSERT_EQ(vecOpened, (std::vector<std::string>{"CameraConfig::CAreaListDlg"}));
  const auto& vecPic = mirror.Working(eBlock::ePicture);
  const std::size_t entry = Picture::kCover + 8;
  EXPECT_EQ(Get32(vecPic, Picture::kCover + 4), 1);
  EXPECT_EQ(Get32(vecPic, entry + 4), 1);
  EXPECT_EQ(Get32(vecPic, entry + 16), 132);
  EXPECT_EQ(Get32(vecPic, entry + 20), 96);
  EXPECT_EQ(pPage->m_pCover->currentIndex(), 0);
  // Cancel leaves the working copy as it was.
  const std::vector<uint8_t> vecBefore = vecPic;
  fnAnswer = [](QDialog& dialog) {
    Drag(dynamic_cast<CAreaListDlg&>(dialog).Window(), {300, 300}, {400, 400});
    return int{QDialog::Rejected};
  };
  pPage->m_pCoverSet->click();
  EXPECT_EQ(mirror.Working(eBlock::ePicture), vecBefore);
}

TEST_F(ImageWidgetsTest, TheMotionDialogOpensTheAreaGridAndCopiesBackOnOk) {
  Set32(blocks[eBlock::ePicture], Picture::kMotion + 4, 1);
  Set32(blocks[eBlock::ePicture], Picture::kMotion + Motion::kColumns, 22);
  Set32(blocks[eBlock::ePicture], Picture::kMotion + Motion::kRows, 18);
  auto pPage = OpenPage(113);
  fnAnswer = [this](QDialog& dialog) {
    auto& settings = dynamic_cast<CCameraMoveSetDlg&>(dialog);
    settings.m_pSound->click();
    // The area button runs its own modal grid; work it directly.
    CMoveAreaDlg area(nullptr, settings.Model().AreaColumns(), settings.Model().AreaRows(), settings.Model().AreaCells());
    EXPECT_EQ(area.Window()->width(), 22 * 32);
    // At 32 pixels a cell, x = 1 lies in column 0 and x = 33 in column 1, both in row 0. A cell is
    // one byte, so the first two bytes become 1 and the third stays 0.
    Drag(area.Window(), {1, 1}, {33, 1});
    settings.Model().TakeAreaCells(area.Cells());
    return int{QDialog::Accepted};
  };
  pPage->m_pMotionSet->click();
  ASSERT_EQ(vecOpened, (std::vector<std::string>{"CameraConfig::CCameraMoveSetDlg"}));
  const auto& vecPic = mirror.Working(eBlock::ePicture);
  EXPECT_EQ(Get32(vecPic, Picture::kMotion + Motion::kFlags) & 0x02, 0x02);
  EXPECT_EQ(vecPic[Picture::kMotion + Motion::kCells], 1);
  EXPECT_EQ(vecPic[Picture::kMotion + Motion::kCells + 1], 1);
  EXPECT_EQ(vecPic[Picture::kMotion + Motion::kCells + 2], 0);
}

TEST_F(ImageWidgetsTest, DisplayDialogBarsTakeTheirValueOnReleaseAndApplyWrites) {
  auto pPage = OpenPage(113);
  fnAnswer = [this](QDialog& dialog) {
    auto& display = dynamic_cast<CCameraDisplayParamDlg&>(dialog);
    EXPECT_TRUE(display.m_apBars[1]->isHidden());  // hue
    // setValue moves the bar without a release, as a drag in progress does, so the label keeps its
    // 0 until sliderReleased is emitted.
    display.m_apBars[0]->setValue(90);
    EXPECT_EQ(display.m_apLabels[0]->text(), QStringLiteral("0"));  // not taken while dragged
    emit display.m_apBars[0]->sliderReleased();
    EXPECT_EQ(display.m_apLabels[0]->text(), QStringLiteral("90"));
    // Apply sends command 106 while the dialog is still open, so rejecting the dialog afterwards
    // does not undo it.
    display.m_pApply->click();
    EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{106}));
    return int{QDialog::Rejected};
  };
  pPage->m_pDisplaySet->click();
  // Cancel after Apply: the working copy already says what the camera holds.
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), Picture::kColor + Color::Section(0) + Color::kBrightness), 90);
}

TEST_F(ImageWidgetsTest, UserModeDialogEnablesManualGainsAndApplies) {
  OpenGroups(CameraOfType(113), {1, 2});
  // Built directly on a zeroed 44-byte record, for which the gain bar starts disabled; white
  // balance item 2 enables it.
  CCameraUserDefMode opened(tabs, std::vector<uint8_t>(44, 0));
  EXPECT_FALSE(opened.m_apBars[1]->isEnabled());
  opened.m_pWhiteBalance->activated(2);
  EXPECT_TRUE(opened.m_apBars[1]->isEnabled());
  EXPECT_EQ(opened.m_pExposureTime->count(), 14);
  opened.m_pExposureMode->activated(2);
  EXPECT_EQ(opened.m_pGainLabel->text(), ConfigText("IDC_CAMERA_USERDEF_MODE_DLG_GAIN"));
  opened.m_pApply->click();
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{106}));
}

TEST_F(ImageWidgetsTest, ThePrivacyMaskIsDrawnOverTheWindowAndSentAtOnce) {
  // The record is a 16-byte head and 32 entries of 40 bytes: 16 + 32 * 40 = 1296. It is scripted
  // before the page opens.
  std::vector<uint8_t> vecMasks(1296, 0);
  Set32(vecMasks, 0, 1);
  camera.SetPart(115, 3, vecMasks);
  std::vector<uint8_t> vecCompress(3664, 0);
  Set32(vecCompress, 84, 14);  // 1920 x 1080
  blocks[eBlock::eCompress] = vecCompress;
  auto pPage = OpenPage(kTypePtzCamera);
  fnAnswer = [this](QDialog& dialog) {
    auto& shield = dynamic_cast<CPtzShieldDlg&>(dialog);
    EXPECT_EQ(shield.m_pList->count(), 32);
    EXPECT_FALSE(shield.m_apDirections[4]->isEnabled());  // stop
    // Row 3 is the fourth mask: the list text counts from 1, while the record's entry lies at 16 +
    // 40 * 3 = 136.
    shield.m_pList->setCurrentRow(3);
    shield.m_pSet->click();
    EXPECT_TRUE(shield.Window()->Drawing().Enabled());
    Mouse(shield.Window(), QEvent::MouseMove, {176, 144}, Qt::NoButton, Qt::NoButton);
    // Pressing and releasing at one point places the mask, without a drag. The set goes out while
    // the dialog is open and OK adds none, hence the single recorded call.
    Mouse(shield.Window(), QEvent::MouseButtonPress, {176, 144}, Qt::LeftButton, Qt::LeftButton);
    Mouse(shield.Window(), QEvent::MouseButtonRelease, {176, 144}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(shield.m_pList->item(3)->text(), QString::fromUtf8("4(已设置)"));
    return int{QDialog::Accepted};
  };
  pPage->m_pCoverSet->setEnabled(true);
  pPage->m_pCoverSet->click();
  ASSERT_EQ(vecOpened, (std::vector<std::string>{"CameraConfig::CPtzShieldDlg"}));
  ASSERT_EQ(camera.Sets().size(), 1u);
  const auto& vecSent = camera.Sets()[0].vecData;
  const std::size_t entry = 16 + 40 * 3;
  // Window positions are scaled to the picture: 176 * 1920 / 704 = 480 and 144 * 1080 / 576 = 270.
  EXPECT_EQ(Get32(vecSent, entry + 8), 480);
  EXPECT_EQ(Get32(vecSent, entry + 12), 270);
  EXPECT_EQ(Get32(vecSent, entry + 16), 1440);
  EXPECT_EQ(Get32(vecSent, entry + 20), 810);
}

TEST_F(ImageWidgetsTest, LensLevelAndModeTimeDialogsEditTheirBlocks) {
  std::vector<uint8_t> vecIsp(3096, 0);
  // The list has items 0 to 10, so a stored 12 is out of range and shows as item 0.
  Set32(vecIsp, Isp::Word(0, Isp::kLensLevel), 12);
  CCameraLensLevel lens(vecIsp);
  EXPECT_EQ(lens.m_pLevel->count(), 11);
  EXPECT_EQ(lens.m_pLevel->currentIndex(), 0);
  // The dialog edits the caller's vector directly, so vecIsp has to outlive it.
  lens.m_pLevel->activated(8);
  EXPECT_EQ(Get32(vecIsp, Isp::Word(0, Isp::kLensLevel)), 8);  // at once, whatever ends the dialog

  std::vector<uint8_t> vecBlock(72, 0);
  Set32(vecBlock, 8, 1);
  Set32(vecBlock, 16, 21600);  // row 1 ends 06:00
  CCameraImageModeTimeDlg times(view, vecBlock);
  EXPECT_FALSE(times.m_apBegins[1]->isEnabled());
  EXPECT_FALSE(times.m_apEnds[3]->isEnabled());
  // The second row begins where the first ends, so its begin field is locked and follows: 21600
  // seconds is 06:00 now, and it moves to 08:00 with the change below.
  EXPECT_EQ(times.m_apBegins[1]->time(), QTime(6, 0, 0));
  // An end at 23:59:45 becomes 23:59:59, stored as 86399 seconds. That leaves the later rows no
  // time, so their modes are disabled until the first row ends earlier.
  times.m_apEnds[0]->setTime(QTime(23, 59, 45));
  EXPECT_EQ(times.m_apEnds[0]->time(), QTime(23, 59, 59));
  EXPECT_EQ(Get32(times.Model().Block(), 16), 86399);
  for (int r = 1; r < 4; ++r) EXPECT_FALSE(times.m_apModes[static_cast<std::size_t>(r)]->isEnabled()) << r;
  times.m_apEnds[0]->setTime(QTime(8, 0, 0));
  EXPECT_TRUE(times.m_apModes[1]->isEnabled());
  EXPECT_EQ(times.m_apBegins[1]->time(), QTime(8, 0, 0));
  // Row 2 ending before it begins keeps the dialog open with the message.
  times.m_apEnds[1]->setTime(QTime(7, 0, 0));
  // accept() normally sets the result to QDialog::Accepted, so a result still at 0 afterwards
  // shows that the dialog refused.
  times.setResult(0);
  times.accept();
  EXPECT_EQ(times.result(), 0);
  EXPECT_EQ(view.vecMessages.back(), "IDS_CAMERA_IMAGE_PAGE_IMAGEMODETIME_ERR01|IDS_ERROR");
}

// The dialogs take the loaded language file's texts, and this table's where the file has none.
TEST(ImageTextsTest, TheLanguageFileComesFirst) {
  KestoTest::QtApplication();
  // The process id keeps test processes running at the same time from sharing a file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("camtexts-" + std::to_string(::getpid()) + ".xml");
  // The stream is a temporary that dies at the end of the statement, so the file is written and
  // closed before LoadFile opens it.
  std::ofstream(file) << "<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS>"
                         "<LanguageID id=\"IDD_CAMERA_LENS_LEVEL_DLG\" memo=\"Уровень объектива\"/>"
                         "<LanguageID id=\"IDS_CAMERA_DISPLAY_LEVEL_00\" memo=\"ноль\"/>"
                         "</StringRS></ModuleName></ContentConfig>";
  NvrCommon::LanguageDoc document;
  ASSERT_TRUE(document.LoadFile(file.string()));
  std::vector<uint8_t> vecIsp(3096, 0);
  {
    // The dialog is handed no document: once loaded, the texts are found without one, and Unload
    // is a static call for the same reason.
    CCameraLensLevel lens(vecIsp);
    EXPECT_EQ(lens.windowTitle(), QString::fromUtf8("Уровень объектива"));
    EXPECT_EQ(lens.m_pLevel->itemText(5), QString::fromUtf8("ноль"));
    EXPECT_EQ(lens.m_pLevel->itemText(6), QStringLiteral("+1"));  // not in the file
  }
  EXPECT_EQ(ConfigText("IDS_PTZ_UP"), QStringLiteral("Up"));
  // Unloading brings the built-in texts back for the dialog below and for later tests.
  NvrCommon::LanguageDoc::Unload();
  std::filesystem::remove(file);
  CCameraLensLevel lens(vecIsp);
  EXPECT_EQ(lens.windowTitle(), QStringLiteral("Lens level"));
}

}  // namespace
}  // namespace CameraConfigTest
