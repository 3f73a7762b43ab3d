// The disk pages and their dialogs offscreen over the fake unit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstring>

#include "ActiveDeviceContext.h"
#include "CDiskDialogs.h"
#include "CDiskGroupPage.h"
#include "CDiskView.h"
#include "CPartitionPage.h"
#include "DiskBlock.h"
#include "CDiskListPage.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

// Drives the disk list, partition and disk group pages with every prompt and dialog replaced by a
// hook. Questions land in vecAsked and get bAnswer as their reply, messages land in vecTold, and a
// test that sets m_fnRunOperation collects the page's requests in vecRun, so no modal window
// blocks the run. Expected texts come from the language file that SetUp loads.
class DiskPagesWidgetTest : public ConfigFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed, so this comes before
    // everything else.
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    // A fatal failure here makes gtest skip the test body, so no page is built without its texts.
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
    NvrCommon::SetDeviceOnline(true);
    // The prompt hooks capture this fixture, which is why TearDown resets them before the object
    // goes away.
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
    // The two valid disks sit in slots 0 and 3, so list row 1 stands for slot 3 and a mix-up of
    // row and slot shows in the requests.
    for (int n : {0, 3}) {
      DiskEXStruct& stDisk = stBlocks.stDisk.DiskArray[n];
      stDisk.Valid = stDisk.Enable = 1;
      // The second mark value differs per disk, 100 for slot 0 and 103 for slot 3, and comes back
      // as dwParam3 of a request.
      stDisk.DiskMark = {1, static_cast<int32_t>(100 + n)};
      std::strcpy(stDisk.TypeName, "WD40PURZ");
      stDisk.Capacity = 953869;
    }
    // This is the largest int32_t, and it must reach the retention time chooser unchanged.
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
  // Stands in for the progress dialog: it records the request and reports success without calling
  // the device.
  page.m_fnRunOperation = [this](QWidget*, const NvrConfig::tagDiskRequest& stRequest) {
    vecRun.push_back(stRequest);
    return true;
  };
  page.LoadPage();
  ASSERT_EQ(page.m_pList->rowCount(), 2);
  // 953869 MB / 1024 = 931.51, shown with one decimal.
  EXPECT_EQ(page.m_pList->item(1, 2)->text(), QStringLiteral("931.5GB"));
  EXPECT_EQ(page.m_pList->item(0, 4)->text(), QStringLiteral("正常"));
  EXPECT_TRUE(page.m_pUnmount->isEnabled());
  EXPECT_FALSE(page.m_pInitialize->isHidden());

  // Unmount without a selection sends nothing and reloads the list.
  page.m_pUnmount->click();
  EXPECT_TRUE(vecRun.empty());
  // The single recorded read is the reload made by the click without a selection.
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
  page.m_pList->selectRow(1);
  page.m_pUnmount->click();
  ASSERT_EQ(vecRun.size(), 1u);
  EXPECT_EQ(vecRun[0].eOperation, NvrConfig::eDiskOperation::eUnmount);
  // The request carries the slot number 3, not the row number 1, together with that disk's mark
  // value 103.
  EXPECT_EQ(vecRun[0].dwParam1, 3u);
  EXPECT_EQ(vecRun[0].dwParam3, 103u);

  // Initialise asks first; Cancel ends there.
  bAnswer = false;
  page.m_pList->selectRow(0);
  page.m_pInitialize->click();
  EXPECT_EQ(vecAsked, std::vector<std::string>{"IDS_DISK_INITIALIZE_NOTIFY"});
  // The count still stands at the earlier unmount, so the refused question added no request.
  EXPECT_EQ(vecRun.size(), 1u);
  bAnswer = true;
  page.m_pList->selectRow(0);
  page.m_pInitialize->click();
  ASSERT_EQ(vecRun.size(), 2u);
  EXPECT_EQ(vecRun[1].eOperation, NvrConfig::eDiskOperation::eInitialize);

  // The retention time of the normal group: a refusal is told.
  page.m_fnChooseKeepTime = [](QWidget*, int32_t nType, int32_t nSeconds) -> std::optional<int32_t> {
    // The chooser is given the group's type and its stored time; the 172800 seconds it returns are
    // two days.
    EXPECT_EQ(nType, 0);
    EXPECT_EQ(nSeconds, 2147483647);
    return 172800;
  };
  // The queued result makes the next group call fail, which is what leads to the message checked
  // below.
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
  // The 100 passed here is the value that the result event must carry back before the dialog
  // accepts it as its own.
  NvrConfig::CDiskOperationDialog dialog(fake, kUser, NvrConfig::eDiskOperation::eFormatPartition, 0, 1, 100, "/dev/sda2");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("格式化分区"));
  EXPECT_TRUE(dialog.Tip()->text().contains(QStringLiteral("/dev/sda2")));
  dialog.open();
  // The device call does not happen inside open(), so the test polls for it while the event loop
  // runs.
  QTRY_VERIFY_WITH_TIMEOUT(!fake.CallsOf("KestoCIU_DiskGroupManage").empty(), 60000);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // Cancel while waiting does nothing.
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  fake.DeliverEvent(kUser, 32, 4, 0, 99);  // another p3
  // Both steps are needed for the negative check: the event must have been delivered and its
  // queued work run, or OK would still be disabled merely because nothing had arrived.
  ASSERT_TRUE(fake.WaitForDeliveries());
  QApplication::processEvents();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  fake.DeliverEvent(kUser, 32, 4, 0, 100);
  QTRY_VERIFY_WITH_TIMEOUT(dialog.OkButton()->isEnabled(), 60000);
  EXPECT_EQ(dialog.Tip()->text(), NvrConfig::PageText("IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP"));
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DiskPagesWidgetTest, ProgressDialogGoneBeforeItsEventAndTheSettingsDialog) {
  ASSERT_EQ(Load(Disks()), 0);
  {
    // Held by a unique_ptr so that the end of the block destroys the dialog while its result is
    // still queued.
    auto pDialog = std::make_unique<NvrConfig::CDiskOperationDialog>(fake, kUser, NvrConfig::eDiskOperation::eUnmount, 0,
                                                                     0, 100, "");
    pDialog->open();
    QTRY_VERIFY_WITH_TIMEOUT(!fake.CallsOf("KestoCIU_DiskGroupManage").empty(), 60000);
    // The result is queued for the dialog; the dialog goes before the call runs.
    fake.DeliverEvent(kUser, 32, 1, 0, 100);
    // Waits for the delivery without running the event loop, which leaves the queued call pending.
    ASSERT_TRUE(fake.WaitForDeliveries());
  }
  // Anything still queued for the destroyed dialog would run here; the single unsubscribe below
  // shows that it gave up its event subscription.
  QApplication::processEvents();
  EXPECT_EQ(fake.CallsOf("KestoCIU_UnSubscribeEvent").size(), 1u);

  NvrCommon::SetResourceLanguage(0);
  NvrConfig::CDiskGroupSetupDialog settings(2, 3600);
  EXPECT_EQ(settings.List()->currentIndex(), 0);
  EXPECT_EQ(settings.findChild<QLabel*>()->text(), QStringLiteral("冗余盘组"));
  settings.List()->setCurrentIndex(3);
  settings.accept();
  // Entry 3 stands for seven days: 7 * 86400 = 604800 seconds.
  EXPECT_EQ(settings.KeepTime(), 604800);
}

// Disk 0 of the extended block: sda1 (primary, red) and sda5 (blue), free space at the end;
// groups: normal (channels 1-4, with sda5), alarm without partitions, backup.
tagDeviceBlocks PartitionedDisks() {
  tagDeviceBlocks stBlocks(4);
  DiskEXStruct& stDisk = stBlocks.stDisk.DiskArray[0];
  stDisk.Valid = stDisk.Enable = 1;
  stDisk.DiskMark = {1, 55};
  stDisk.Capacity = 953869;
  // Each partition starts where the one before it ends, so the only gap worth showing lies between
  // 700000 and the capacity of 953869.
  stDisk.PartitionCount = 3;
  const struct { const char* pszNode; uint64_t qwStart, qwEnd; } aParts[3] = {
      {"/dev/sda1", 1, 200000}, {"/dev/sda5", 200000, 500000}, {"/dev/sda6", 500000, 700000}};
  for (int n = 0; n < 3; ++n) {
    DiskPartitionEXStruct& stPart = stDisk.PartitionInfoArray[n];
    stPart.Valid = 1;
    std::strcpy(stPart.DevNode, aParts[n].pszNode);
    stPart.Capacity = aParts[n].qwEnd - aParts[n].qwStart;
    // The table is in MB, and 2048 units of 512 bytes make one MB, so sda1 starts at 2048 and ends
    // at 409600000.
    stPart.StartCHS = aParts[n].qwStart * 2048;
    stPart.EndtCHS = aParts[n].qwEnd * 2048;
  }
  // The mask 0x0F has bits 0 to 3 set, which are channels 1 to 4; 86400 seconds is one day, and
  // the count of 1 must match the single name copied into the list below.
  stBlocks.stDisk.DiskGroupArray[0] = {1, 1, 0, 0x0F, 86400, 1, {}};
  std::strcpy(stBlocks.stDisk.DiskGroupArray[0].PartitionList[0], "/dev/sda5");
  stBlocks.stDisk.DiskGroupArray[1] = {1, 1, 1, 0x03, 86400, 0, {}};
  stBlocks.stDisk.DiskGroupArray[2] = {1, 1, 3, 0, 86400, 0, {}};
  stBlocks.stCustom.Storage.WorkMode = 1;
  return stBlocks;
}

TEST_F(DiskPagesWidgetTest, PartitionPageActions) {
  ASSERT_EQ(Load(PartitionedDisks()), 0);
  NvrConfig::CPartitionPage page;
  page.resize(700, 300);
  page.m_fnRunOperation = [this](QWidget*, const NvrConfig::tagDiskRequest& stRequest) {
    vecRun.push_back(stRequest);
    return true;
  };
  // The value is the size the chooser hands back; an empty optional plays the part of a cancelled
  // chooser.
  std::optional<uint64_t> qwChosen = 20000;
  uint64_t qwOffered = 0;
  page.m_fnChooseSize = [&](QWidget*, uint64_t qwLargest) {
    qwOffered = qwLargest;
    return qwChosen;
  };
  page.LoadPage();
  NvrConfig::CDiskViewModel& model = page.m_pView->Model();
  ASSERT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.Row(0)->strFirst, "硬盘sda");
  // Three partitions and the free space behind them make four items.
  ASSERT_EQ(model.ItemCount(0), 4);
  EXPECT_EQ(model.Row(0)->vecItems[0].strSecond, "主分区");
  // Item 0 (sda1, red) is selected: format only.
  EXPECT_TRUE(model.IsSelected(0, 0));
  EXPECT_TRUE(page.m_pFormat->isEnabled());
  EXPECT_FALSE(page.m_pDelete->isEnabled());

  ASSERT_TRUE(model.SetSelection(0, 1));  // sda5
  EXPECT_TRUE(page.m_pDelete->isEnabled());
  bAnswer = false;
  page.m_pDelete->click();
  EXPECT_EQ(vecAsked, std::vector<std::string>{"IDS_DISK_DELETE_PARTITION_TIP"});
  EXPECT_TRUE(vecRun.empty());
  bAnswer = true;
  page.m_pDelete->click();
  ASSERT_EQ(vecRun.size(), 1u);
  EXPECT_EQ(vecRun[0].eOperation, NvrConfig::eDiskOperation::eDeletePartition);
  // The partition is named by its index on the disk, 1 for sda5, along with the disk's mark value
  // 55.
  EXPECT_EQ(vecRun[0].dwParam2, 1u);
  EXPECT_EQ(vecRun[0].dwParam3, 55u);
  EXPECT_EQ(vecRun[0].strName, "/dev/sda5");
  // The reload kept the selection.
  EXPECT_TRUE(model.IsSelected(0, 1));

  ASSERT_TRUE(model.SetSelection(0, 3));  // the free space
  EXPECT_TRUE(page.m_pCreate->isEnabled());
  page.m_pCreate->click();
  // The offer is one MB less than the gap: 953869 - 700000 - 1 = 253868.
  EXPECT_EQ(qwOffered, 953869u - 700000u - 1u);
  ASSERT_EQ(vecRun.size(), 2u);
  EXPECT_EQ(vecRun[1].eOperation, NvrConfig::eDiskOperation::eCreatePartition);
  EXPECT_EQ(vecRun[1].dwParam2, 20000u);
  qwChosen.reset();
  page.m_pCreate->click();
  // With no size chosen the click sends nothing, so the count stays at two.
  EXPECT_EQ(vecRun.size(), 2u);

  // A click on the view selects through the same path.
  page.show();
  const NvrConfig::tagViewRect stCell = model.ItemRect(0, 2);
  QTest::mouseClick(page.m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((stCell.nLeft + stCell.nRight) / 2, (stCell.nTop + stCell.nBottom) / 2));
  EXPECT_TRUE(model.IsSelected(0, 2));
  // This point lies left of the cell, and a click there must leave the selection as it was.
  QTest::mouseClick(page.m_pView->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(stCell.nLeft - 150, 30));
  EXPECT_TRUE(model.IsSelected(0, 2));
  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR"))
    page.grab().save(QString::fromUtf8(pszFolder) + "/config-disk-partitions.png");

  // The size dialog refuses sizes below 10000 MB and above the free space.
  NvrConfig::CCreateSizeDialog size(15000);
  EXPECT_EQ(size.m_pSize->text(), QStringLiteral("15000"));
  size.m_pSize->setText(QStringLiteral("9999"));
  size.accept();
  // The result stays 0 because accept() returns with a message instead of closing the dialog.
  EXPECT_EQ(size.result(), 0);
  EXPECT_TRUE(size.m_pMessage->text().contains(QStringLiteral("10000")));
  size.m_pSize->setText(QStringLiteral("15001"));
  size.accept();
  EXPECT_TRUE(size.m_pMessage->text().contains(QStringLiteral("15000")));
  size.m_pSize->setText(QStringLiteral("12000"));
  size.accept();
  EXPECT_EQ(size.result(), QDialog::Accepted);
  EXPECT_EQ(size.Size(), 12000u);
}

TEST_F(DiskPagesWidgetTest, DiskGroupPageChannelsAndPartitions) {
  ASSERT_EQ(Load(PartitionedDisks()), 0);
  NvrCommon::SetResourceLanguage(0);
  NvrConfig::CDiskGroupPage page;
  page.resize(700, 300);
  page.LoadPage();
  NvrConfig::CDiskViewModel& model = page.m_pView->Model();
  ASSERT_EQ(model.RowCount(), 3);
  EXPECT_EQ(model.Row(0)->strFirst, "普通");
  // The group holds only sda5: 500000 - 200000 = 300000 MB, and 300000 / 1024 = 292.97 rounds to
  // 293.0.
  EXPECT_EQ(model.Row(0)->strSecond, "293.0GB");
  // A group without partitions still gets one placeholder item, so its row can be selected.
  EXPECT_EQ(model.Row(1)->vecItems.at(0).strFirst, "未分区");
  EXPECT_TRUE(page.m_pChannels->isEnabled());
  ASSERT_TRUE(model.SetSelection(2, 0));
  EXPECT_FALSE(page.m_pChannels->isEnabled());  // backup
  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
    page.show();
    QApplication::processEvents();
    page.grab().save(QString::fromUtf8(pszFolder) + "/config-disk-groups.png");
  }

  // Channels: the normal group records 1-4, so the alarm row edits those four.
  page.m_fnRunDialog = [this](QDialog& dialog) {
    auto& channels = static_cast<NvrConfig::CGroupChannelDialog&>(dialog);
    // Boxes count from 0, so index 4 is channel 5, which the normal group's mask 0x0F leaves out.
    EXPECT_FALSE(channels.Box(NvrConfig::CGroupChannels::eAlarm, 4)->isEnabled());
    // The alarm group's mask 0x03 covers two of the four editable channels, hence the partial
    // state; the click then ticks all four and gives 0x0F.
    EXPECT_EQ(channels.AllBox(NvrConfig::CGroupChannels::eAlarm)->checkState(), Qt::PartiallyChecked);
    channels.AllBox(NvrConfig::CGroupChannels::eAlarm)->click();
    EXPECT_TRUE(channels.Box(NvrConfig::CGroupChannels::eAlarm, 3)->isChecked());
    dialog.open();
    channels.OkButton()->setEnabled(true);
    channels.accept();
    EXPECT_FALSE(channels.OkButton()->isEnabled());
    // The event repeats the operation number 6 and the mask 0x0F that the dialog sent.
    fake.DeliverEvent(kUser, 32, 6, 0, 0x0F);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
    return dialog.result();
  };
  // The backup row is still selected and has disabled the button, and click() does nothing on a
  // disabled button.
  page.m_pChannels->setEnabled(true);
  page.m_pChannels->click();
  EXPECT_EQ(fake.CallsOf("KestoCIU_DiskGroupManage").back().vecArguments, (std::vector<int64_t>{kUser, 6, 1, 0, 0x0F}));
  // The confirmed mask has replaced the alarm group's 0x03 in the store.
  EXPECT_EQ(NvrConfig::CDiskBlock::Group(1)->BindChannelMask, 0x0F);

  // Partitions of the normal group: sda6 in; sda1 (a primary) is never offered.
  ASSERT_TRUE(model.SetSelection(0, 0));
  page.m_fnRunDialog = [this](QDialog& dialog) {
    auto& manager = static_cast<NvrConfig::CPartitionManagerDialog&>(dialog);
    EXPECT_EQ(manager.windowTitle(), QStringLiteral("分区管理 - 普通盘组"));
    EXPECT_EQ(manager.m_pAvailable->count(), 1);
    manager.m_pAvailable->setCurrentRow(0);
    // Buttons are found in child order, so this relies on ">>" being the dialog's first push
    // button.
    manager.findChildren<QPushButton*>().at(0)->click();  // ">>"
    EXPECT_EQ(manager.m_pMembers->count(), 2);
    dialog.open();
    manager.m_pOk->click();
    EXPECT_FALSE(manager.m_pOk->isEnabled());
    fake.DeliverEvent(kUser, 32, 6, 0, 0);  // another dialog's result: ignored
    fake.DeliverEvent(kUser, 32, 7, 0, 0);
    // Unlike the channel dialog, this one stays open after its result and only enables OK again,
    // so the hook closes it itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.m_pOk->isEnabled(); }, 60000));
    manager.reject();
    return dialog.result();
  };
  page.m_pPartitions->click();
  EXPECT_EQ(NvrConfig::CDiskBlock::Group(0)->PartitionCount, 2);
  EXPECT_EQ(model.ItemCount(0), 2);
  // One unsubscribe for each of the two dialogs run above.
  EXPECT_EQ(fake.CallsOf("KestoCIU_UnSubscribeEvent").size(), 2u);
}

}  // namespace
}  // namespace NvrConfigTest
