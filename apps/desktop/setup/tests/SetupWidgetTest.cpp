// The settings dialog offscreen: its four tabs, the parameters page's controls driven by their
// ids down to Config.xml, the storage page's ticks down to the disk list, and the close button.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTimer>
#include <cstdlib>
#include <map>

#include "Base64Text.h"
#include "CLinkSetDlg.h"
#include "CImageButton.h"
#include "CLoginDlg.h"
#include "CMotionLinkageFile.h"
#include "CMoveAreaDlg.h"
#include "CRecordConfigDlg.h"
#include "CRecordPlanFile.h"
#include "CRecordSetDlg.h"
#include "CPasswordHash.h"
#include "CPlanGridWidget.h"
#include "CRecordDiskMapFile.h"
#include "CSettingsFile.h"
#include "CStorageConfigDlg.h"
#include "CSystemConfigDlg.h"
#include "CSystemParamDlg.h"
#include "CVideoSurface.h"
#include "DesktopTestSupport.h"
#include "KestoQtTestApp.h"
#include "SetupTestKit.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace {

using DesktopTest::CTempFolder;

class CFixedFreeSpace : public KestoPlatform::IFreeSpace {
 public:
  bool Query(const std::string& strPath, uint64_t& qwAvailable, uint64_t& qwTotal) override {
    if (strPath == "/unreadable") return false;
    qwAvailable = 300ull << 20;
    qwTotal = 1000ull << 20;
    return true;
  }
};

class CTableTexts : public OrvaneUi::ITextSource {
 public:
  std::string Text(const std::string& strId) const override { return "text:" + strId; }
};

class SetupWidgetTest : public ::testing::Test {
 protected:
  SetupWidgetTest() : m_clock(DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)), m_log(m_folder.Sub("log")) {
    KestoTest::QtApp();
    DesktopTest::PinTimeZoneToUtc();
    mkdir(m_folder.Sub("config").c_str(), 0755);
    DesktopTest::WriteFile(ConfigPath(),
                           "<Config><Path snapPath=\"/snaps\" /><Login user=\"admin\" />"
                           "<RealVideo isShowRecordState=\"1\" deviceReconnect=\"60\" />"
                           "<Record recordFileTime=\"15\" diskReserve=\"2048\" trunFileCount=\"100\" />"
                           "<SyncTime isTimeSyncTime=\"0\" hour=\"0\" minute=\"0\" second=\"0\" /></Config>");
    Orvane::CSettingsFile::ReadMainWindowStart(ConfigPath(), m_settings);
    m_settings.SetCurrentUser("admin");
    m_services.pSettings = &m_settings;
    m_services.pOperationLog = &m_log;
    m_services.pClock = &m_clock;
    m_services.pFreeSpace = &m_space;
    m_services.fnMounts = [] { return std::vector<std::string>{"/", "/unreadable", "/d", "/e"}; };
    m_services.strConfigFolder = m_folder.Sub("config");
    m_services.pDiskListChanged = &m_bReload;
    m_services.pTexts = &m_texts;
    m_services.fnMessage = [this](QWidget*, const std::string& strId) { m_vecMessages.push_back(strId); };
    m_services.fnChooseFolder = [](QWidget*, const std::string&) { return std::string("/media/shots/"); };
    m_services.fnAsk = [this](QWidget*, const std::string& strId) {
      m_vecMessages.push_back("ask:" + strId);
      return m_bAnswer;
    };
    m_services.pSlots = &m_slots;
    m_services.pPlanChanged = &m_bPlanChanged;
    m_services.pAlarms = &m_alarms;
    m_services.pPictureConfig = &m_picture;
    m_services.fnStartPreview = [this](int32_t nWindow, QWidget*) {
      m_vecPreviews.push_back(nWindow);
      return m_bPreviewStarts;
    };
    m_services.fnStopPreview = [this] { m_vecPreviews.push_back(-1); };
    for (int32_t i : {0, 1, 3}) {
      m_slots.Update(i, [i](Orvane::ChannelRecord& stSlot) {
        stSlot.m_strIp = "10.0.0.9";
        stSlot.m_strName = "Cam " + std::to_string(i);
        stSlot.m_strMAC = "mac";
        stSlot.m_nDevChannel = i;
      });
    }
  }
  // A press, one move with the button held, and the release.
  static void Drag(QWidget* pWidget, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(pWidget, button, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), pWidget->mapToGlobal(QPointF(to)), Qt::NoButton,
                     button, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &move);
    QTest::mouseRelease(pWidget, button, {}, to);
  }
  // Runs fnAct on the modal dialog of type T as soon as it is shown (exec does not return
  // before it closes).
  template <typename T>
  void OnModal(std::function<void(T&)> fnAct) {
    QTimer::singleShot(0, [fnAct] {
      auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      T* pTyped = dynamic_cast<T*>(pDialog);
      ASSERT_NE(nullptr, pTyped);
      fnAct(*pTyped);
    });
  }
  std::string ConfigPath() const { return m_folder.Sub("config/Config.xml"); }
  template <typename T>
  T* Control(QWidget* pPage, int32_t nId) {
    T* pControl = qobject_cast<T*>(WindowKit::FindChildControl(pPage, nId));
    EXPECT_NE(nullptr, pControl) << nId;
    return pControl;
  }
  // A control at any depth (the editors nest theirs in group boxes and panels).
  template <typename T>
  T* Deep(QWidget* pRoot, int32_t nId) {
    T* pControl = qobject_cast<T*>(WindowKit::FindControl(pRoot, nId));
    EXPECT_NE(nullptr, pControl) << nId;
    return pControl;
  }
  static void Click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }
  // Check boxes and radio buttons take clicks on their mark and text only: click the mark.
  static void ClickMark(QWidget* pWidget) {
    QTest::mouseClick(pWidget, Qt::LeftButton, {}, QPoint(7, pWidget->height() / 2));
  }

  CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock;
  Orvane::CRuntimeSettings m_settings;
  Orvane::CLogStore m_log;
  CFixedFreeSpace m_space;
  CTableTexts m_texts;
  std::atomic<bool> m_bReload{false};
  Orvane::CWindowSlotTable m_slots;
  std::atomic<bool> m_bPlanChanged{false};
  SetupTest::CRecordedAlarms m_alarms;
  SetupTest::CFakePictureConfig m_picture;
  bool m_bAnswer = true;
  bool m_bPreviewStarts = true;
  std::vector<int32_t> m_vecPreviews;
  OrvaneSetup::SetupServices m_services;
  std::vector<std::string> m_vecMessages;
};

TEST_F(SetupWidgetTest, FourTabsAndTheCloseButton) {
  OrvaneSetup::CSystemConfigDlg dialog(m_services, "Settings");
  dialog.show();
  OrvaneUi::CTabSheet* pTabs = dialog.Tabs();
  ASSERT_EQ(4, pTabs->PageCount());
  const char* apszTitles[] = {"text:IDS_PARAM_SET", "text:IDS_RECORD_SET", "text:IDS_LINK_SET",
                              "text:IDS_STORAGE_SET"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(apszTitles[i], pTabs->TabBar()->tabText(i).toStdString());
  EXPECT_EQ(OrvaneSetup::CSystemParamDlg::kTemplateId, WindowKit::ControlId(pTabs->Page(0)));
  pTabs->SelectPage(3);
  EXPECT_EQ(OrvaneSetup::CStorageConfigDlg::kTemplateId, WindowKit::ControlId(pTabs->Page(3)));
  QWidget* pClose = WindowKit::FindChildControl(&dialog, 1009);
  ASSERT_NE(nullptr, pClose);
  EXPECT_EQ(QRect(dialog.width() - 28, 4, 24, 24), pClose->geometry());
  Click(pClose);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(0, dialog.result());
}

TEST_F(SetupWidgetTest, ParametersPageSavesWhatTheControlsHold) {
  OrvaneSetup::CSystemParamDlg page(m_services);
  page.resize(690, 410);
  page.show();
  EXPECT_EQ("/snaps", Control<QLineEdit>(&page, 1043)->text().toStdString());
  EXPECT_TRUE(Control<QRadioButton>(&page, 1075)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(&page, 1132)->isChecked());
  // The record edits follow their check box.
  QLineEdit* pMinutes = Control<QLineEdit>(&page, 1059);
  EXPECT_FALSE(pMinutes->isEnabled());
  ClickMark(Control<QCheckBox>(&page, 1065));
  EXPECT_TRUE(pMinutes->isEnabled());
  pMinutes->setText("5");
  // The folder browser's choice arrives without its trailing slash.
  Click(WindowKit::FindChildControl(&page, 1045));
  EXPECT_EQ("/media/shots", Control<QLineEdit>(&page, 1043)->text().toStdString());
  ClickMark(Control<QRadioButton>(&page, 1131));
  Control<QTimeEdit>(&page, 1134)->setTime(QTime(2, 30, 15));
  Control<QLineEdit>(&page, 1077)->setText("5");
  Click(WindowKit::FindChildControl(&page, 1021));
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_EQ("IDS_TIP_RECONNECT_RANGE", m_vecMessages[0]);
  Control<QLineEdit>(&page, 1077)->setText("45");
  Click(WindowKit::FindChildControl(&page, 1021));
  ASSERT_EQ(2u, m_vecMessages.size());
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", m_vecMessages[1]);
  std::vector<Orvane::ConfigValue> vecValues = {{"Path", "snapPath"},
                                                {"RealVideo", "deviceReconnect"},
                                                {"Record", "recordFileTime"},
                                                {"SyncTime", "isTimeSyncTime"},
                                                {"SyncTime", "hour"},
                                                {"SyncTime", "minute"},
                                                {"SyncTime", "second"}};
  ASSERT_TRUE(Orvane::CSettingsFile::Read(ConfigPath(), vecValues));
  const char* apszExpected[] = {"/media/shots", "45", "5", "1", "2", "30", "15"};
  for (std::size_t i = 0; i < vecValues.size(); ++i) EXPECT_EQ(apszExpected[i], vecValues[i].strValue);
  EXPECT_EQ(300, m_settings.nRecordFileSeconds.load());
  EXPECT_EQ(45, m_settings.nReconnectSeconds.load());
}

TEST_F(SetupWidgetTest, StoragePageTicksReachTheDiskList) {
  OrvaneSetup::CStorageConfigDlg page(m_services);
  page.resize(690, 410);
  page.show();
  QTreeWidget* pList = page.List();
  ASSERT_EQ(3, pList->topLevelItemCount());
  EXPECT_EQ("/", pList->topLevelItem(0)->text(1).toStdString());
  EXPECT_EQ("1000", pList->topLevelItem(0)->text(2).toStdString());
  EXPECT_EQ("300", pList->topLevelItem(0)->text(3).toStdString());
  EXPECT_EQ(Qt::Unchecked, pList->topLevelItem(0)->checkState(0));
  EXPECT_EQ(Qt::Checked, pList->topLevelItem(1)->checkState(0));
  pList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  Click(WindowKit::FindChildControl(&page, 1090));
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_EQ("IDS_TIP_SAVE_SUCCESS", m_vecMessages[0]);
  std::string strRecordPath;
  std::vector<std::string> vecDisks;
  ASSERT_TRUE(Orvane::CRecordDiskMapFile::Load(m_folder.Sub("config/RecordDiskMapInfo.xml"),
                                               strRecordPath, vecDisks));
  EXPECT_EQ("/e", strRecordPath);
  EXPECT_EQ((std::vector<std::string>{"/e"}), vecDisks);
  EXPECT_EQ("/e", m_settings.RecordPath());
  EXPECT_TRUE(m_bReload.load());
  // Shown again, the rows come from the saved file.
  page.hide();
  page.show();
  ASSERT_EQ(3, pList->topLevelItemCount());
  EXPECT_EQ(Qt::Unchecked, pList->topLevelItem(1)->checkState(0));
  EXPECT_EQ(Qt::Checked, pList->topLevelItem(2)->checkState(0));
}

// A QTest drag over the week grid: Sunday 00:00 to Monday 01:59 with the record pen.
TEST_F(SetupWidgetTest, PlanGridDragPaintsTheCellsUnderIt) {
  OrvaneSetup::CPlanGridWidget widget;
  widget.resize(40 + 480 + 6, 22 + 140 + 6);  // cells of 10 x 20 pixels
  widget.show();
  OrvaneSetup::CPlanGrid::Grid empty{};
  widget.Grid().SetGrid(empty);
  widget.Grid().SetPen(1);
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(42, 24));
  QMouseEvent move(QEvent::MouseMove, QPointF(78, 61), QPointF(78, 61), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(78, 61));
  std::vector<int> vecSet;
  for (int i = 0; i < OrvaneSetup::CPlanGrid::kCells; ++i) {
    if (widget.Grid().Cells()[static_cast<std::size_t>(i)] == 1) vecSet.push_back(i);
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 48, 49, 50, 51}), vecSet);
  // Read-only (the preview): presses change nothing.
  widget.SetReadOnly(true);
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(200, 100));
  EXPECT_EQ(0, widget.Grid().Cells()[3 * 48 + 16]);
  // The painted grid as an image, for a look at it.
  if (const char* pszOut = std::getenv("ORVANE_PLAN_GRID_PNG")) widget.grab().save(pszOut);
}

// The plan page's Edit: the editor's tree and a QTest drag over its grid (the whole grid cleared
// with the no-recording legend, then Sunday 00:00 to Monday 01:59 with the record legend), OK,
// and the file's grid as Base64.
TEST_F(SetupWidgetTest, PlanEditorDragReachesThePlanFile) {
  OrvaneSetup::CRecordConfigDlg page(m_services);
  page.resize(700, 420);
  page.show();
  EXPECT_EQ(0, page.List()->topLevelItemCount());
  OnModal<OrvaneSetup::CRecordSetDlg>([this](OrvaneSetup::CRecordSetDlg& editor) {
    QTreeWidget* pTree = Deep<QTreeWidget>(&editor, 1091);
    QTreeWidgetItem* pRoot = pTree->topLevelItem(0);
    ASSERT_EQ(3, pRoot->childCount());  // the windows with a device
    EXPECT_EQ("text:IDS_ALL_DEVICE", pRoot->text(0).toStdString());
    pRoot->child(2)->setCheckState(0, Qt::Checked);
    OrvaneSetup::CPlanGridWidget* pGrid = editor.Panel()->GridWidget();
    const QRectF rect = pGrid->GridRect();
    const double dW = rect.width() / 48;
    const double dH = rect.height() / 7;
    auto At = [&](double dColumn, double dRow) {
      return QPoint(static_cast<int>(rect.left() + dW * dColumn), static_cast<int>(rect.top() + dH * dRow));
    };
    QTest::mouseClick(WindowKit::FindControl(&editor, 1093), Qt::LeftButton);
    Drag(pGrid, At(0.3, 0.3), At(47.7, 6.7));
    QTest::mouseClick(WindowKit::FindControl(&editor, 1094), Qt::LeftButton);
    EXPECT_TRUE(editor.Panel()->Legend(1)->Selected());
    Drag(pGrid, At(0.2, 0.2), At(3.8, 1.8));
    Click(WindowKit::FindControl(&editor, 1090));
  });
  Click(WindowKit::FindControl(&page, 1067));
  ASSERT_EQ(1, page.List()->topLevelItemCount());
  EXPECT_EQ("Cam 3", page.List()->topLevelItem(0)->text(1).toStdString());
  EXPECT_EQ("text:IDS_ENABLE", page.List()->topLevelItem(0)->text(2).toStdString());
  EXPECT_TRUE(m_bPlanChanged.load());
  const auto vecRows = DesktopTest::Rows(m_folder.Sub("config/RecordTimeInfo.xml"));
  ASSERT_EQ(1u, vecRows.size());
  std::string strTime;
  for (const auto& [strName, strValue] : vecRows[0]) {
    if (strName == "time") strTime = strValue;
  }
  uint8_t abyGrid[400] = {};
  ASSERT_EQ(336, Orvane::Base64Decode(strTime.c_str(), abyGrid, sizeof(abyGrid)));
  std::vector<int> vecSet;
  for (int i = 0; i < 336; ++i) {
    if (abyGrid[i] == 1) vecSet.push_back(i);
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 48, 49, 50, 51}), vecSet);
  // The preview shows the row's grid.
  EXPECT_EQ(1, page.Preview()->Grid().Cells()[49]);
  EXPECT_EQ(0, page.Preview()->Grid().Cells()[4]);

  // The row is on: Delete refuses; Cancel in the editor changes nothing.
  page.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  Click(WindowKit::FindControl(&page, 1095));
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_EQ("IDS_LINK_DELETE_TIP", m_vecMessages[0]);
  OnModal<OrvaneSetup::CRecordSetDlg>([](OrvaneSetup::CRecordSetDlg& editor) {
    // The ticked row's window and grid.
    EXPECT_EQ(Qt::Checked, editor.Tree()->topLevelItem(0)->child(2)->checkState(0));
    EXPECT_EQ(1, editor.Grid()[51]);
    Click(WindowKit::FindControl(&editor, 1039));
  });
  Click(WindowKit::FindControl(&page, 1067));
  EXPECT_EQ(1, page.List()->topLevelItemCount());
  // Stop, then Delete removes it.
  Click(WindowKit::FindControl(&page, 1006));
  EXPECT_EQ("text:IDS_DISABLE", page.List()->topLevelItem(0)->text(2).toStdString());
  page.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  Click(WindowKit::FindControl(&page, 1095));
  EXPECT_EQ(0, page.List()->topLevelItemCount());
  EXPECT_TRUE(Orvane::CRecordPlanFile::Load(m_folder.Sub("config/RecordTimeInfo.xml")).empty());
}

// The linkage page's Edit through both steps: the record step's root box checks the first
// window, timed end with typed seconds, Next; the area step reads the block, starts the preview
// with the area grid over the frame, a QTest drag marks cells, OK saves the row
// and sends the block.
TEST_F(SetupWidgetTest, LinkageEditorStepsSaveTheRowAndSendTheArea) {
  MotionStruct& stMotion = m_picture.m_pDevice->Motion[0];
  stMotion.Enable = 1;
  stMotion.Senstive = 0;
  stMotion.XScope = 10;
  stMotion.YScope = 5;
  std::memset(stMotion.MotionScope, 0, sizeof(stMotion.MotionScope));
  OrvaneSetup::CLinkSetDlg page(m_services);
  page.resize(700, 420);
  page.show();
  Click(WindowKit::FindControl(&page, 1067));
  OrvaneSetup::CAddLinkRecordDlg* pRecord = page.RecordStep();
  ASSERT_NE(nullptr, pRecord);
  EXPECT_TRUE(pRecord->isVisible());
  EXPECT_EQ("text:IDS_DEVICE_LINKAGE_CONFIG", pRecord->Title().toStdString());
  // Next with nothing checked is refused.
  Click(WindowKit::FindControl(pRecord, 1111));
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_EQ("IDS_TIP_LINK_CHANNEL", m_vecMessages[0]);
  QTreeWidget* pTree = Deep<QTreeWidget>(pRecord, 1115);
  pTree->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Qt::Unchecked, pTree->topLevelItem(0)->checkState(0));
  EXPECT_EQ(Qt::Checked, pTree->topLevelItem(0)->child(0)->checkState(0));
  QLineEdit* pSeconds = Deep<QLineEdit>(pRecord, 1116);
  EXPECT_FALSE(pSeconds->isEnabled());
  ClickMark(Deep<QRadioButton>(pRecord, 1118));
  ASSERT_TRUE(pSeconds->isEnabled());
  pSeconds->clear();
  QTest::keyClicks(pSeconds, "4x5");
  Click(WindowKit::FindControl(pRecord, 1111));
  EXPECT_FALSE(pRecord->isVisible());

  OrvaneSetup::CAddLinkConfigDlg* pArea = page.AreaStep();
  ASSERT_NE(nullptr, pArea);
  EXPECT_TRUE(pArea->isVisible());
  EXPECT_EQ(3, pArea->Sensitivity()->currentIndex());  // enable 1, sensitivity 0: high
  EXPECT_EQ((std::vector<int32_t>{0}), m_vecPreviews);
  OrvaneSetup::CMoveAreaDlg* pPopup = pArea->AreaPopup();
  ASSERT_TRUE(pPopup->isVisible());
  EXPECT_EQ(pArea->Frame(), pPopup->parentWidget());
  EXPECT_EQ(pArea->Frame()->rect(), pPopup->geometry());
  // 10 x 5 cells of 50 x 75 pixels: a drag from (0, 0) to (1, 1) marks four.
  Drag(pPopup, QPoint(10, 10), QPoint(60, 80));
  pArea->Sensitivity()->setCurrentIndex(1);
  Click(WindowKit::FindControl(pArea, 1074));
  EXPECT_FALSE(pArea->isVisible());
  EXPECT_FALSE(pPopup->isVisible());
  EXPECT_EQ((std::vector<int32_t>{0, -1}), m_vecPreviews);

  ASSERT_EQ(1, page.List()->topLevelItemCount());
  EXPECT_EQ("Cam 0", page.List()->topLevelItem(0)->text(1).toStdString());
  EXPECT_EQ("45", page.List()->topLevelItem(0)->text(2).toStdString());
  // Its state in the plans' words.
  EXPECT_EQ("text:IDS_ENABLE", page.List()->topLevelItem(0)->text(3).toStdString());
  std::vector<Orvane::MotionLinkage> vecRows;
  ASSERT_TRUE(Orvane::CMotionLinkageFile::Load(m_folder.Sub("config/MotionRecordInfo.xml"), vecRows));
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(45, vecRows[0].nEndTimeSeconds);
  EXPECT_EQ((std::vector<std::string>{"+mac/0"}), m_alarms.Take());
  ASSERT_EQ((std::vector<int32_t>{0}), m_picture.m_vecWrites);
  const MotionStruct& stSent = m_picture.m_pWritten->Motion[0];
  EXPECT_EQ(1, stSent.Enable);
  EXPECT_EQ(2, stSent.Senstive);  // low
  for (const int nCell : {0, 1, 32, 33}) EXPECT_EQ(1, stSent.MotionScope[nCell]) << nCell;
  EXPECT_EQ(0, stSent.MotionScope[2]);
  EXPECT_EQ(0x5A5A5A5A, m_picture.m_pWritten->Motion[1].Enable);

  // Edit of the row: the record step comes back timed with the stored seconds; with more than
  // one row ticked the page refuses.
  page.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  Click(WindowKit::FindControl(&page, 1067));
  EXPECT_TRUE(pRecord->isVisible());
  EXPECT_EQ("45", pSeconds->text().toStdString());
  EXPECT_TRUE(Deep<QRadioButton>(pRecord, 1118)->isChecked());
  Click(WindowKit::FindControl(pRecord, 1039));
  EXPECT_FALSE(pRecord->isVisible());

  // Delete asks first: No keeps the row, Yes deletes it (code 19) and drops the subscription.
  m_bAnswer = false;
  Click(WindowKit::FindControl(&page, 1095));
  EXPECT_EQ(1, page.List()->topLevelItemCount());
  m_bAnswer = true;
  Click(WindowKit::FindControl(&page, 1095));
  EXPECT_EQ(0, page.List()->topLevelItemCount());
  EXPECT_EQ((std::vector<std::string>{"-mac/0"}), m_alarms.Take());
  EXPECT_EQ("ask:IDS_TIP_WHETHER_OR_NOT_DELETE", m_vecMessages.back());
}

// The area grid over the live picture, shown twice: the picture shows through unmarked cells
// and through the translucent marked ones, and the grid reaches the frame's right and bottom
// edges (16 x 12 cells do not divide 500 x 375 pixels evenly).
TEST_F(SetupWidgetTest, TheLivePictureShowsThroughAGridThatCoversTheWholeFrame) {
  MotionStruct& stMotion = m_picture.m_pDevice->Motion[1];
  stMotion.Enable = 1;
  stMotion.Senstive = 1;
  stMotion.XScope = 16;
  stMotion.YScope = 12;
  std::memset(stMotion.MotionScope, 0, sizeof(stMotion.MotionScope));
  stMotion.MotionScope[0] = 1;             // row 0, column 0
  stMotion.MotionScope[11 * 32 + 15] = 1;  // the last row's last column
  // The preview: the program's video surface showing a red picture.
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(QColor(220, 0, 0));
  m_services.fnStartPreview = [&red](int32_t, QWidget* pFrame) {
    auto* pSurface = new Platform::CVideoSurface(pFrame);
    pSurface->setObjectName("preview");
    pSurface->setIdleImage(red);
    pSurface->setGeometry(pFrame->rect());
    pSurface->show();
    return true;
  };
  m_services.fnStopPreview = [] {};
  OrvaneSetup::CLinkSetDlg page(m_services);
  page.show();
  for (int nShowing = 1; nShowing <= 2; ++nShowing) {
    SCOPED_TRACE(nShowing);
    page.Pending() = {"Cam 1", {"mac", 1}, 900, true};
    page.ShowAreaStep(1);
    OrvaneSetup::CAddLinkConfigDlg* pArea = page.AreaStep();
    ASSERT_TRUE(pArea->AreaPopup()->isVisible());
    QWidget* pFrame = pArea->Frame();
    const QImage shot = pFrame->grab().toImage();
    const auto IsPicture = [&shot](int x, int y) {
      const QColor c = shot.pixelColor(x, y);
      return c.red() > 200 && c.green() < 40;
    };
    const auto IsPictureUnderGreen = [&shot](int x, int y) {
      const QColor c = shot.pixelColor(x, y);
      return c.red() > 60 && c.red() < 200 && c.green() > 60;
    };
    EXPECT_TRUE(IsPicture(5 * 500 / 16 + 10, 5 * 375 / 12 + 10)) << "an unmarked cell";
    EXPECT_TRUE(IsPictureUnderGreen(10, 10)) << "a marked cell";
    EXPECT_TRUE(IsPictureUnderGreen(pFrame->width() - 3, pFrame->height() - 3)) << "the bottom right corner";
    EXPECT_TRUE(IsPicture(pFrame->width() - 3, 10)) << "the right edge beside an unmarked cell";
    if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
      pArea->grab().save(QString::fromUtf8(pszFolder) + QString("/area-step-%1.png").arg(nShowing));
    Click(WindowKit::FindControl(pArea, 1039));
    EXPECT_FALSE(pArea->isVisible());
  }
}

// A preview that does not start leaves the area popup hidden; OK still saves.
TEST_F(SetupWidgetTest, AreaStepWithoutPreviewKeepsTheGridHidden) {
  m_picture.m_pDevice->Motion[1].Enable = 1;
  m_picture.m_pDevice->Motion[1].XScope = 4;
  m_picture.m_pDevice->Motion[1].YScope = 4;
  m_bPreviewStarts = false;
  OrvaneSetup::CLinkSetDlg page(m_services);
  page.show();
  page.Pending() = {"Cam 1", {"mac", 1}, 900, true};
  page.ShowAreaStep(1);
  OrvaneSetup::CAddLinkConfigDlg* pArea = page.AreaStep();
  EXPECT_TRUE(pArea->isVisible());
  EXPECT_FALSE(pArea->AreaPopup()->isVisible());
  Click(WindowKit::FindControl(pArea, 1074));
  EXPECT_EQ(1, page.List()->topLevelItemCount());
  EXPECT_EQ("900", page.List()->topLevelItem(0)->text(2).toStdString());
}

// Detection off on the device: no preview, no grid; Previous brings the record step back as it
// was left, Next again reads the block afresh; a sensitivity chosen then enables detection with
// the area read from the device.
TEST_F(SetupWidgetTest, AreaStepOfADisabledChannelAndPreviousThenNext) {
  MotionStruct& stMotion = m_picture.m_pDevice->Motion[3];
  stMotion.Enable = 0;
  stMotion.Senstive = 1;
  stMotion.XScope = 8;
  stMotion.YScope = 6;
  std::memset(stMotion.MotionScope, 0, sizeof(stMotion.MotionScope));
  stMotion.MotionScope[5] = 1;
  OrvaneSetup::CLinkSetDlg page(m_services);
  page.show();
  Click(WindowKit::FindControl(&page, 1067));
  OrvaneSetup::CAddLinkRecordDlg* pRecord = page.RecordStep();
  pRecord->Step().Tree().ClickBox(2);  // window 3
  pRecord->ShowStep();
  Click(WindowKit::FindControl(pRecord, 1111));
  OrvaneSetup::CAddLinkConfigDlg* pArea = page.AreaStep();
  EXPECT_EQ(0, pArea->Sensitivity()->currentIndex());
  EXPECT_FALSE(pArea->AreaPopup()->isVisible());
  EXPECT_TRUE(m_vecPreviews.empty());
  Click(WindowKit::FindControl(pArea, 1073));  // Previous
  EXPECT_FALSE(pArea->isVisible());
  EXPECT_TRUE(pRecord->isVisible());
  EXPECT_EQ((std::vector<int32_t>{3}), pRecord->Step().Tree().Chosen());
  Click(WindowKit::FindControl(pRecord, 1111));
  EXPECT_EQ((std::vector<int32_t>{3, 3}), m_picture.m_vecReads);
  pArea->Sensitivity()->setCurrentIndex(2);
  Click(WindowKit::FindControl(pArea, 1074));
  ASSERT_EQ((std::vector<int32_t>{3}), m_picture.m_vecWrites);
  const MotionStruct& stSent = m_picture.m_pWritten->Motion[3];
  EXPECT_EQ(1, stSent.Enable);
  EXPECT_EQ(1, stSent.Senstive);  // middle
  EXPECT_EQ(1, stSent.MotionScope[5]);
  EXPECT_EQ(0, stSent.MotionScope[4]);
  EXPECT_EQ(1, page.List()->topLevelItemCount());
}

class CShellEvents : public OrvaneSetup::ILoginShell {
 public:
  void Unlock() override { strEvents += "unlock;"; }
  void Lock() override { strEvents += "lock;"; }
  void SetLoginUser(const std::string& strText) override { strEvents += strText + ";"; }
  std::string Text(const std::string& strId) const override { return strId; }
  std::string strEvents;
};

// The pictures beside the user name (1006) and the password (1007) are the shipped files,
// each its own, and stand left of their fields.
TEST_F(SetupWidgetTest, LoginDialogShowsItsUserAndPasswordPictures) {
  CShellEvents shell;
  OrvaneSetup::CLoginDlg dialog(m_services, shell, "Login", "Remember");
  dialog.show();
  const struct {
    int32_t nId;
    const char* pszFile;
    int32_t nField;
  } aCases[] = {{1006, "login_user.bmp", 1025}, {1007, "login_password.bmp", 1026}};
  QImage other;
  for (const auto& stCase : aCases) {
    auto* pPicture = dynamic_cast<WindowKit::CImageButton*>(WindowKit::FindChildControl(&dialog, stCase.nId));
    ASSERT_NE(pPicture, nullptr) << stCase.nId;
    EXPECT_TRUE(pPicture->isVisible()) << stCase.nId;
    const QImage shipped(QString::fromStdString(OrvaneUi::BmpPath(stCase.pszFile)));
    ASSERT_FALSE(shipped.isNull()) << stCase.pszFile;
    EXPECT_EQ(pPicture->CurrentImage(), 1);
    EXPECT_EQ(pPicture->Image(1).convertToFormat(QImage::Format_RGB32), shipped.convertToFormat(QImage::Format_RGB32))
        << stCase.pszFile;
    EXPECT_NE(shipped.convertToFormat(QImage::Format_RGB32), other) << "each its own picture";
    other = shipped.convertToFormat(QImage::Format_RGB32);
    const QWidget* pField = WindowKit::FindChildControl(&dialog, stCase.nField);
    EXPECT_LE(pPicture->geometry().right(), pField->geometry().left()) << stCase.nId;
    EXPECT_EQ(pPicture->geometry().center().y(), pField->geometry().center().y()) << stCase.nId;
  }
  if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
    dialog.grab().save(QString::fromUtf8(pszFolder) + "/login-pictures.png");
}

TEST_F(SetupWidgetTest, LoginDialogOkLockAndCancel) {
  DesktopTest::WriteFile(ConfigPath(), "<Config><Login user=\"admin\" pwd=\"" +
                                           KestoPlatform::CPasswordHash::Hash("pw", 1000) +
                                           "\" type=\"1\" /></Config>");
  CShellEvents shell;
  {
    // Remembered: the placeholder stands in the field and OK logs in without typing.
    OrvaneSetup::CLoginDlg dialog(m_services, shell, "Login", "Remember");
    dialog.show();
    EXPECT_EQ("admin", Control<QLineEdit>(&dialog, 1025)->text().toStdString());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, 1040)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(&dialog, OrvaneSetup::CLoginDlg::kRepeatPassword)->isVisible());
    Click(WindowKit::FindChildControl(&dialog, 1021));
    EXPECT_EQ(1, dialog.result());
    EXPECT_EQ("IDS_CURRENT_USERadmin;unlock;", shell.strEvents);
  }
  {
    // A typed wrong password keeps the dialog open with its message; Lock closes with 0.
    shell.strEvents.clear();
    OrvaneSetup::CLoginDlg dialog(m_services, shell, "Login", "Remember");
    dialog.show();
    QLineEdit* pPassword = Control<QLineEdit>(&dialog, 1026);
    pPassword->clear();
    QTest::keyClicks(pPassword, "px");
    Click(WindowKit::FindChildControl(&dialog, 1021));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(1u, m_vecMessages.size());
    EXPECT_EQ("IDS_TIP_USERNAME_OR_PASSWORD_WRONG", m_vecMessages[0]);
    EXPECT_TRUE(shell.strEvents.empty());
    Click(WindowKit::FindChildControl(&dialog, 1038));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(0, dialog.result());
    EXPECT_EQ("IDS_HAVE_LOCK;lock;", shell.strEvents);
  }
  {
    // After Lock nothing is remembered; Cancel changes nothing.
    shell.strEvents.clear();
    OrvaneSetup::CLoginDlg dialog(m_services, shell, "Login", "Remember");
    dialog.show();
    EXPECT_TRUE(Control<QLineEdit>(&dialog, 1026)->text().isEmpty());
    EXPECT_FALSE(Control<QCheckBox>(&dialog, 1040)->isChecked());
    Click(WindowKit::FindChildControl(&dialog, 1039));
    EXPECT_EQ(0, dialog.result());
    EXPECT_TRUE(shell.strEvents.empty());
  }
  {
    // No account: the dialog offers to set one.
    DesktopTest::WriteFile(ConfigPath(), "<Config><Path snapPath=\"\" /></Config>");
    OrvaneSetup::CLoginDlg dialog(m_services, shell, "Login", "Remember");
    dialog.show();
    EXPECT_TRUE(dialog.OffersAccount());
    Control<QLineEdit>(&dialog, 1025)->setText("boss");
    Control<QLineEdit>(&dialog, 1026)->setText("new");
    Control<QLineEdit>(&dialog, OrvaneSetup::CLoginDlg::kRepeatPassword)->setText("new");
    Click(WindowKit::FindChildControl(&dialog, 1021));
    EXPECT_EQ(1, dialog.result());
    EXPECT_EQ("boss", m_settings.CurrentUser());
  }
}

}  // namespace

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// for the widgets' texts); it is not a leak of this program.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
