// The disk pages and their dialogs offscreen over the fake unit.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstring>

#include "ActiveDeviceContext.h"
#include "CDiskDialogs.h"
#include "CDiskListPage.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

class DiskPagesWidgetTest : public ConfigFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
    NvrCommon::SetDeviceOnline(true);
    NvrConfig::PagePrompts().fnAsk = [this](QWidget*, const char* pszKey) {
      vecAsked.emplace_back(pszKey);
      return bAnswer;
    };
    NvrConfig::PagePrompts().fnTell = [this](QWidget*, const char* pszKey) { vecTold.emplace_back(pszKey); };
  }
  void TearDown() override {
    NvrConfig::ResetPagePrompts();
    NvrCommon::LanguageDoc::Unload();
    ConfigFixture::TearDown();
  }
  tagDeviceBlocks Disks() {
    tagDeviceBlocks stBlocks(4);
    for (int n : {0, 3}) {
      DiskEXStruct& stDisk = stBlocks.stDisk.DiskArray[n];
      stDisk.Valid = stDisk.Enable = 1;
      stDisk.DiskMark = {1, static_cast<int32_t>(100 + n)};
      std::strcpy(stDisk.TypeName, "WD40PURZ");
      stDisk.Capacity = 953869;
    }
    stBlocks.stDisk.DiskGroupArray[0].DataKeepTime = 2147483647;
    return stBlocks;
  }
  bool bAnswer = true;
  std::vector<std::string> vecAsked, vecTold;
  std::vector<NvrConfig::tagDiskRequest> vecRun;
};

TEST_F(DiskPagesWidgetTest, DiskListActions) {
  tagDeviceBlocks stBlocks = Disks();
  ASSERT_EQ(Load(stBlocks), 0);
  NvrConfig::CDiskListPage page;
  page.m_fnRunOperation = [this](QWidget*, const NvrConfig::tagDiskRequest& stRequest) {
    vecRun.push_back(stRequest);
    return true;
  };
  page.LoadPage();
  ASSERT_EQ(page.m_pList->rowCount(), 2);
  EXPECT_EQ(page.m_pList->item(1, 2)->text(), QStringLiteral("931.5GB"));
  EXPECT_EQ(page.m_pList->item(0, 4)->text(), QStringLiteral("正常"));
  EXPECT_TRUE(page.m_pUnmount->isEnabled());
  EXPECT_FALSE(page.m_pInitialize->isHidden());

  // Unmount without a selection sends nothing and reloads the list.
  page.m_pUnmount->click();
  EXPECT_TRUE(vecRun.empty());
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
  page.m_pList->selectRow(1);
  page.m_pUnmount->click();
  ASSERT_EQ(vecRun.size(), 1u);
  EXPECT_EQ(vecRun[0].eOperation, NvrConfig::eDiskOperation::eUnmount);
  EXPECT_EQ(vecRun[0].dwParam1, 3u);
  EXPECT_EQ(vecRun[0].dwParam3, 103u);

  // Initialise asks first; Cancel ends there.
  bAnswer = false;
  page.m_pList->selectRow(0);
  page.m_pInitialize->click();
  EXPECT_EQ(vecAsked, std::vector<std::string>{"IDS_DISK_INITIALIZE_NOTIFY"});
  EXPECT_EQ(vecRun.size(), 1u);
  bAnswer = true;
  page.m_pList->selectRow(0);
  page.m_pInitialize->click();
  ASSERT_EQ(vecRun.size(), 2u);
  EXPECT_EQ(vecRun[1].eOperation, NvrConfig::eDiskOperation::eInitialize);

  // The retention time of the normal group: a refusal is told.
  page.m_fnChooseKeepTime = [](QWidget*, int32_t nType, int32_t nSeconds) -> std::optional<int32_t> {
    EXPECT_EQ(nType, 0);
    EXPECT_EQ(nSeconds, 2147483647);
    return 172800;
  };
  fake.QueueResult("KestoCIU_DiskGroupManage", 20);
  page.m_pKeepTime->click();
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_OPERFAILED"});

  // Advanced storage management: only refresh and unmount.
  NvrConfig::CConfigStore::Instance().m_stCustom.stWorking.Storage.WorkMode = 1;
  page.LoadPage();
  EXPECT_TRUE(page.m_pInitialize->isHidden());
  EXPECT_TRUE(page.m_pKeepTime->isHidden());
}

TEST_F(DiskPagesWidgetTest, ProgressDialogWaitsForItsEvent) {
  ASSERT_EQ(Load(Disks()), 0);
  NvrConfig::CDiskOperationDialog dialog(fake, kUser, NvrConfig::eDiskOperation::eFormatPartition, 0, 1, 100, "/dev/sda2");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("格式化分区"));
  EXPECT_TRUE(dialog.Tip()->text().contains(QStringLiteral("/dev/sda2")));
  dialog.open();
  QTRY_VERIFY_WITH_TIMEOUT(!fake.CallsOf("KestoCIU_DiskGroupManage").empty(), 10000);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // Cancel while waiting does nothing.
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  fake.DeliverEvent(kUser, 32, 4, 0, 99);  // another p3
  ASSERT_TRUE(fake.WaitForDeliveries());
  QApplication::processEvents();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  fake.DeliverEvent(kUser, 32, 4, 0, 100);
  QTRY_VERIFY_WITH_TIMEOUT(dialog.OkButton()->isEnabled(), 10000);
  EXPECT_EQ(dialog.Tip()->text(), NvrConfig::PageText("IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP"));
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DiskPagesWidgetTest, ProgressDialogGoneBeforeItsEventAndTheSettingsDialog) {
  ASSERT_EQ(Load(Disks()), 0);
  {
    auto pDialog = std::make_unique<NvrConfig::CDiskOperationDialog>(fake, kUser, NvrConfig::eDiskOperation::eUnmount, 0,
                                                                     0, 100, "");
    pDialog->open();
    QTRY_VERIFY_WITH_TIMEOUT(!fake.CallsOf("KestoCIU_DiskGroupManage").empty(), 10000);
    // The result is queued for the dialog; the dialog goes before the call runs.
    fake.DeliverEvent(kUser, 32, 1, 0, 100);
    ASSERT_TRUE(fake.WaitForDeliveries());
  }
  QApplication::processEvents();
  EXPECT_EQ(fake.CallsOf("KestoCIU_UnSubscribeEvent").size(), 1u);

  NvrCommon::SetResourceLanguage(0);
  NvrConfig::CDiskGroupSetupDialog settings(2, 3600);
  EXPECT_EQ(settings.List()->currentIndex(), 0);
  EXPECT_EQ(settings.findChild<QLabel*>()->text(), QStringLiteral("冗余盘组"));
  settings.List()->setCurrentIndex(3);
  settings.accept();
  EXPECT_EQ(settings.KeepTime(), 604800);
}

}  // namespace
}  // namespace NvrConfigTest
