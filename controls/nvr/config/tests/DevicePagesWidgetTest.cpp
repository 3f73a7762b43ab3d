// The device, server and information pages offscreen: filled from copy A, edits into copy A and
// out through the frame's save, and their device calls against the fake unit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QAbstractButton>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CConfigFrame.h"
#include "CDeviceSysPage.h"
#include "CInfoLogPage.h"
#include "CInfoPages.h"
#include "CMaintainPage.h"
#include "CServerPage.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "ControlUtilities.h"
#include "LanguageDoc.h"
#include "PageSupport.h"
#include "TextCheck.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

class DevicePagesWidgetTest : public ConfigFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
    NvrConfig::tagPagePrompts& stPrompts = NvrConfig::PagePrompts();
    stPrompts.fnAsk = [this](QWidget*, const char* pszKey) {
      vecAsked.emplace_back(pszKey);
      return bAnswer;
    };
    stPrompts.fnTell = [this](QWidget*, const char* pszKey) { vecTold.emplace_back(pszKey); };
    stPrompts.fnSavePath = [this](QWidget*, const QString& strName, const QString&) {
      strProposed = strName;
      return strSavePath;
    };
  }
  void TearDown() override {
    NvrConfig::ResetPagePrompts();
    NvrCommon::LanguageDoc::Unload();
    ConfigFixture::TearDown();
  }
  std::unique_ptr<NvrConfig::CConfigFrame> OpenFrame(const tagDeviceBlocks& stBlocks) {
    stBlocks.ScriptInto(fake);
    LeaveLogin(stBlocks);
    auto pFrame = std::make_unique<NvrConfig::CConfigFrame>(fake, kUser, "admin");
    pFrame->SetErrorHandler([this](const std::string& strKey) { vecErrors.push_back(strKey); });
    EXPECT_EQ(pFrame->LoadAll(), 0);
    fake.ClearCalls();
    return pFrame;
  }
  template <typename TPage>
  TPage* Page(const NvrConfig::CConfigFrame& frame, int32_t nDialog) {
    return dynamic_cast<TPage*>(frame.PageWidget(nDialog));
  }
  // The frame with the page shown (group button, tab), saved when screenshots are asked for.
  static void Shoot(NvrConfig::CConfigFrame& frame, int32_t nButton, int nTab, const char* pszName) {
    if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
      frame.SelectNavButton(nButton);
      frame.TabBar()->setCurrentIndex(nTab);
      frame.resize(900, 560);
      frame.show();
      QApplication::processEvents();
      frame.grab().save(QString::fromUtf8(pszFolder) + "/" + QString::fromUtf8(pszName));
    }
  }

  bool bAnswer = true;
  std::vector<std::string> vecAsked, vecTold, vecErrors;
  QString strProposed, strSavePath;
};

// Whether a text holds a Chinese character (the built-in texts of the pages are Chinese).
bool HasChinese(const QString& strText) {
  for (const QChar c : strText)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

// Every text a page shows: labels, buttons, group titles, list headers, combo entries.
QStringList ShownTexts(const QWidget& page) {
  QStringList listTexts;
  for (const QLabel* p : page.findChildren<QLabel*>()) listTexts << p->text();
  for (const QAbstractButton* p : page.findChildren<QAbstractButton*>()) listTexts << p->text();
  for (const QGroupBox* p : page.findChildren<QGroupBox*>()) listTexts << p->title();
  for (const QTableWidget* p : page.findChildren<QTableWidget*>())
    for (int n = 0; n < p->columnCount(); ++n)
      if (p->horizontalHeaderItem(n) != nullptr) listTexts << p->horizontalHeaderItem(n)->text();
  for (const QTreeWidget* p : page.findChildren<QTreeWidget*>())
    for (int n = 0; n < p->columnCount(); ++n) listTexts << p->headerItem()->text(n);
  for (const QComboBox* p : page.findChildren<QComboBox*>())
    for (int n = 0; n < p->count(); ++n) listTexts << p->itemText(n);
  return listTexts;
}

// An English session: every page of the frame shows the English file's texts and the English
// texts by string id, none of the built-in Chinese ones.
TEST_F(DevicePagesWidgetTest, EveryPageSpeaksEnglishInAnEnglishSession) {
  std::string strEnglish = NVRCONFIG_LANGUAGE_FILE;
  strEnglish.replace(strEnglish.rfind("/Config/"), 8, "/Config_EN/");
  NvrCommon::LanguageDoc::Unload();
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strEnglish));
  NvrCommon::SetResourceLanguage(1);
  tagDeviceBlocks stBlocks(4);
  stBlocks.stCustom.Storage.WorkMode = 1;
  auto pFrame = OpenFrame(stBlocks);
  pFrame->show();
  const int32_t anDialogs[] = {354, 360, 361, 362, 365, 369, 370, 372, 376, 377, 379, 382,
                               384, 389, 390, 391, 398, 401, 407, 412, 413, 414, 415, 6002};
  for (int32_t nDialog : anDialogs) {
    const QWidget* pPage = pFrame->PageWidget(nDialog);
    if (pPage == nullptr) continue;
    QStringList listChinese;
    for (const QString& strText : ShownTexts(*pPage))
      if (HasChinese(strText)) listChinese << strText;
    EXPECT_TRUE(listChinese.isEmpty()) << "page " << nDialog << ": " << listChinese.join(" | ").toStdString();
    if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
      QWidget* pShown = pFrame->PageWidget(nDialog);
      pShown->resize(700, 480);
      pShown->grab().save(QStringLiteral("%1/config-english-%2.png").arg(QString::fromUtf8(pszFolder)).arg(nDialog));
    }
  }
  NvrCommon::SetResourceLanguage(0);
}

TEST_F(DevicePagesWidgetTest, InformationPagesShowTheBlocks) {
  tagDeviceBlocks stBlocks(4);
  std::strcpy(stBlocks.stInfo.TypeName, "NVR-3016");
  stBlocks.stInfo.SerialNum = 0xABC;
  stBlocks.stState.ChannelState[2].VideoBitrate = 8192;
  auto pFrame = OpenFrame(stBlocks);
  auto* pBase = Page<NvrConfig::CInfoBasePage>(*pFrame, 389);
  ASSERT_NE(pBase, nullptr);
  EXPECT_EQ(pBase->Field(671)->text(), QStringLiteral("NVR-3016"));
  EXPECT_EQ(pBase->Field(672)->text(), QStringLiteral("0xABC"));
  EXPECT_EQ(pBase->Field(676)->text(), QStringLiteral("4"));
  EXPECT_FALSE(pBase->Field(680)->isVisibleTo(pBase));

  auto* pStatus = Page<NvrConfig::CInfoStatusPage>(*pFrame, 391);
  ASSERT_NE(pStatus, nullptr);
  ASSERT_EQ(pStatus->List()->rowCount(), 4);
  EXPECT_EQ(pStatus->List()->item(2, 1)->text(), QStringLiteral("8192"));
  EXPECT_EQ(pStatus->List()->item(2, 2)->text(), QStringLiteral("3600"));
  EXPECT_TRUE(pStatus->Timer()->isActive());
  EXPECT_EQ(pStatus->Timer()->interval(), 3000);
  // From here the test makes each refresh itself: the page's own timer, left running, would start
  // reads of its own whenever a loaded machine holds the test past its period, and the reads
  // counted below would then be more than the test made.
  pStatus->Timer()->stop();
  // While another page is shown, the status page asks nothing.
  pFrame->show();
  pStatus->OnTimer();
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty());
  // Shown: it asks, and shows what the device answers now.
  pFrame->SelectNavButton(11);
  pFrame->TabBar()->setCurrentIndex(2);
  ASSERT_EQ(pFrame->CurrentPage(), pStatus);
  stBlocks.stState.ChannelState[0].ChildVideoBitrate = 512;
  fake.SetConfigBlock(129, NvrConfig::kWholeBlock, stBlocks.stState);
  const QString strBefore = pStatus->List()->item(0, 3)->text();
  ASSERT_NE(strBefore, QStringLiteral("512"));
  pStatus->OnTimer();
  // The read runs on its own thread; the rows change only when its answer is taken on this one,
  // and no second read starts while it is in flight.
  EXPECT_TRUE(pStatus->Refresh().InFlight());
  EXPECT_EQ(pStatus->List()->item(0, 3)->text(), strBefore);
  pStatus->OnTimer();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pStatus->Refresh().InFlight(); }, 60000));
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
  EXPECT_EQ(pStatus->List()->item(0, 3)->text(), QStringLiteral("512"));
  EXPECT_FALSE(pStatus->StaleLine()->isVisible());
  // Failed reads keep the rows and show that they are stale; the polling goes on, and the rows
  // follow the device again once it answers.
  for (int n = 0; n < 2; ++n) {
    fake.QueueResult("KestoCIU_GetConfig", 19);
    pStatus->OnTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pStatus->Refresh().InFlight(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pStatus->StaleLine()->isVisible(); }, 60000));
    EXPECT_EQ(pStatus->List()->item(0, 3)->text(), QStringLiteral("512"));
  }
  EXPECT_EQ(pStatus->StaleLine()->text(), QString::fromStdString(NvrConfig::RawText("IDS_STR_VALUES_STALE")));
  EXPECT_FALSE(pStatus->StaleLine()->text().isEmpty());
  Shoot(*pFrame, 11, 2, "config-info-status-stale.png");
  stBlocks.stState.ChannelState[0].ChildVideoBitrate = 256;
  fake.SetConfigBlock(129, NvrConfig::kWholeBlock, stBlocks.stState);
  pStatus->OnTimer();
  EXPECT_TRUE(QTest::qWaitFor([&] { return pStatus->List()->item(0, 3)->text() == QStringLiteral("256"); }, 60000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pStatus->StaleLine()->isVisible(); }, 60000));
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 4u);
  Shoot(*pFrame, 11, 2, "config-info-status.png");

  // A page closed while its read runs waits for the read; the answer then reaches nothing.
  fake.ClearCalls();
  {
    auto pPage = std::make_unique<NvrConfig::CInfoStatusPage>();
    pPage->show();
    pPage->OnTimer();
    EXPECT_TRUE(pPage->Refresh().InFlight());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
}

TEST_F(DevicePagesWidgetTest, LogPageQueriesPagesAndExports) {
  auto pFrame = OpenFrame(tagDeviceBlocks(4));
  auto* pLog = Page<NvrConfig::CInfoLogPage>(*pFrame, 390);
  ASSERT_NE(pLog, nullptr);
  EXPECT_EQ(pLog->m_pCounter->text(), QStringLiteral("0/0"));
  EXPECT_FALSE(pLog->m_apPaging[2]->isEnabled());
  EXPECT_EQ(pLog->m_pStart->time(), QTime(0, 0, 0));
  EXPECT_EQ(pLog->m_pStop->time(), QTime(23, 59, 59));
  EXPECT_EQ(pLog->m_pType->count(), 8);

  for (uint32_t n = 0; n < 21; ++n) {
    LogQueryEntry stEntry{};
    stEntry.m_dwMajorType = 6;
    stEntry.m_dwMinorType = 505;
    stEntry.m_dwDetailInfo = n % 4;
    std::strcpy(stEntry.m_szLogTime, "20261216093000");
    fake.QueueLogEntry(stEntry);
  }
  pLog->m_pType->setCurrentIndex(6);
  pLog->m_pQuery->click();
  ASSERT_EQ(fake.CallsOf("KestoCIU_HistoryLogQueryConnect").size(), 1u);
  LogQueryPara stSent{};
  std::memcpy(&stSent, fake.CallsOf("KestoCIU_HistoryLogQueryConnect")[0].vecRecord.data(), sizeof stSent);
  EXPECT_EQ(stSent.m_dwMajorType, 6u);
  EXPECT_EQ(std::string(stSent.m_szStartTime).substr(8), "000000");
  EXPECT_EQ(std::string(stSent.m_szStopTime).substr(8), "235959");
  EXPECT_EQ(pLog->m_pList->rowCount(), 20);
  EXPECT_EQ(pLog->m_pList->item(0, 1)->text(), QStringLiteral("2026-12-16 09:30:00"));
  EXPECT_EQ(pLog->m_pList->item(1, 2)->text(), QStringLiteral("信号丢失 - 通道2"));
  EXPECT_EQ(pLog->m_pCounter->text(), QStringLiteral("1/2"));
  EXPECT_TRUE(pLog->m_apPaging[3]->isEnabled());
  pLog->m_apPaging[3]->click();
  ASSERT_EQ(pLog->m_pList->rowCount(), 1);
  EXPECT_EQ(pLog->m_pList->item(0, 0)->text(), QStringLiteral("21"));
  EXPECT_EQ(pLog->m_pCounter->text(), QStringLiteral("2/2"));
  pLog->m_apPaging[0]->click();
  EXPECT_EQ(pLog->m_pCounter->text(), QStringLiteral("1/2"));
  Shoot(*pFrame, 11, 3, "config-info-log.png");

  // Export: the proposed name is the device's address; a cancelled dialog writes nothing; a
  // chosen file gets every record; a file that cannot be written is told.
  pLog->m_pExport->click();
  EXPECT_EQ(strProposed, QStringLiteral("192.168.1.10_log.htm"));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvrlogpage-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  strSavePath = QString::fromStdString((folder / "out.htm").string());
  pLog->m_pExport->click();
  std::ifstream file(folder / "out.htm", std::ios::binary);
  const std::string strFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(strFile.find("<td>21</td>"), std::string::npos);
  EXPECT_TRUE(vecTold.empty());
  strSavePath = QString::fromStdString((folder / "no" / "out.htm").string());
  pLog->m_pExport->click();
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_OPERFAILED"});
  std::filesystem::remove_all(folder);
  // A device that reports a path for its address: the proposed name stays one file.
  strSavePath.clear();
  NetCfgStruct& stNet = NvrConfig::CConfigStore::Instance().Network().stWorking;
  std::strcpy(stNet.NetEth.IPAddress, "../../../x/p");
  pLog->m_pExport->click();
  EXPECT_EQ(strProposed, QStringLiteral("_._.._.._x_p_log.htm"));

  // A reload clears the page and its result.
  pLog->LoadPage();
  EXPECT_EQ(pLog->m_pList->rowCount(), 0);
  EXPECT_EQ(pLog->m_pCounter->text(), QStringLiteral("0/0"));
  EXPECT_TRUE(pLog->Query().Records().empty());
}

// The export's file chooser names its file kinds in the session's language: in a Russian
// session no kind reads in English, in every session the kinds keep their patterns, the log's
// own one first.
TEST_F(DevicePagesWidgetTest, LogExportNamesItsFileKindsInTheSessionsLanguage) {
  const struct {
    const char* pszFolder;
    WindowKitTest::eSessionScript script;
  } aSessions[] = {{"Config_RU", WindowKitTest::eSessionScript::eRussian},
                   {"Config_EN", WindowKitTest::eSessionScript::eEnglish},
                   {"Config", WindowKitTest::eSessionScript::eChinese}};
  // A word of Latin letters with three small ones in a row ("Files", not "HTML"), as the windows'
  // language checks read a text left in English.
  const QRegularExpression reEnglishWord(QStringLiteral("[A-Za-z]*[a-z]{3}[A-Za-z]*"));
  QString strFilter;
  NvrConfig::PagePrompts().fnSavePath = [&strFilter](QWidget*, const QString&, const QString& strGiven) {
    strFilter = strGiven;
    return QString();
  };
  for (const auto& c : aSessions) {
    SCOPED_TRACE(c.pszFolder);
    std::string strFile = NVRCONFIG_LANGUAGE_FILE;
    strFile.replace(strFile.rfind("/Config/"), 8, std::string("/") + c.pszFolder + "/");
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFile));
    auto pFrame = OpenFrame(tagDeviceBlocks(4));
    auto* pLog = Page<NvrConfig::CInfoLogPage>(*pFrame, 390);
    ASSERT_NE(pLog, nullptr);
    strFilter.clear();
    pLog->m_pExport->click();
    const QStringList listKinds = strFilter.split(QStringLiteral(";;"));
    ASSERT_EQ(listKinds.size(), 2) << strFilter.toStdString();
    EXPECT_TRUE(listKinds[0].endsWith(QStringLiteral(" (*.htm)"))) << listKinds[0].toStdString();
    EXPECT_TRUE(listKinds[1].endsWith(QStringLiteral(" (*)"))) << listKinds[1].toStdString();
    for (const QString& strKind : listKinds) {
      // The name before its pattern.
      const QString strName = strKind.left(strKind.lastIndexOf(QStringLiteral(" (")));
      EXPECT_FALSE(strName.trimmed().isEmpty()) << strKind.toStdString();
      EXPECT_FALSE(WindowKitTest::IsForeignText(c.script, strName)) << strKind.toStdString();
      if (c.script != WindowKitTest::eSessionScript::eEnglish)
        EXPECT_FALSE(reEnglishWord.match(strName).hasMatch()) << strKind.toStdString() << " is in English";
    }
  }
}

TEST_F(DevicePagesWidgetTest, ServerPageEditsGoOutWithTheSave) {
  tagDeviceBlocks stBlocks(4, 148);
  stBlocks.stCustom.CMS.WorkMode = 1;
  stBlocks.stCustom.AMS.WorkMode = 1;
  stBlocks.stNetManager.NetEML_1.Valid = 1;
  stBlocks.stNetManager.NetNMS.ManageHostPort = 7660;
  auto pFrame = OpenFrame(stBlocks);
  auto* pServer = Page<NvrConfig::CServerPage>(*pFrame, 382);
  ASSERT_NE(pServer, nullptr);
  EXPECT_EQ(pServer->m_pCentre->text(), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(pServer->m_pCentrePort->text(), QStringLiteral("7660"));
  EXPECT_TRUE(pServer->m_pCentre->isEnabled());
  // The e-mail switch is off: its fields and both buttons are disabled.
  EXPECT_FALSE(pServer->m_pSmtp->isEnabled());
  EXPECT_FALSE(pServer->m_pTest->isEnabled());
  EXPECT_FALSE(pServer->m_pAdvanced->isEnabled());
  EXPECT_TRUE(pServer->m_pNtpGroup->isVisibleTo(pServer));

  pServer->m_pCentre->clear();
  QTest::keyClicks(pServer->m_pCentre, "cms.example.com");
  pServer->m_pAlarmPort->clear();
  QTest::keyClicks(pServer->m_pAlarmPort, "70000");
  EXPECT_EQ(pServer->m_pAlarmPort->text(), QStringLiteral("65535"));
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_TRUE(vecErrors.empty());
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{104});
  const NetManagerStruct stSent = SentBlock<NetManagerStruct>(104);
  EXPECT_STREQ(stSent.NetNMS.ManageHostAddress, "cms.example.com");
  EXPECT_EQ(stSent.Ferrow.AlarmHostPort, 65535);
  EXPECT_EQ(stSent.NetCMSForProtocol.Valid, 1u);

  // The advanced dialog: Cancel keeps the block, OK takes port, authentication and secure link.
  CConfigStore::Instance().m_stCustom.stWorking.Email.WorkMode = 1;
  pServer->LoadPage();
  EXPECT_TRUE(pServer->m_pAdvanced->isEnabled());
  pServer->m_fnRunAdvanced = [](NvrConfig::CEmailAdvanceDialog& dialog) {
    QTest::keyClicks(dialog.m_pPort, "9");
    dialog.reject();
  };
  pServer->m_pAdvanced->click();
  EXPECT_EQ(CConfigStore::Instance().m_stNetManager.stWorking.NetEML_1.SmtpPort, 0);
  pServer->m_fnRunAdvanced = [](NvrConfig::CEmailAdvanceDialog& dialog) {
    dialog.m_pPort->setText(QStringLiteral("465"));
    dialog.m_pAuth->setCurrentIndex(2);
    dialog.m_pTls->setCurrentIndex(1);
    dialog.accept();
  };
  pServer->m_pAdvanced->click();
  const NetEML1Struct& stMail = CConfigStore::Instance().m_stNetManager.stWorking.NetEML_1;
  EXPECT_EQ(stMail.SmtpPort, 465);
  EXPECT_EQ(stMail.SmtpAuth, 2);
  EXPECT_EQ(stMail.SmtpTLS, 1);

  fake.QueueResult("KestoCIU_DeviceControl", 20);
  pServer->m_pTest->click();
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_OPERFAILED"});
  Shoot(*pFrame, 3, 2, "config-server.png");
}

TEST_F(DevicePagesWidgetTest, MaintenancePageShowsTheRowsOfItsMode) {
  tagDeviceBlocks stBlocks(4);
  stBlocks.stCustom.Maintenacce.WorkMode = 1;  // the page exists only then
  stBlocks.stMaintenance.MaintenanceCommon.Enable = 1;
  stBlocks.stMaintenance.MaintenanceCommon.Mode = 1;
  stBlocks.stMaintenance.MaintenanceCommon.WeekDayMask = 0x200 | (1 << 1);
  stBlocks.stMaintenance.MaintenanceCommon.Time = {2026, 12, 20, 3, 15, 0};
  auto pFrame = OpenFrame(stBlocks);
  auto* pMaintain = Page<NvrConfig::CMaintainPage>(*pFrame, 379);
  ASSERT_NE(pMaintain, nullptr);
  pMaintain->m_fnNow = [] { return NvrConfig::tagLocalTime{2026, 12, 16, 10, 30, 0}; };
  pMaintain->LoadPage();
  EXPECT_EQ(pMaintain->m_pMode->currentIndex(), NvrConfig::kMaintainWeekly);
  EXPECT_TRUE(pMaintain->m_apDays[1]->isChecked());
  EXPECT_TRUE(pMaintain->m_apDays[1]->isVisibleTo(pMaintain));
  EXPECT_EQ(pMaintain->m_pNext->text(), QStringLiteral("2026-12-21   03:15"));
  pMaintain->m_apDays[4]->click();
  MaintenanceStruct& stWorking = CConfigStore::Instance().m_stMaintenance.stWorking;
  EXPECT_EQ(stWorking.MaintenanceCommon.WeekDayMask, 0x200 | (1 << 1) | (1 << 4));
  EXPECT_EQ(pMaintain->m_pNext->text(), QStringLiteral("2026-12-17   03:15"));

  pMaintain->m_pMode->setCurrentIndex(NvrConfig::kMaintainDaily);
  pMaintain->UpdateMode();
  EXPECT_FALSE(pMaintain->m_apDays[1]->isVisibleTo(pMaintain));
  EXPECT_EQ(pMaintain->m_pTime->displayFormat(), QStringLiteral("HH:mm"));
  EXPECT_EQ(stWorking.MaintenanceCommon.Mode, 0);
  pMaintain->m_pTime->setTime(QTime(11, 45));
  EXPECT_EQ(stWorking.MaintenanceCommon.Time.Hour, 11);
  EXPECT_EQ(pMaintain->m_pNext->text(), QStringLiteral("2026-12-16   11:45"));

  pMaintain->m_pMode->setCurrentIndex(NvrConfig::kMaintainOff);
  pMaintain->UpdateMode();
  EXPECT_FALSE(pMaintain->m_pTime->isVisibleTo(pMaintain));
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{132});
  const MaintenanceStruct stSent = SentBlock<MaintenanceStruct>(132);
  EXPECT_EQ(stSent.MaintenanceCommon.Enable, 0);
  EXPECT_EQ(stSent.MaintenanceCommon.Mode, 0);
  EXPECT_EQ(stSent.MaintenanceCommon.Time.Minute, 45);
  pMaintain->m_pMode->setCurrentIndex(NvrConfig::kMaintainWeekly);
  pMaintain->UpdateMode();
  Shoot(*pFrame, 9, 1, "config-maintain.png");
}

TEST_F(DevicePagesWidgetTest, RestoreDefaultsAsksAndTellsTheOutcome) {
  auto pFrame = OpenFrame(tagDeviceBlocks(4));
  auto* pSystem = Page<NvrConfig::CDeviceSysPage>(*pFrame, 384);
  ASSERT_NE(pSystem, nullptr);
  EXPECT_FALSE(pSystem->m_pPtzProtocol->isVisibleTo(pSystem));
  bAnswer = false;
  pSystem->m_pRestore->click();
  EXPECT_EQ(vecAsked, std::vector<std::string>{"IDS_DEVICE_SYS_TIP1"});
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DeviceControl").empty());
  bAnswer = true;
  pSystem->m_pRestore->click();
  ASSERT_EQ(fake.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DeviceControl")[0].vecArguments, (std::vector<int64_t>{kUser, 4}));
  fake.QueueResult("KestoCIU_DeviceControl", 20);
  pSystem->m_pRestore->click();
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_TIP3", "IDS_OPERFAILED"}));
  Shoot(*pFrame, 9, 0, "config-device-system.png");
}

}  // namespace
}  // namespace NvrConfigTest
