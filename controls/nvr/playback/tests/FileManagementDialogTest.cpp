// The file management window's wiring offscreen: the target and type combo boxes switch the
// lists and groups, a device picture search fills the picture list, the check buttons; and two
// local record files of the virtual device's pictures played through the player library into
// the window's surface, the second after the first. With NVR_SCREENSHOT_DIR set (a run under
// Xvfb) the window is saved there while it plays and while it shows the device's pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "CFileManagementDialog.h"
#include "CMyCalendarWidget.h"
#include "ControlUtilities.h"
#include "CProgramFolder.h"
#include "CVideoSurface.h"
#include "DVSADevice.h"
#include "IMP4Play.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "PlayerButtonImages.h"
#include "TestRecordFile.h"
#include "TextCheck.h"

namespace {

using NvrPlayback::CFileManagementDialog;

// Waits for the condition, letting the window's queued calls run.
template <typename TCondition>
bool WaitFor(TCondition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void SaveScreenshot(QWidget& window, const char* pszName) {
  if (const char* pszFolder = std::getenv("NVR_SCREENSHOT_DIR")) {
    window.grab().save(QString::fromUtf8(pszFolder) + QLatin1Char('/') + QString::fromLatin1(pszName));
  }
}

// The entries of the window's visible drop-down lists that are wider than the list's text field,
// so that the list shows them cut once chosen: one line each.
QStringList CutListEntries(const QWidget& window) {
  QStringList listCut;
  for (const QComboBox* pList : window.findChildren<QComboBox*>()) {
    if (!pList->isVisibleTo(&window)) continue;
    QStyleOptionComboBox option;
    option.initFrom(pList);
    option.editable = pList->isEditable();
    // The style draws the text a pixel inside the field on either side.
    const int nRoom =
        pList->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, pList).width() - 2;
    for (int i = 0; i < pList->count(); ++i) {
      const int nNeeded = pList->fontMetrics().horizontalAdvance(pList->itemText(i));
      if (nNeeded > nRoom) {
        listCut << QStringLiteral("id %1 \"%2\": the field has %3 pixels, the entry needs %4")
                       .arg(pList->property("controlId").toInt())
                       .arg(pList->itemText(i))
                       .arg(nRoom)
                       .arg(nNeeded);
      }
    }
  }
  return listCut;
}

class CFileManagementDialogTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    KestoTest::QtApplication();
    NvrDownload::SetPlayer(nullptr);
    // The English texts as the control ships them (the window looks its texts up by key).
    NvrCommon::LanguageDoc().LoadFile(KestoPlatform::CProgramFolder::Path() + "/hvr/Config_EN/ChinesePRC.xml");
    NclTest::tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.0.0.9");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    // A device with one disk in use offers its pictures.
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = true;
    NCL::CConfigMirror::Instance().m_stStorageEx.stWorking.Valid = 1;
    NCL::CConfigMirror::Instance().m_stStorageEx.stWorking.DiskArray[1].Valid = 1;
    NvrPlayback::tagLocalStore store;
    store.query = [this](int32_t, int32_t nKind, const NCL::QueryTime& stBegin, const NCL::QueryTime&,
                         std::vector<NCL::PlaybackFileItem>& vecRows) {
      m_vecQueriedMonths.push_back(stBegin.nYear * 100 + stBegin.nMonth);
      for (const NCL::PlaybackFileItem& stRow : m_vecRows) {
        if ((stRow.nKind == 5) == (nKind == 5)) vecRows.push_back(stRow);
      }
      return true;
    };
    store.currentDisk = [this] { return m_folder.Path(); };
    m_pDialog = std::make_unique<CFileManagementDialog>(m_pDevice.get(), store,
                                                        [] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
  }
  void TearDown() override {
    m_pDialog.reset();
    m_pDevice.reset();
    NvrCommon::LanguageDoc::Unload();
    CNclTest::TearDown();
  }
  // Two seconds of the virtual device's small H.264 pictures behind the record file header.
  std::string WriteRecord(const std::string& strName, uint64_t qwStartMs) {
    const std::string strPath = m_folder.Sub(strName);
    EXPECT_TRUE(NvrDownloadTest::WriteTestRecord(strPath, 352, 288, 300000, qwStartMs));
    return strPath;
  }

  PlatformTest::CTempFolder m_folder;
  std::vector<NCL::PlaybackFileItem> m_vecRows;
  std::vector<int32_t> m_vecQueriedMonths;  // year * 100 + month of each query's begin
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<CFileManagementDialog> m_pDialog;
};

// In a Russian session the window's own texts are Russian: the captions of the information
// group (host, channel, time, speed) are the language file's rows of the window, and the normal
// speed, the calendar's month and weekday names and its today line are the file's texts of the
// string table, none left in English.
TEST_F(CFileManagementDialogTest, InARussianSessionTheInformationAndTheCalendarAreRussian) {
  m_pDialog.reset();
  const int32_t nLanguageBefore = NvrCommon::GetResourceLanguage();
  NvrCommon::LanguageDoc::Unload();
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(KestoPlatform::CProgramFolder::Path() + "/hvr/Config_RU/ChinesePRC.xml"));
  NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder("Config_RU"));
  NvrPlayback::tagLocalStore store;
  store.query = [](int32_t, int32_t, const NCL::QueryTime&, const NCL::QueryTime&, std::vector<NCL::PlaybackFileItem>&) {
    return true;
  };
  store.currentDisk = [this] { return m_folder.Path(); };
  CFileManagementDialog dialog(m_pDevice.get(), store, [] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
  const auto fnRussian = [](const QString& strText) {
    return std::any_of(strText.begin(), strText.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x500; }) &&
           std::none_of(strText.begin(), strText.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
  };
  std::vector<std::pair<std::string, QString>> vecShown;
  for (const int32_t nId : {7137, 7138, 7139, 7135}) {
    for (const QLabel* pLabel : dialog.findChildren<QLabel*>()) {
      if (pLabel->property("controlId").toInt() == nId) vecShown.emplace_back("label " + std::to_string(nId), pLabel->text());
    }
  }
  ASSERT_EQ(4u, vecShown.size()) << "the information group's four captions";
  vecShown.emplace_back("speed", dialog.SpeedText());
  for (int32_t nMonth = 1; nMonth <= 12; ++nMonth)
    vecShown.emplace_back("month " + std::to_string(nMonth), dialog.Calendar().MonthText(nMonth));
  for (int32_t nDay = 0; nDay < 7; ++nDay)
    vecShown.emplace_back("weekday " + std::to_string(nDay), dialog.Calendar().WeekdayText(nDay));
  vecShown.emplace_back("today", dialog.Calendar().TodayText());
  for (const auto& [strWhat, strText] : vecShown) EXPECT_TRUE(fnRussian(strText)) << strWhat << ": " << strText.toStdString();
  NvrCommon::SetResourceLanguage(nLanguageBefore);
}

// In every language the control ships (simplified and traditional Chinese, English, Russian) and
// in each of the window's three modes, no caption of a shown button or label is cut by its room or
// touches its button's frame, and no entry of a shown drop-down list is wider than its field; the lock button is judged with the texts of both lock states, as a
// viewed device picture sets them.
TEST_F(CFileManagementDialogTest, EveryCaptionIsWholeInEachLanguageAndMode) {
  m_pDialog.reset();
  // The string table's language as it was, however the test ends.
  struct CLanguageBack {
    int32_t nBefore = NvrCommon::GetResourceLanguage();
    ~CLanguageBack() { NvrCommon::SetResourceLanguage(nBefore); }
  } languageBack;
  FileQueryResult stLocked{};
  stLocked.m_dwDataSize = 51200;
  stLocked.m_dwLock = 1;
  std::memcpy(stLocked.m_szCreateTime, "20250601083015", 14);
  std::strcpy(stLocked.m_szFileName, "/mnt/sda1/pic/20250601083015.jpg");
  FileQueryResult stUnlocked = stLocked;
  stUnlocked.m_dwLock = 0;
  std::memcpy(stUnlocked.m_szCreateTime, "20250601090000", 14);
  std::strcpy(stUnlocked.m_szFileName, "/mnt/sda1/pic/20250601090000.jpg");
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  NCL::PlaybackFileItem stPicture;
  stPicture.strPath = m_folder.Sub("ch1-20250601.bmp");
  ASSERT_TRUE(picture.save(QString::fromStdString(stPicture.strPath), "BMP"));
  stPicture.nKind = 5;
  stPicture.dwSize = 9270;
  stPicture.stBegin = {2025, 6, 1, 8, 0, 0};
  stPicture.stEnd = stPicture.stBegin;
  const struct {
    const char* pszMode;
    int nTarget;
    int nType;
  } aModes[] = {{"local-records", 0, 0}, {"local-pictures", 0, 1}, {"device-pictures", 1, 0}};
  for (const char* pszFolder : {"Config", "Config_TC", "Config_EN", "Config_RU"}) {
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(KestoPlatform::CProgramFolder::Path() + "/hvr/" + pszFolder +
                                                  "/ChinesePRC.xml"));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(pszFolder));
    NvrPlayback::tagLocalStore store;
    store.query = [&stPicture](int32_t, int32_t nKind, const NCL::QueryTime&, const NCL::QueryTime&,
                               std::vector<NCL::PlaybackFileItem>& vecRows) {
      if (nKind == 5) vecRows.push_back(stPicture);
      return true;
    };
    store.currentDisk = [this] { return m_folder.Path(); };
    CFileManagementDialog dialog(m_pDevice.get(), store, [] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
    dialog.show();
    const auto faults = [&dialog] {
      QApplication::processEvents();
      return WindowKitTest::CrampedTexts(dialog) + WindowKitTest::ClippedTexts(dialog) +
             WindowKitTest::ClippedItemTexts(dialog) + CutListEntries(dialog);
    };
    for (const auto& stMode : aModes) {
      dialog.Target().setCurrentIndex(stMode.nTarget);
      dialog.Type().setCurrentIndex(stMode.nType);
      QStringList listFaults = faults();
      EXPECT_TRUE(listFaults.isEmpty()) << pszFolder << ", " << stMode.pszMode << ":\n"
                                        << listFaults.join(u'\n').toStdString();
      SaveScreenshot(dialog, ("file-management-" + std::string(pszFolder) + "-" + stMode.pszMode + ".png").c_str());
      if (stMode.nType != 1) continue;
      // A local picture shown: the speed's caption names the picture's size.
      dialog.Button(223)->click();
      ASSERT_EQ(1, dialog.RecordList().topLevelItemCount()) << pszFolder;
      emit dialog.RecordList().itemDoubleClicked(dialog.RecordList().topLevelItem(0), 0);
      ASSERT_FALSE(dialog.PictureView().isHidden()) << pszFolder;
      listFaults = faults();
      EXPECT_TRUE(listFaults.isEmpty()) << pszFolder << ", local picture shown:\n" << listFaults.join(u'\n').toStdString();
    }
    ASSERT_TRUE(dialog.Controller().IsRemote());
    m_fake.QueueFileQueryAnswer(0, stLocked);
    m_fake.QueueFileQueryAnswer(0, stUnlocked);
    m_fake.QueueFileQueryAnswer(3);
    dialog.Button(223)->click();
    ASSERT_EQ(2, dialog.PictureList().topLevelItemCount()) << pszFolder;
    for (int nRow = 0; nRow < 2; ++nRow) {
      emit dialog.PictureList().itemDoubleClicked(dialog.PictureList().topLevelItem(nRow), 0);
      const QStringList listFaults = faults();
      EXPECT_TRUE(listFaults.isEmpty()) << pszFolder << ", device picture " << nRow << " viewed ("
                                        << dialog.Button(7132)->text().toStdString() << "):\n"
                                        << listFaults.join(u'\n').toStdString();
      SaveScreenshot(dialog, ("file-management-" + std::string(pszFolder) + "-device-" + std::to_string(nRow) + ".png").c_str());
      // The fetch stopped, so that the next row's view begins one of its own.
      dialog.Button(237)->click();
    }
    dialog.Controller().StopAll();
  }
}

// Previous and next picture (7131, 7133) are picture buttons with the pictures of previous and
// next file (249, 250), in each look; their caption becomes the tip. They show with the picture
// lists.
TEST_F(CFileManagementDialogTest, PreviousAndNextPictureArePictureButtons) {
  CFileManagementDialog& dialog = *m_pDialog;
  using NvrPlayback::EGlyphLook;
  using NvrPlayback::EPlayerGlyph;
  const struct {
    int32_t nId;
    int32_t nFileButton;
    EPlayerGlyph eGlyph;
  } aCases[] = {{7131, 249, EPlayerGlyph::ePreviousFile}, {7133, 250, EPlayerGlyph::eNextFile}};
  const auto shown = [](QPushButton& button, QIcon::Mode eMode) {
    return button.icon().pixmap(button.iconSize(), eMode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  for (const auto& stCase : aCases) {
    QPushButton& button = *dialog.Button(stCase.nId);
    ASSERT_FALSE(button.icon().isNull()) << stCase.nId;
    EXPECT_TRUE(button.text().isEmpty()) << stCase.nId;
    EXPECT_FALSE(button.toolTip().isEmpty()) << stCase.nId;
    EXPECT_EQ(button.size(), QSize(NvrPlayback::kPlayerButtonWidth, NvrPlayback::kPlayerButtonHeight)) << stCase.nId;
    EXPECT_EQ(shown(button, QIcon::Normal), NvrPlayback::PlayerGlyphImage(stCase.eGlyph, EGlyphLook::eNormal)) << stCase.nId;
    EXPECT_EQ(shown(button, QIcon::Active), NvrPlayback::PlayerGlyphImage(stCase.eGlyph, EGlyphLook::eHover)) << stCase.nId;
    EXPECT_EQ(shown(button, QIcon::Disabled), NvrPlayback::PlayerGlyphImage(stCase.eGlyph, EGlyphLook::eDisabled))
        << stCase.nId;
    EXPECT_EQ(shown(button, QIcon::Normal), shown(*dialog.Button(stCase.nFileButton), QIcon::Normal)) << stCase.nId;
  }
  EXPECT_FALSE(dialog.Button(7131)->geometry().intersects(dialog.Button(7133)->geometry()));
  EXPECT_FALSE(dialog.Button(7133)->geometry().intersects(dialog.Button(7132)->geometry()));
  dialog.Type().setCurrentIndex(1);
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.Button(7131)->isVisible());
  EXPECT_TRUE(dialog.Button(7133)->isVisible());
  SaveScreenshot(dialog, "file-management-picture-buttons.png");
}

TEST_F(CFileManagementDialogTest, TheTargetSwitchesListsAndGroups) {
  CFileManagementDialog& dialog = *m_pDialog;
  ASSERT_EQ(2, dialog.Target().count());
  EXPECT_EQ(2, dialog.Type().count());
  EXPECT_FALSE(dialog.RecordList().isHidden());
  EXPECT_TRUE(dialog.PictureList().isHidden());
  EXPECT_FALSE(dialog.Button(239)->isHidden());
  EXPECT_TRUE(dialog.Button(234)->isHidden() || dialog.Button(234)->parentWidget()->isHidden());
  // Today's whole day is the range.
  EXPECT_EQ(QTime(0, 0, 0), dialog.BeginEdit().time());
  EXPECT_EQ(QTime(23, 59, 59), dialog.EndEdit().time());

  // The device's pictures: one type, the picture list, the download group, no player buttons.
  FileQueryResult stRecord{};
  stRecord.m_dwDataSize = 51200;
  stRecord.m_dwLock = 1;
  std::memcpy(stRecord.m_szCreateTime, "20250601083015", 14);
  std::strcpy(stRecord.m_szFileName, "/mnt/sda1/pic/20250601083015.jpg");
  m_fake.QueueFileQueryAnswer(0, stRecord);
  m_fake.QueueFileQueryAnswer(3);
  dialog.Target().setCurrentIndex(1);
  EXPECT_TRUE(dialog.Controller().IsRemote());
  EXPECT_EQ(1, dialog.Type().count());
  EXPECT_TRUE(dialog.RecordList().isHidden());
  EXPECT_FALSE(dialog.PictureList().isHidden());
  EXPECT_TRUE(dialog.Button(239)->isHidden());
  EXPECT_FALSE(dialog.Button(7132)->isHidden());
  dialog.Button(223)->click();
  ASSERT_EQ(1, dialog.PictureList().topLevelItemCount());
  QTreeWidgetItem* pItem = dialog.PictureList().topLevelItem(0);
  EXPECT_EQ(QStringLiteral("08:30:15"), pItem->text(1));
  EXPECT_EQ(QStringLiteral("50"), pItem->text(3));
  // Locked on the device: the lock button unlocks it.
  EXPECT_EQ(1, dialog.Controller().Results()[0].nLock);
  // The lock button shows the look of the chosen row: locked, then not locked once unlocked,
  // and its text stays beside the image.
  const auto lockLook = [&dialog] {
    QPushButton& button = *dialog.Button(7132);
    const QImage shown = button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    using NvrPlayback::EGlyphLook;
    using NvrPlayback::EPlayerGlyph;
    return shown == NvrPlayback::PlayerGlyphImage(EPlayerGlyph::eLocked, EGlyphLook::eNormal)     ? 1
           : shown == NvrPlayback::PlayerGlyphImage(EPlayerGlyph::eUnlocked, EGlyphLook::eNormal) ? 0
                                                                                                   : -1;
  };
  EXPECT_EQ(1, lockLook());
  dialog.PictureList().setCurrentItem(pItem);
  EXPECT_EQ(1, lockLook());
  dialog.Button(7132)->click();
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_FileLock").size());
  EXPECT_EQ(0, m_fake.CallsOf("KestoCIU_FileLock")[0].vecArguments[1]);
  EXPECT_EQ(0, dialog.Controller().Results()[0].nLock);
  EXPECT_EQ(0, lockLook());
  EXPECT_FALSE(dialog.Button(7132)->text().isEmpty());
  dialog.Button(7132)->click();
  EXPECT_EQ(1, dialog.Controller().Results()[0].nLock);
  EXPECT_EQ(1, lockLook()) << "locked again";
  dialog.Button(7132)->click();
  EXPECT_EQ(0, lockLook());
  dialog.Button(231)->click();
  EXPECT_EQ((std::vector<int32_t>{0}), dialog.CheckedRows());
  dialog.Button(232)->click();
  EXPECT_TRUE(dialog.CheckedRows().empty());
  dialog.show();
  SaveScreenshot(dialog, "file-management-device.png");

  // Back to local: the record list again, emptied.
  dialog.Target().setCurrentIndex(0);
  EXPECT_FALSE(dialog.Controller().IsRemote());
  EXPECT_EQ(2, dialog.Type().count());
  EXPECT_FALSE(dialog.RecordList().isHidden());
  EXPECT_EQ(0, dialog.RecordList().topLevelItemCount());
}

// The calendar marks the month it shows, not the month last searched; a local picture is shown
// with its resolution under the resolution label, and shown full screen it leaves the lists and
// controls behind it disabled until it comes back; a device picture viewed sets the lock button's
// caption to its lock state.
TEST_F(CFileManagementDialogTest, PicturesShowTheirStateAndTheCalendarMarksItsMonth) {
  CFileManagementDialog& dialog = *m_pDialog;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const std::string strPicture = m_folder.Sub("ch1-20250510.bmp");
  ASSERT_TRUE(picture.save(QString::fromStdString(strPicture), "BMP"));
  NCL::PlaybackFileItem stRow;
  stRow.strPath = strPicture;
  stRow.nKind = 5;
  stRow.dwSize = 9270;
  stRow.stBegin = {2025, 5, 10, 8, 0, 0};
  stRow.stEnd = stRow.stBegin;
  m_vecRows = {stRow};

  // A search of a day in May while the calendar shows June (today, 2025-06-01).
  dialog.BeginEdit().setDateTime(QDateTime(QDate(2025, 5, 10), QTime(0, 0, 0)));
  dialog.EndEdit().setDateTime(QDateTime(QDate(2025, 5, 10), QTime(23, 59, 59)));
  dialog.Button(223)->click();
  m_vecQueriedMonths.clear();
  dialog.Type().setCurrentIndex(1);
  ASSERT_FALSE(m_vecQueriedMonths.empty());
  EXPECT_EQ(202506, m_vecQueriedMonths.front()) << "the day marks are of the month shown";

  dialog.Button(223)->click();
  ASSERT_EQ(1, dialog.RecordList().topLevelItemCount());
  dialog.RecordList().topLevelItem(0)->setCheckState(0, Qt::Checked);
  const QString strSpeedLabel = dialog.SpeedCaption().text();
  dialog.Button(233)->click();
  EXPECT_EQ(QStringLiteral("Resolution:"), dialog.SpeedCaption().text());
  EXPECT_EQ(QStringLiteral("64 x 48"), dialog.SpeedText());

  dialog.show();
  dialog.ToggleFullScreen();
  ASSERT_TRUE(dialog.IsFullScreen());
  EXPECT_FALSE(dialog.RecordList().isEnabled());
  EXPECT_FALSE(dialog.PictureList().isEnabled());
  for (int32_t nId : {223, 231, 232, 233, 234, 7131, 7133}) EXPECT_FALSE(dialog.Button(nId)->isEnabled()) << nId;
  EXPECT_FALSE(dialog.Target().isEnabled());
  dialog.ToggleFullScreen();
  ASSERT_FALSE(dialog.IsFullScreen());
  EXPECT_TRUE(dialog.RecordList().isEnabled());
  for (int32_t nId : {223, 231, 232, 7131, 7133}) EXPECT_TRUE(dialog.Button(nId)->isEnabled()) << nId;
  EXPECT_TRUE(dialog.Target().isEnabled());

  // Back to records: the label is the speed's again when a record plays; a device picture
  // viewed names its lock state on the lock button.
  FileQueryResult stRecord{};
  stRecord.m_dwDataSize = 51200;
  stRecord.m_dwLock = 1;
  std::memcpy(stRecord.m_szCreateTime, "20250601083015", 14);
  std::strcpy(stRecord.m_szFileName, "/mnt/sda1/pic/20250601083015.jpg");
  m_fake.QueueFileQueryAnswer(0, stRecord);
  m_fake.QueueFileQueryAnswer(3);
  dialog.Target().setCurrentIndex(1);
  dialog.Button(223)->click();
  ASSERT_EQ(1, dialog.PictureList().topLevelItemCount());
  dialog.Button(7132)->setText(QString());
  emit dialog.PictureList().itemDoubleClicked(dialog.PictureList().topLevelItem(0), 0);
  EXPECT_EQ(QString::fromStdString(NvrCommon::LoadResString(7090)), dialog.Button(7132)->text());
  EXPECT_FALSE(strSpeedLabel.isEmpty());
  dialog.Controller().StopAll();
}

// The player row: fourteen image buttons of one size in one row, 29 pixels apart, each with its
// caption as tool tip.
TEST_F(CFileManagementDialogTest, ThePlayerButtonsAreImagesInOneRow) {
  constexpr int32_t kRow[] = {239, 240, 241, 244, 242, 243, 249, 250, 1100, 1101, 1102, 1103, 1104, 1106};
  const QPushButton* pFirst = m_pDialog->Button(kRow[0]);
  ASSERT_NE(nullptr, pFirst);
  for (size_t i = 0; i < std::size(kRow); ++i) {
    const QPushButton* pButton = m_pDialog->Button(kRow[i]);
    ASSERT_NE(nullptr, pButton) << kRow[i];
    EXPECT_EQ(QRect(pFirst->x() + static_cast<int32_t>(i) * 29, pFirst->y(), 24, 23), pButton->geometry()) << kRow[i];
    EXPECT_TRUE(pButton->text().isEmpty()) << kRow[i];
    EXPECT_FALSE(pButton->toolTip().isEmpty()) << kRow[i];
    EXPECT_FALSE(pButton->icon().isNull()) << kRow[i];
  }
}

TEST_F(CFileManagementDialogTest, TwoCheckedRecordsPlayOneAfterTheOther) {
  CFileManagementDialog& dialog = *m_pDialog;
  NCL::PlaybackFileItem stFirst;
  stFirst.strPath = WriteRecord("20250601-100000.mp4", 1748772000000ull);
  stFirst.dwSize = 4096;
  stFirst.stBegin = {2025, 6, 1, 10, 0, 0};
  stFirst.stEnd = {2025, 6, 1, 10, 0, 2};
  NCL::PlaybackFileItem stSecond = stFirst;
  stSecond.strPath = WriteRecord("20250601-110000.mp4", 1748775600000ull);
  stSecond.stBegin = {2025, 6, 1, 11, 0, 0};
  stSecond.stEnd = {2025, 6, 1, 11, 0, 2};
  m_vecRows = {stFirst, stSecond};
  dialog.show();
  dialog.Button(223)->click();
  ASSERT_EQ(2, dialog.RecordList().topLevelItemCount());
  EXPECT_EQ(QStringLiteral("2025-6-1 10:0:0"), dialog.RecordList().topLevelItem(0)->text(2));
  // A type change marks the month again: the day is marked in the calendar (June 2025 begins on
  // a Sunday: day 1 is cell 0).
  dialog.Type().setCurrentIndex(1);
  dialog.Type().setCurrentIndex(0);
  EXPECT_TRUE(dialog.Calendar().Model().Cells()[0].bMarked);
  dialog.Button(223)->click();
  dialog.Button(231)->click();
  dialog.Button(233)->click();
  ASSERT_TRUE(dialog.Controller().IsPlaying());
  EXPECT_EQ(0, dialog.Controller().CurrentRow());
  EXPECT_FALSE(dialog.Button(223)->isEnabled());
  Platform::CVideoSurface* pSurface = &dialog.Surface();
  ASSERT_TRUE(WaitFor([&] { return pSurface->shownFrameCount() > 5 && dialog.TimeText().contains(QLatin1Char('/')); }));
  SaveScreenshot(dialog, "file-management-playing.png");
  // Full screen and back to its place.
  dialog.ToggleFullScreen();
  EXPECT_TRUE(dialog.IsFullScreen());
  EXPECT_TRUE(pSurface->window() != &dialog);
  dialog.ToggleFullScreen();
  EXPECT_FALSE(dialog.IsFullScreen());
  EXPECT_EQ(&dialog, pSurface->window());
  // The first file ends: the second opens, and when it ends the playback closes.
  ASSERT_TRUE(WaitFor([&] { return dialog.Controller().CurrentRow() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return !dialog.Controller().IsPlaying(); }));
  EXPECT_EQ(QStringLiteral("00:00 / 00:00"), dialog.TimeText());
  EXPECT_TRUE(dialog.Button(223)->isEnabled());
}

}  // namespace
