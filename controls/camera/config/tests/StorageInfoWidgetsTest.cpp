// Offscreen wiring of the information, log and storage pages: what their controls show and what
// their buttons send, over the scripted camera (blocks) and the fake unit (log, disk commands).

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ActiveDeviceContext.h"
#include "CCameraConfigDlg.h"
#include "CDiskDialogs.h"
#include "CDiskGroupPage.h"
#include "PageSupport.h"
#include "ControlUtilities.h"
#include "CDiskView.h"
#include "CFakeCamera.h"
#include "CFakeCiu.h"
#include "CStorageInfoWidgets.h"
#include "ConfigStore.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "StorageBlockFill.h"
#include "TextCheck.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
using NvrConfig::tagDiskRequest;

constexpr uint32_t kMb = kSectorsPerMb;

std::vector<uint8_t> DeviceInfo(int32_t nType) {
  std::vector<uint8_t> vecInfo(148, 0);
  Set32(vecInfo, 4, nType);
  Set32(vecInfo, 40, 0x1A2B);
  vecInfo[140] = 2;
  vecInfo[146] = 1;
  return vecInfo;
}

// Disk 0: 102,400 MB with two partitions; slot 1 empty; disk 2: 4,096 MB, one partition, mark 77.
std::vector<uint8_t> StorageBlock() {
  auto pBlock = std::make_unique<StorageCfgStruct>();
  pBlock->Valid = 1;
  const auto disk = [&](int32_t nSlot, uint32_t dwMb) -> DiskStruct& { return FillDisk(*pBlock, nSlot, dwMb, 1, "ST"); };
  const auto partition = [](DiskStruct& stDisk, int32_t k, const char* pszNode, uint32_t dwStart, uint32_t dwEnd) {
    FillPartition(stDisk, k, pszNode, dwStart, dwEnd);
  };
  DiskStruct& stDisk0 = disk(0, 102400);
  partition(stDisk0, 0, "/dev/sda1", 2048, 20973568);
  partition(stDisk0, 1, "/dev/sda2", 41945088, 62916608);
  DiskStruct& stDisk2 = disk(2, 4096);
  stDisk2.DiskMark = {1, 77};
  partition(stDisk2, 0, "/dev/mmcblk0p1", 0, 4096 * kMb);
  pBlock->DiskGroup[0] = {1, 1, 0, 1, 86400, 1, {}};
  std::strcpy(pBlock->DiskGroup[0].PartitionList[0], "/dev/sda1");
  const auto* pby = reinterpret_cast<const uint8_t*>(pBlock.get());
  return std::vector<uint8_t>(pby, pby + sizeof(StorageCfgStruct));
}

class StorageInfoWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    NCL::SetCiu(&ciu);
    blocks[eBlock::eStorage] = StorageBlock();
    blocks.ScriptInto(camera);
  }
  void TearDown() override {
    if (m_bSessionLoaded) {
      NvrCommon::SetResourceLanguage(0);
      NvrCommon::LanguageDoc::Unload();
    }
    NCL::SetCiu(nullptr);
    std::memset(&NvrConfig::CConfigStore::Instance().Mirror().m_stStorage.stWorking, 0, sizeof(StorageCfgStruct));
    NvrCommon::ResetActiveDeviceContext();
  }
  // The texts of a shipped language folder ("Config_RU") as the session's; undone at the end.
  bool LoadSession(const char* pszFolder) {
    m_bSessionLoaded = true;
    NvrCommon::LanguageDoc::Unload();
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(pszFolder));
    return NvrCommon::LanguageDoc().LoadFile(std::string(CAMERACONFIG_LANGUAGE_DIR) + "/" + pszFolder +
                                             "/ChinesePRC.xml");
  }
  bool m_bSessionLoaded = false;
  void Open(int32_t nType, int32_t nGroup) {
    tagCameraDevice stDevice = CameraOfType(nType);
    stDevice.vecDeviceInfo = DeviceInfo(nType);
    tabs.SetDevice(stDevice);
    tabs.ShowGroup(1, {});
    tabs.ShowGroup(nGroup, {});
    camera.ClearCalls();
    ciu.ClearCalls();
  }
  // The prompts of a test: questions answered as told, operations recorded.
  tagStoragePrompts Prompts() {
    tagStoragePrompts st;
    st.fnAsk = [this](const std::string& strText, const std::string&) {
      vecAsked.push_back(strText);
      return bAnswer;
    };
    st.fnRunOperation = [this](QWidget*, const tagDiskRequest& stRequest) {
      vecRequests.push_back(stRequest);
      if (fnOnOperation) fnOnOperation();
      return true;
    };
    st.fnChooseKeepTime = [this](QWidget*, int32_t nType, int32_t nSeconds) -> std::optional<int32_t> {
      vecChooser.emplace_back(nType, nSeconds);
      return oKeepTime;
    };
    st.fnChooseExportFile = [this](QWidget*, const std::string& strName) {
      strProposed = strName;
      return strExportPath;
    };
    return st;
  }
  // The camera with this storage block (both through its mirror and the unit) and the advanced
  // storage switch on, its storage group open.
  void OpenWithGroups(const std::vector<uint8_t>& vecStorage) {
    blocks[eBlock::eStorage] = vecStorage;
    Set32(blocks[eBlock::eCustom], 72, 1);
    blocks.ScriptInto(camera);
    ciu.SetConfigBlock(127, 0xFFFFFFFF, blocks[eBlock::eStorage].data(), blocks[eBlock::eStorage].size());
    Open(113, 6);
  }
  std::vector<std::vector<int64_t>> DiskCommands() const {
    std::vector<std::vector<int64_t>> vec;
    for (const auto& stCall : ciu.CallsOf("KestoCIU_DiskGroupManage")) vec.push_back(stCall.vecArguments);
    return vec;
  }
  static QString Cell(QTableWidget* pList, int nRow, int nColumn) {
    return pList->item(nRow, nColumn) != nullptr ? pList->item(nRow, nColumn)->text() : QString();
  }

  tagCameraBlocks blocks = tagCameraBlocks::Typical();
  CFakeCamera camera;
  NCL::CFakeCiu ciu;
  CRecordingView view;
  CCameraMirror mirror;
  CCameraTabModel tabs{mirror, camera, view};
  std::vector<std::string> vecAsked;
  bool bAnswer = true;
  std::vector<tagDiskRequest> vecRequests;
  std::function<void()> fnOnOperation;
  std::vector<std::pair<int32_t, int32_t>> vecChooser;
  std::optional<int32_t> oKeepTime;
  std::string strProposed, strExportPath;
};

TEST_F(StorageInfoWidgetsTest, InformationPagesByDeviceTypeAndTheStatusTimerOnlyWhileVisible) {
  Open(116, 8);
  CInfoBasePageWidget info(tabs);
  info.show();
  EXPECT_EQ(info.Edit(672)->text(), QStringLiteral("00001A2B"));
  EXPECT_EQ(info.Edit(682)->text(), QStringLiteral("Supported"));
  for (int32_t nEdit : {675, 676, 681, 682}) {
    EXPECT_FALSE(info.Edit(nEdit)->isVisible()) << nEdit;
    EXPECT_FALSE(info.Label(nEdit)->isVisible()) << nEdit;
  }
  EXPECT_TRUE(info.Edit(674)->isVisible());

  std::vector<uint8_t> vecState(712, 0);
  Set32(vecState, 0, 1);
  Set32(vecState, 8, 4096);
  camera.SetBlock(eBlock::eDeviceState, vecState);
  CDeviceStatusPageWidget status(tabs);
  EXPECT_EQ(status.m_pList->columnCount(), 5);  // no sub-stream pair on 116
  EXPECT_EQ(status.m_pTimer->interval(), 3000);
  EXPECT_TRUE(status.m_pTimer->isActive());
  status.OnTimer();  // not shown: no read
  EXPECT_EQ(camera.Reads(eBlock::eDeviceState), 0);
  status.show();
  status.OnTimer();
  EXPECT_EQ(camera.Reads(eBlock::eDeviceState), 1);
  ASSERT_EQ(status.m_pList->rowCount(), 2);
  EXPECT_EQ(Cell(status.m_pList, 0, 1), QStringLiteral("4096"));
  EXPECT_EQ(Cell(status.m_pList, 0, 2), QStringLiteral("1800"));
  status.setEnabled(false);
  status.OnTimer();
  EXPECT_EQ(camera.Reads(eBlock::eDeviceState), 1);

  Open(122, 8);
  CDeviceStatusPageWidget status122(tabs);
  ASSERT_EQ(status122.m_pList->columnCount(), 5);
  EXPECT_EQ(status122.m_pList->horizontalHeaderItem(3)->text(), QStringLiteral("Sub (kbit/s)"));
}

TEST_F(StorageInfoWidgetsTest, LogPageQueryPagingRefreshAndExport) {
  Open(113, 8);
  for (int n = 0; n < 21; ++n) {
    LogQueryEntry stEntry{};
    stEntry.m_dwMajorType = 1;
    stEntry.m_dwMinorType = 304;
    std::snprintf(stEntry.m_szUserName, sizeof stEntry.m_szUserName, "a<&%d", n);
    std::snprintf(stEntry.m_szLogTime, sizeof stEntry.m_szLogTime, "20260314%06u", 100000u + static_cast<unsigned>(n) % 60u);
    ciu.QueueLogEntry(stEntry);
  }
  CLogPageWidget page(tabs);
  page.m_prompts = Prompts();
  EXPECT_EQ(page.m_pCounter->text(), QStringLiteral("0/0"));
  EXPECT_FALSE(page.m_pNext->isEnabled());
  EXPECT_EQ(page.m_pStart->time(), QTime(0, 0, 0));
  EXPECT_EQ(page.m_pEnd->time(), QTime(23, 59, 59));
  page.m_pQuery->click();
  EXPECT_EQ(page.m_pCounter->text(), QStringLiteral("1/2"));
  EXPECT_EQ(page.m_pList->rowCount(), 20);
  EXPECT_TRUE(page.m_pNext->isEnabled());
  page.m_pNext->click();
  ASSERT_EQ(page.m_pList->rowCount(), 1);
  EXPECT_EQ(Cell(page.m_pList, 0, 0), QStringLiteral("21"));
  EXPECT_EQ(Cell(page.m_pList, 0, 1), QStringLiteral("2026-03-14 10:00:20"));

  // Equal start and end: the message, and the list stays.
  page.m_pEnd->setDateTime(page.m_pStart->dateTime());
  page.m_pQuery->click();
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_INVALIDTIMERANGE|IDS_FAILEDQUERYLOG"}));
  EXPECT_EQ(page.m_pList->rowCount(), 1);

  // The refresh empties the list; the export still writes the 21 records.
  page.Refresh();
  EXPECT_EQ(page.m_pList->rowCount(), 0);
  EXPECT_EQ(page.m_pCounter->text(), QStringLiteral("0/0"));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("camlogw-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  strExportPath = (dir / "x_log.htm").string();
  page.m_pExport->click();
  EXPECT_EQ(strProposed, "192.168.1.64_log.htm");
  ASSERT_TRUE(std::filesystem::exists(strExportPath));
  EXPECT_EQ(page.Page().Records().size(), 21u);
  strExportPath = (dir / "missing" / "x_log.htm").string();
  page.m_pExport->click();
  EXPECT_EQ(view.vecMessages.back(), "IDS_INFO_LOG_EXPORT_FAILED|IDS_PROMPT");
  std::filesystem::remove_all(dir);
}

// The log export's file chooser names its file types in the session's language.
TEST_F(StorageInfoWidgetsTest, TheLogExportsFileChooserNamesItsFileTypesInTheSessionsLanguage) {
  const struct {
    const char* pszFolder;
    QStringList listFilters;
  } kSessions[] = {
      {"Config_EN", {QStringLiteral("HTML Files (*.htm)"), QStringLiteral("All Files (*)")}},
      {"Config_RU", {QStringLiteral("Файлы HTML (*.htm)"), QStringLiteral("Все файлы (*)")}},
  };
  for (const auto& stSession : kSessions) {
    SCOPED_TRACE(stSession.pszFolder);
    ASSERT_TRUE(LoadSession(stSession.pszFolder));
    Open(113, 6);
    // The page's own prompts: the export button opens the chooser a user sees.
    CLogPageWidget page(tabs);
    // The chooser that the click opens is read and cancelled as soon as it shows.
    QStringList listShown;
    int nChoosers = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* pChooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (pChooser == nullptr) return;
      ++nChoosers;
      listShown = pChooser->nameFilters();
      pChooser->reject();
    });
    watch.start();
    page.m_pExport->click();
    watch.stop();
    EXPECT_EQ(nChoosers, 1);
    EXPECT_EQ(listShown.join(QStringLiteral(" | ")).toStdString(), stSession.listFilters.join(QStringLiteral(" | ")).toStdString());
  }
}

TEST_F(StorageInfoWidgetsTest, DiskListRowsAndUnmount) {
  Open(113, 6);
  CDiskListPageWidget page(tabs);
  page.m_prompts = Prompts();
  ASSERT_EQ(page.m_pList->rowCount(), 2);
  EXPECT_EQ(Cell(page.m_pList, 1, 0), QStringLiteral("2"));
  EXPECT_EQ(Cell(page.m_pList, 1, 1), QStringLiteral("ST2"));
  EXPECT_EQ(Cell(page.m_pList, 1, 2), QStringLiteral("4.0GB"));
  EXPECT_EQ(Cell(page.m_pList, 1, 4), QStringLiteral("Normal"));
  EXPECT_TRUE(page.m_pUnmount->isHidden());
  page.m_pList->setCurrentCell(1, 0);
  page.OnUnmountDisk();
  ASSERT_EQ(vecRequests.size(), 1u);
  EXPECT_EQ(vecRequests[0].eOperation, NvrConfig::eDiskOperation::eUnmount);
  EXPECT_EQ(vecRequests[0].dwParam1, 2u);
  EXPECT_EQ(vecRequests[0].dwParam3, 77u);
  EXPECT_EQ(camera.Reads(eBlock::eStorage), 1);  // read again after the command
}

// The sizes of the disk list and of the partition page's disks, partitions and free areas name
// their unit in the session's language, and so does the list's state of a disk whose state has
// no name of its own.
TEST_F(StorageInfoWidgetsTest, DiskPagesShowTheSizesUnitAndAnUnknownStateInTheSessionsLanguage) {
  const struct {
    const char* pszFolder;
    const char* pszDiskSize;       // the second disk's capacity in the list
    const char* pszPartitionSize;  // the first disk's first partition
    const char* pszFreeSize;       // the free area after it
    const char* pszUnknownState;   // the second disk's state, one beyond those named
  } kSessions[] = {
      {"Config_EN", "4.0GB", "sda1 10.0GB", "10.0GB", "Unknown"},
      {"Config_RU", "4.0ГБ", "sda1 10.0ГБ", "10.0ГБ", "Неизвестно"},
  };
  std::vector<uint8_t> vecStorage = StorageBlock();
  reinterpret_cast<StorageCfgStruct*>(vecStorage.data())->Disk[2].RestState = 7;
  blocks[eBlock::eStorage] = vecStorage;
  blocks.ScriptInto(camera);
  for (const auto& stSession : kSessions) {
    SCOPED_TRACE(stSession.pszFolder);
    ASSERT_TRUE(LoadSession(stSession.pszFolder));
    Open(113, 6);
    CDiskListPageWidget list(tabs);
    ASSERT_EQ(list.m_pList->rowCount(), 2);
    EXPECT_EQ(Cell(list.m_pList, 1, 2).toStdString(), stSession.pszDiskSize);
    EXPECT_EQ(Cell(list.m_pList, 1, 4).toStdString(), stSession.pszUnknownState);
    CDiskPartitionPageWidget partitions(tabs);
    partitions.SetPrompts(Prompts());
    NvrConfig::CDiskViewModel& model = partitions.m_pView->Model();
    ASSERT_EQ(model.RowCount(), 2);
    ASSERT_EQ(model.ItemCount(0), 4);
    EXPECT_EQ(model.Row(0)->vecItems[0].strFirst, stSession.pszPartitionSize);
    EXPECT_EQ(model.Row(0)->vecItems[1].strFirst, stSession.pszFreeSize);
  }
}

TEST_F(StorageInfoWidgetsTest, PartitionPageItemsButtonsAndCommands) {
  Open(113, 6);
  CDiskPartitionPageWidget page(tabs);
  page.SetPrompts(Prompts());
  NvrConfig::CDiskViewModel& model = page.m_pView->Model();
  ASSERT_EQ(model.RowCount(), 2);
  EXPECT_EQ(model.Row(0)->strFirst, "HDD 100.0GB");
  EXPECT_EQ(model.Row(1)->strSecond, "mmcblk0");
  EXPECT_EQ(model.RowData(1), 2u);
  ASSERT_EQ(model.ItemCount(0), 4);
  EXPECT_EQ(model.Row(0)->vecItems[1].strFirst, "10.0GB");
  EXPECT_EQ(model.Row(0)->vecItems[3].strFirst, "70.0GB");
  // The group page inside shows the normal group.
  EXPECT_EQ(page.m_pGroups->m_pView->Model().RowCount(), 1);

  ASSERT_TRUE(model.SetSelection(0, 1));  // a free area
  EXPECT_TRUE(page.m_pInitialise->isEnabled());
  EXPECT_FALSE(page.m_pDelete->isEnabled());
  EXPECT_FALSE(page.m_pFormat->isEnabled());
  ASSERT_TRUE(model.SetSelection(0, 2));  // the second partition
  EXPECT_TRUE(page.m_pDelete->isEnabled());
  EXPECT_TRUE(page.m_pFormat->isEnabled());

  // Delete asks first; Cancel sends nothing.
  bAnswer = false;
  page.m_pDelete->click();
  EXPECT_EQ(vecAsked, (std::vector<std::string>{"IDS_DEVICE_DISK_DELETE_TIP"}));
  EXPECT_TRUE(vecRequests.empty());
  bAnswer = true;
  // The device deletes sda2: the block read after the command has it no more.
  fnOnOperation = [this] {
    std::vector<uint8_t> vecBlock = StorageBlock();
    auto* pStorage = reinterpret_cast<StorageCfgStruct*>(vecBlock.data());
    pStorage->Disk[0].PartitionInfo[1].Valid = 0;
    camera.SetBlock(eBlock::eStorage, vecBlock);
  };
  page.m_pDelete->click();
  ASSERT_EQ(vecRequests.size(), 1u);
  EXPECT_EQ(vecRequests[0].eOperation, NvrConfig::eDiskOperation::eDeletePartition);
  EXPECT_EQ(vecRequests[0].dwParam1, 0u);
  EXPECT_EQ(vecRequests[0].dwParam2, 1u);
  EXPECT_EQ(vecRequests[0].strName, "/dev/sda2");
  ASSERT_EQ(model.ItemCount(0), 2);  // sda1, then one free area of 90 GB
  EXPECT_EQ(model.Row(0)->vecItems[1].strFirst, "90.0GB");
  int32_t nRow = -1, nItem = -1;
  model.Selection(&nRow, &nItem);
  EXPECT_EQ(nRow, 0);
  EXPECT_EQ(nItem, 1);  // the cell clamped to the row's last item
  EXPECT_EQ(Get32(mirror.Working(eBlock::eStorage), offsetof(StorageCfgStruct, Disk) + 100 + 36 + 0), 0);

  // Format on the second row acts on disk 2 with its extra value.
  fnOnOperation = nullptr;
  ASSERT_TRUE(model.SetSelection(1, 0));
  page.m_pFormat->click();
  ASSERT_EQ(vecRequests.size(), 2u);
  EXPECT_EQ(vecRequests[1].eOperation, NvrConfig::eDiskOperation::eFormatPartition);
  EXPECT_EQ(vecRequests[1].dwParam1, 2u);
  EXPECT_EQ(vecRequests[1].dwParam3, 77u);
  EXPECT_EQ(vecAsked.back(), "IDS_DEVICE_DISK_FORMAT_TIP");

  // Initialise sends operation 9 directly; a refusal is shown.
  ciu.QueueResult("KestoCIU_DiskGroupManage", 12);
  page.m_pInitialise->setEnabled(true);
  page.m_pInitialise->click();
  EXPECT_EQ(vecAsked.back(), "IDS_DEVICE_DISK_INITIALIZE_TIP");
  EXPECT_EQ(DiskCommands(), (std::vector<std::vector<int64_t>>{{7, 9, 2, 0, 77}}));
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_DEVICE_DISK_INITIALIZE_FAILED|IDS_ERROR"}));

  // Retention: the chooser starts from group 0's time; a change sends 5 and is stored.
  ciu.ClearCalls();
  oKeepTime = 86400;  // unchanged: nothing sent
  page.m_pRetention->click();
  EXPECT_TRUE(DiskCommands().empty());
  oKeepTime = 604800;
  page.m_pRetention->click();
  EXPECT_EQ(vecChooser.back(), (std::pair<int32_t, int32_t>{0, 86400}));
  EXPECT_EQ(DiskCommands(), (std::vector<std::vector<int64_t>>{{7, 5, 0, 604800, 0}}));
  EXPECT_EQ(StorageCopy().DiskGroup[0].DataKeepTime, 604800);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eStorage), offsetof(StorageCfgStruct, DiskGroup) + 16), 604800);
  // A refused retention keeps the stored value.
  ciu.QueueResult("KestoCIU_DiskGroupManage", 3);
  oKeepTime = 172800;
  page.m_pRetention->click();
  EXPECT_EQ(StorageCopy().DiskGroup[0].DataKeepTime, 604800);
  EXPECT_EQ(view.vecMessages.back(), "IDS_OPERFAILED|IDS_ERROR");
}

// Groups of the three types over one disk with partitions 5..8 (nodes by the format), and the
// advanced switch on.
std::vector<uint8_t> GroupedStorageBlock(const char* pszNodeFormat = "/dev/sda%u") {
  std::vector<uint8_t> vecBlock = StorageBlock();
  auto* pStorage = reinterpret_cast<StorageCfgStruct*>(vecBlock.data());
  DiskStruct& stDisk = pStorage->Disk[0];
  for (int32_t k = 0; k < 4; ++k) {
    DiskPartitionStruct& stPartition = stDisk.PartitionInfo[2 + k];
    stPartition = {1, {}, 1024, 0, (70000u + 1024u * static_cast<uint32_t>(k)) * kMb,
                   (71024u + 1024u * static_cast<uint32_t>(k)) * kMb};
    std::snprintf(stPartition.DevNode, sizeof stPartition.DevNode, pszNodeFormat, 5u + static_cast<unsigned>(k) % 4u);
  }
  stDisk.PartitionCount = 6;
  pStorage->DiskGroup[0] = {1, 1, 0, 0x0F, 86400, 1, {}};  // normal: channels 1..4
  std::snprintf(pStorage->DiskGroup[0].PartitionList[0], sizeof pStorage->DiskGroup[0].PartitionList[0], pszNodeFormat, 5u);
  pStorage->DiskGroup[1] = {1, 1, 1, 0x05, 86400, 0, {}};  // alarm: channels 1 and 3
  pStorage->DiskGroup[2] = {1, 1, 2, 0x00, 86400, 0, {}};  // redundant: none
  return vecBlock;
}

// Waits, events dispatched, until the condition holds (false after 10 s).
template <typename TCondition>
bool WaitFor(TCondition fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST_F(StorageInfoWidgetsTest, GroupPageChannelDialogAndPartitionManagerOnDiskEvents) {
  OpenWithGroups(GroupedStorageBlock());
  CDiskPartitionPageWidget page(tabs);
  page.SetPrompts(Prompts());
  NvrConfig::CDiskGroupPage& groups = *page.m_pGroups;
  ASSERT_EQ(groups.m_pView->Model().RowCount(), 3);

  // Channels: only boxes 1..4 of the alarm and redundant rows; the alarm row's all box in the
  // third state; its all box checks 1..4 and no fifth. Unchanged masks send nothing.
  using eRow = NvrConfig::CGroupChannels::eRow;
  std::function<void(NvrConfig::CGroupChannelDialog&)> fnChannels = [](NvrConfig::CGroupChannelDialog& dialog) {
    dialog.accept();
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(dialog.result(), kChannelsNothingSent);
  };
  groups.m_fnRunDialog = [&](QDialog& dialog) {
    if (auto* pChannels = dynamic_cast<NvrConfig::CGroupChannelDialog*>(&dialog)) fnChannels(*pChannels);
    return dialog.result();
  };
  groups.OnGroupChannels();
  EXPECT_TRUE(DiskCommands().empty());
  // A changed mask the camera refuses at once: told, and the dialog ends with 7 as well.
  ciu.QueueResult("KestoCIU_DiskGroupManage", 3);
  std::vector<std::string> vecTold;
  const NvrConfig::tagPagePrompts stPrompts = NvrConfig::PagePrompts();
  NvrConfig::PagePrompts().fnTell = [&](QWidget*, const char* pszKey) { vecTold.emplace_back(pszKey); };
  fnChannels = [&](NvrConfig::CGroupChannelDialog& dialog) {
    dialog.Box(eRow::eRedundant, 0)->click();
    dialog.accept();
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(dialog.result(), kChannelsNothingSent);
  };
  groups.OnGroupChannels();
  NvrConfig::PagePrompts() = stPrompts;
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_OPERFAILED"}));
  EXPECT_EQ(DiskCommands().size(), 1u);
  EXPECT_EQ(StorageCopy().DiskGroup[2].BindChannelMask, 0);
  ciu.ClearCalls();
  fnChannels = [&](NvrConfig::CGroupChannelDialog& dialog) {
    EXPECT_TRUE(dialog.Box(eRow::eAlarm, 3)->isEnabled());
    EXPECT_FALSE(dialog.Box(eRow::eAlarm, 4)->isEnabled());
    EXPECT_FALSE(dialog.Box(eRow::eNormal, 0)->isEnabled());
    EXPECT_EQ(dialog.AllBox(eRow::eAlarm)->checkState(), Qt::PartiallyChecked);
    dialog.AllBox(eRow::eAlarm)->click();
    EXPECT_TRUE(dialog.Box(eRow::eAlarm, 1)->isChecked());
    EXPECT_FALSE(dialog.Box(eRow::eAlarm, 4)->isChecked());
    dialog.accept();
    ASSERT_EQ(DiskCommands(), (std::vector<std::vector<int64_t>>{{7, 6, 1, 0, 0x0F}}));
    ciu.DeliverEvent(7, 32, 6, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return dialog.isHidden() && dialog.result() == QDialog::Accepted; }));
  };
  groups.OnGroupChannels();
  EXPECT_EQ(StorageCopy().DiskGroup[1].BindChannelMask, 0x0F);

  // Partition manager of the normal group: two in and one out go as 7, 7 and 8, each after
  // the previous event reported 0.
  ciu.ClearCalls();
  std::function<void(NvrConfig::CPartitionManagerDialog&)> fnManager;
  groups.m_fnRunDialog = [&](QDialog& dialog) {
    if (auto* pManager = dynamic_cast<NvrConfig::CPartitionManagerDialog*>(&dialog)) fnManager(*pManager);
    return dialog.result();
  };
  const auto sent = [&](std::size_t count) { return WaitFor([&] { return DiskCommands().size() == count; }); };
  fnManager = [&](NvrConfig::CPartitionManagerDialog& dialog) {
    ASSERT_EQ(dialog.m_pAvailable->count(), 3);  // sda6, sda7, sda8
    dialog.m_pAvailable->setCurrentRow(0);
    dialog.Manager().MoveIn(0);
    dialog.Manager().MoveIn(0);
    dialog.Manager().MoveOut(0);  // sda5 leaves
    dialog.OnOk();
    ASSERT_TRUE(sent(1));
    ciu.DeliverEvent(7, 32, 7, 0, 0);
    ASSERT_TRUE(sent(2));
    ciu.DeliverEvent(7, 32, 7, 0, 0);
    ASSERT_TRUE(sent(3));
    ciu.DeliverEvent(7, 32, 8, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return dialog.m_pOk->isEnabled(); }));
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  };
  groups.m_pView->Model().SetSelection(0, 0);
  groups.OnPartitionManager();
  const auto vecCommands = DiskCommands();
  ASSERT_EQ(vecCommands.size(), 3u);
  EXPECT_EQ(vecCommands[0], (std::vector<int64_t>{7, 7, 0, NvrConfig::PartitionNameToId("/dev/sda6"), 0}));
  EXPECT_EQ(vecCommands[1], (std::vector<int64_t>{7, 7, 0, NvrConfig::PartitionNameToId("/dev/sda7"), 0}));
  EXPECT_EQ(vecCommands[2], (std::vector<int64_t>{7, 8, 0, NvrConfig::PartitionNameToId("/dev/sda5"), 0}));

  // Exit while a command runs: the dialog ends when that command's event arrives, and sends no more.
  ciu.ClearCalls();
  fnManager = [&](NvrConfig::CPartitionManagerDialog& dialog) {
    dialog.Manager().MoveIn(0);
    dialog.Manager().MoveOut(0);
    dialog.OnOk();
    ASSERT_TRUE(sent(1));
    dialog.reject();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ciu.DeliverEvent(7, 32, 7, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(DiskCommands().size(), 1u);
  };
  groups.m_pView->Model().SetSelection(0, 0);
  groups.OnPartitionManager();

  // A wait without its event: the link lost while it runs ends it as a failure (the group read
  // again from the device), and Exit then closes the dialog; a time-out does the same.
  NvrCommon::SetDeviceOnline(true);
  ciu.ClearCalls();
  fnManager = [&](NvrConfig::CPartitionManagerDialog& dialog) {
    dialog.Manager().MoveIn(0);
    dialog.OnOk();
    ASSERT_TRUE(sent(1));
    dialog.CheckWait(std::chrono::steady_clock::now());
    EXPECT_FALSE(dialog.m_pOk->isEnabled());  // still online, within the time
    NvrCommon::SetDeviceOnline(false);
    dialog.CheckWait(std::chrono::steady_clock::now());
    EXPECT_TRUE(dialog.m_pOk->isEnabled());
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  };
  groups.m_pView->Model().SetSelection(0, 0);
  groups.OnPartitionManager();
  EXPECT_EQ(ciu.CallsOf("KestoCIU_GetConfig").size(), 1u);
  ciu.ClearCalls();
  fnChannels = [&](NvrConfig::CGroupChannelDialog& dialog) {
    dialog.Box(eRow::eRedundant, 0)->click();
    // The wait starts at the accept, not before: a second short of its time-out from here is
    // still inside it, however long the accept took.
    const auto beforeAccept = std::chrono::steady_clock::now();
    dialog.accept();
    ASSERT_EQ(DiskCommands().size(), 1u);
    dialog.CheckWait(beforeAccept + dialog.m_wait.m_timeout - std::chrono::seconds(1));
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == QDialog::Accepted);
    dialog.CheckWait(std::chrono::steady_clock::now() + dialog.m_wait.m_timeout);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  };
  groups.OnGroupChannels();
  EXPECT_EQ(StorageCopy().DiskGroup[2].BindChannelMask, 0);  // the device never accepted it

  // A failure report stops the run and the lists show the group as the device has it.
  ciu.ClearCalls();
  fnManager = [&](NvrConfig::CPartitionManagerDialog& dialog) {
    dialog.Manager().MoveIn(0);
    dialog.OnOk();
    ASSERT_TRUE(sent(1));
    ciu.DeliverEvent(7, 32, 7, 5, 0);
    EXPECT_TRUE(WaitFor([&] { return !ciu.CallsOf("KestoCIU_GetConfig").empty() && dialog.m_pOk->isEnabled(); }));
    EXPECT_EQ(dialog.m_pMembers->count(), 1);  // the device's block: sda5 alone
    dialog.reject();
  };
  groups.m_pView->Model().SetSelection(0, 0);
  groups.OnPartitionManager();
  EXPECT_EQ(DiskCommands().size(), 1u);
}

// Bare node names ("sda6", not "/dev/sda6") are packed with their first character.
TEST_F(StorageInfoWidgetsTest, PartitionManagerPacksBareNodeNamesWhole) {
  OpenWithGroups(GroupedStorageBlock("sda%u"));
  CDiskPartitionPageWidget page(tabs);
  page.SetPrompts(Prompts());
  NvrConfig::CDiskGroupPage& groups = *page.m_pGroups;
  const auto fnManager = [&](NvrConfig::CPartitionManagerDialog& dialog) {
    ASSERT_EQ(dialog.m_pAvailable->count(), 3);
    dialog.Manager().MoveIn(0);
    dialog.Manager().MoveOut(0);
    dialog.OnOk();
    ASSERT_TRUE(WaitFor([&] { return DiskCommands().size() == 1; }));
    ciu.DeliverEvent(7, 32, 7, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return DiskCommands().size() == 2; }));
    ciu.DeliverEvent(7, 32, 8, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return dialog.m_pOk->isEnabled(); }));
    dialog.reject();
  };
  groups.m_fnRunDialog = [&](QDialog& dialog) {
    if (auto* pManager = dynamic_cast<NvrConfig::CPartitionManagerDialog*>(&dialog)) fnManager(*pManager);
    return dialog.result();
  };
  groups.m_pView->Model().SetSelection(0, 0);
  groups.OnPartitionManager();
  constexpr int64_t kSda6 = 's' | 'd' << 8 | 'a' << 16 | 6 << 24, kSda5 = 's' | 'd' << 8 | 'a' << 16 | 5 << 24;
  EXPECT_EQ(DiskCommands(), (std::vector<std::vector<int64_t>>{{7, 7, 0, kSda6, 0}, {7, 8, 0, kSda5, 0}}));
}

TEST_F(StorageInfoWidgetsTest, RetentionDialogShowsTheCamerasItem) {
  struct {
    int32_t nSeconds, nItem;
  } const aCases[] = {{3600, 1}, {0x7FFFFFFF, 0}, {-1, 4}, {604800, 3}};
  for (const auto& c : aCases) EXPECT_EQ(MakeGroupSetupDialog(0, c.nSeconds)->List()->currentIndex(), c.nItem) << c.nSeconds;
  const auto pDialog = MakeGroupSetupDialog(0, 3600);
  pDialog->List()->setCurrentIndex(0);
  pDialog->accept();
  EXPECT_EQ(pDialog->KeepTime(), 0x7FFFFFFF);
}

TEST_F(StorageInfoWidgetsTest, OperationDialogWaitsForItsOwnEvent) {
  NvrCommon::SetDeviceOnline(true);
  // Unmount refused at once: the failure text and OK at once, the dialog ends with 2.
  ciu.QueueResult("KestoCIU_DiskGroupManage", 9);
  {
    NvrConfig::CDiskOperationDialog dialog(ciu, 7, NvrConfig::eDiskOperation::eUnmount, 2, 0, 77, "");
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.OkButton()->isEnabled(); }));
    EXPECT_STREQ(dialog.Run().MessageKey(), "IDS_DISK_UNMOUNT_FAILED");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  // Format of disk 2 (extra 77): events of another operation or another extra value are not its.
  ciu.ClearCalls();
  NvrConfig::CDiskOperationDialog dialog(ciu, 7, NvrConfig::eDiskOperation::eFormatPartition, 2, 0, 77, "/dev/sdc1");
  dialog.show();
  ASSERT_TRUE(WaitFor([&] { return !DiskCommands().empty(); }));
  EXPECT_EQ(DiskCommands().back(), (std::vector<int64_t>{7, 4, 2, 0, 77}));
  ciu.DeliverEvent(7, 32, 3, 0, 77);
  ciu.DeliverEvent(7, 32, 4, 0, 78);
  ASSERT_TRUE(ciu.WaitForDeliveries());
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.reject();  // nothing closes it while the device works
  EXPECT_TRUE(dialog.isVisible());
  ciu.DeliverEvent(7, 32, 4, 0, 77);
  ASSERT_TRUE(WaitFor([&] { return dialog.OkButton()->isEnabled(); }));
  EXPECT_STREQ(dialog.Run().MessageKey(), "IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP");
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  NvrCommon::SetDeviceOnline(false);
}

// Format through the partition page with its own operation dialog: the dialog waits for the
// device's report of the command and ends with it, the failure shown with its text where the
// device reports one or refuses the command; the page reads the storage block again after it.
TEST_F(StorageInfoWidgetsTest, ThePartitionPagesOperationDialogEndsWithTheDevicesReport) {
  const struct {
    const char* pszName;
    std::optional<uint32_t> oReport;  // what the device reports when the format ends
    int32_t nRefusal;                 // the command's own answer
    const char* pszShownKey;
    bool bAccepted;
  } kCases[] = {
      {"formatted", 0u, 0, "IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP", true},
      {"format failed", 5u, 0, "IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP", false},
      {"refused", 0u, 9, "IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP", false},
  };
  ASSERT_TRUE(LoadSession("Config_EN"));
  NvrCommon::SetDeviceOnline(true);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    Open(113, 6);
    CDiskPartitionPageWidget page(tabs);
    tagStoragePrompts stPrompts = Prompts();
    stPrompts.fnRunOperation = DefaultStoragePrompts().fnRunOperation;
    page.SetPrompts(stPrompts);
    ASSERT_TRUE(page.m_pView->Model().SetSelection(1, 0));  // disk 2's partition (extra value 77)
    ciu.SetDiskCommandReports(c.oReport);
    if (c.nRefusal != 0) ciu.QueueResult("KestoCIU_DiskGroupManage", c.nRefusal);
    const int32_t nReadsBefore = camera.Reads(eBlock::eStorage);
    // The dialog as the user sees it: OK once the outcome is known, then clicked.
    std::string strShownKey;
    int nResult = -1;
    bool bGuardEnded = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* pDialog = qobject_cast<NvrConfig::CDiskOperationDialog*>(QApplication::activeModalWidget());
      if (pDialog == nullptr || !pDialog->OkButton()->isEnabled()) return;
      strShownKey = pDialog->Run().MessageKey();
      // The session's text of the outcome, not its key.
      EXPECT_EQ(pDialog->Tip()->text(), NvrConfig::PageText(strShownKey.c_str()));
      EXPECT_FALSE(pDialog->Tip()->text().isEmpty());
      QObject::connect(pDialog, &QDialog::finished, [&](int n) { nResult = n; });
      pDialog->OkButton()->click();
    });
    look.start();
    // A hang guard: a dialog still waiting after a minute is ended and the case fails.
    QTimer::singleShot(60000, [&] {
      if (auto* pDialog = qobject_cast<NvrConfig::CDiskOperationDialog*>(QApplication::activeModalWidget())) {
        bGuardEnded = true;
        pDialog->QDialog::done(QDialog::Rejected);
      }
    });
    page.m_pFormat->click();
    look.stop();
    EXPECT_FALSE(bGuardEnded) << "the operation dialog never ended";
    EXPECT_EQ(strShownKey, c.pszShownKey);
    EXPECT_EQ(nResult, c.bAccepted ? QDialog::Accepted : QDialog::Rejected);
    ASSERT_FALSE(DiskCommands().empty());
    EXPECT_EQ(DiskCommands().back(), (std::vector<int64_t>{7, 4, 2, 0, 77}));
    EXPECT_GT(camera.Reads(eBlock::eStorage), nReadsBefore);
  }
  ciu.SetDiskCommandReports(std::nullopt);
  NvrCommon::SetDeviceOnline(false);
}

TEST_F(StorageInfoWidgetsTest, TheDialogShowsTheseGroupsPages) {
  tagCameraDevice stDevice = CameraOfType(113);
  stDevice.vecDeviceInfo = DeviceInfo(113);
  CCameraFrameModel::ResetForTests();
  CCameraConfigDlg dialog(camera, stDevice, nullptr, [] { return std::time_t{1773493509}; });
  dialog.SetMessageHandler([](const std::string&, const std::string&) {});
  ASSERT_NE(dialog.Button(5), nullptr);
  dialog.Button(5)->click();
  EXPECT_NE(dynamic_cast<CDiskListPageWidget*>(dialog.PageWidget(PageId::kDisk)), nullptr);
  auto* pPartitions = dynamic_cast<CDiskPartitionPageWidget*>(dialog.PageWidget(PageId::kDiskGroup));
  ASSERT_NE(pPartitions, nullptr);
  EXPECT_EQ(pPartitions->m_pView->Model().RowCount(), 2);
  dialog.Button(7)->click();
  EXPECT_NE(dynamic_cast<CInfoBasePageWidget*>(dialog.PageWidget(PageId::kInfo)), nullptr);
  EXPECT_NE(dynamic_cast<CDeviceStatusPageWidget*>(dialog.PageWidget(PageId::kDeviceStatus)), nullptr);
  EXPECT_NE(dynamic_cast<CLogPageWidget*>(dialog.PageWidget(PageId::kLog)), nullptr);
  EXPECT_EQ(dialog.TabBar()->count(), 3);
  CCameraFrameModel::ResetForTests();
}

// In the configuration dialog as it opens, the partition page draws its disks' captions and
// device names and its partitions' and free areas' texts whole in every shipped language, and its
// label area is no wider than its widest text needs (the default width where they all fit).
TEST_F(StorageInfoWidgetsTest, ThePartitionPageDrawsItsDiskRowsWholeInEveryLanguage) {
  const struct {
    const char* pszFolder;
    const char* pszCaption;  // the first disk's
  } kSessions[] = {
      {"Config", "硬盘 100.0GB"},
      {"Config_EN", "HDD 100.0GB"},
      {"Config_RU", "Жёсткий диск 100.0ГБ"},
      {"Config_TC", "硬碟 100.0GB"},
  };
  for (const auto& stSession : kSessions) {
    SCOPED_TRACE(stSession.pszFolder);
    ASSERT_TRUE(LoadSession(stSession.pszFolder));
    tagCameraDevice stDevice = CameraOfType(113);
    stDevice.vecDeviceInfo = DeviceInfo(113);
    CCameraFrameModel::ResetForTests();
    CCameraConfigDlg dialog(camera, stDevice, nullptr, [] { return std::time_t{1773493509}; });
    dialog.SetMessageHandler([](const std::string&, const std::string&) {});
    dialog.show();
    ASSERT_NE(dialog.Button(5), nullptr);
    dialog.Button(5)->click();
    auto* pPartitions = dynamic_cast<CDiskPartitionPageWidget*>(dialog.PageWidget(PageId::kDiskGroup));
    ASSERT_NE(pPartitions, nullptr);
    for (int nTab = 0; nTab < dialog.TabBar()->count() && !pPartitions->isVisible(); ++nTab)
      dialog.TabBar()->setCurrentIndex(nTab);
    ASSERT_TRUE(pPartitions->isVisible());
    QApplication::processEvents();
    const NvrConfig::CDiskViewModel& model = pPartitions->m_pView->Model();
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.Row(0)->strFirst, stSession.pszCaption);
    const QStringList listCut = WindowKitTest::CrampedTexts(*pPartitions);
    EXPECT_TRUE(listCut.isEmpty()) << dialog.width() << " x " << dialog.height() << ":\n"
                                   << listCut.join(u'\n').toStdString();
    // The room to spare of the label's texts (those drawn left of the items): the least of them is
    // the padding beside the widest one.
    int nLeastSpare = model.LabelWidth();
    for (const WindowKit::tagDrawnText& stText : pPartitions->m_pView->DrawnTexts()) {
      if (stText.rectRoom.right() < model.LabelWidth())
        nLeastSpare = std::min(nLeastSpare, stText.rectRoom.width() - QFontMetrics(stText.font).horizontalAdvance(stText.strText));
    }
    if (model.LabelWidth() > NvrConfig::CDiskViewModel::kDefaultLabelWidth) EXPECT_LE(nLeastSpare, 8);
    CCameraFrameModel::ResetForTests();
  }
}

// With the shipped skin table loaded, the partition page's disk view and the disk group page's
// view inside it show the skin's "IDB_DISK_MANAGER" pictures: 20-pixel pictures of the strip,
// its blue ground cut out.
TEST_F(StorageInfoWidgetsTest, TheDiskViewsShowTheSkinsDiskManagerPictures) {
  struct tagUnload {
    ~tagUnload() { NvrCommon::LanguageDoc::Unload(); }
  } unloadAtTheEnd;
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NvrCommon::LanguageDoc::ModuleFolder() + "/ipc/Config_EN/ChinesePRC.xml"));
  std::string strPath;
  ASSERT_TRUE(NvrCommon::LanguageDoc().GetBitmapPath("IDB_DISK_MANAGER", NvrCommon::kNvrTextModule, strPath));
  EXPECT_NE(strPath.find("diskmanager.bmp"), std::string::npos) << strPath;
  const QImage strip = QImage(QString::fromStdString(strPath)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(strip.isNull()) << strPath;
  Open(113, 6);
  CDiskPartitionPageWidget page(tabs);
  page.SetPrompts(Prompts());
  for (const NvrConfig::CDiskView* pView : {page.m_pView, page.m_pGroups->m_pView}) {
    const std::vector<QPixmap>& vecImages = pView->Images();
    ASSERT_EQ(vecImages.size(), static_cast<std::size_t>(strip.width() / 20));
    for (std::size_t i = 0; i < vecImages.size(); ++i) {
      const QImage image = vecImages[i].toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), QSize(20, 20));
      int nDrawn = 0;
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
          const QColor file = strip.pixelColor(static_cast<int>(i) * 20 + x, y);
          if (file == QColor(0, 0, 255)) {
            EXPECT_EQ(image.pixelColor(x, y).alpha(), 0) << i << " at " << x << "," << y;
          } else {
            ++nDrawn;
            EXPECT_EQ(image.pixelColor(x, y), file) << i << " at " << x << "," << y;
          }
        }
      }
      EXPECT_GT(nDrawn, 40) << "picture " << i;
    }
  }
  if (const char* pszFolder = std::getenv("CAMERACONFIG_SCREENSHOT_DIR")) {
    page.resize(760, 560);
    page.show();
    page.grab().save(QString::fromUtf8(pszFolder) + "/disk-partition-view.png");
  }
}

}  // namespace
}  // namespace CameraConfigTest
