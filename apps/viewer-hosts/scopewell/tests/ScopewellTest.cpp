// Scopewell: the device list with its checks and numbering, NetworkDeviceInfo.xml as laid out
// (xmllint-clean, passwords sealed, a clear one rewritten sealed), the folders check, the bar's
// places, the tree's channel counts and start calls; the second start's wake-up datagram; and the
// main window offscreen playing a saved 4-channel camera in four panes.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>

#include <filesystem>
#include <fstream>

#include "CInstanceLock.h"
#include "CScopewellDlg.h"
#include "CSecretBox.h"
#include "ControlTestKit.h"
#include "KestoQtTestApp.h"
#include "KestoTestEnvironment.h"

namespace {

using namespace Scopewell;
using ControlTest::CTempFolder;

std::string ReadText(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

TEST(DeviceList, ChecksInOrderAndRowNumbersFollowDeletes) {
  const struct {
    tagDeviceRow stRow;
    const char* pszMessage;
  } kCases[] = {{{"", "", "1", "", ""}, "IDS_TIP_CLOULDID_NOT_EMPTY"},
                {{"id", "", "1", "", ""}, "IDS_TIP_DEVICE_NAME_NOT_EMPTY"},
                {{"id", "name", "1", "", ""}, "IDS_TIP_DEVICE_USER_NOT_EMPTY"},
                {{"id", "name", "8", "admin", ""}, ""}};
  CScopewellDeviceList list;
  for (const auto& c : kCases) EXPECT_EQ(list.Add(c.stRow), c.pszMessage) << c.stRow.strCloudId << "/" << c.stRow.strName;
  ASSERT_EQ(list.Rows().size(), 1u) << "refused rows are not added";
  for (const char* pszId : {"b", "c", "d"}) list.Add({pszId, "n", "4", "u", "p"});
  list.Add({"d", "twin", "4", "u", "p"});
  EXPECT_EQ(list.Rows().size(), 5u) << "a cloud id twice is kept twice";
  list.Remove(1);
  EXPECT_EQ(list.Rows()[1].strCloudId, "c");
  EXPECT_EQ(CScopewellDeviceList::RowNumber(1), "2");
  EXPECT_EQ(list.Modify(7, {"x", "y", "1", "z", ""}), "") << "no selection: nothing happens";
  EXPECT_EQ(list.Modify(0, {"x", "", "1", "z", ""}), "IDS_TIP_DEVICE_NAME_NOT_EMPTY");
  EXPECT_EQ(list.Rows()[0].strCloudId, "id");
  EXPECT_EQ(list.Modify(0, {"x", "y", "16", "z", "pw"}), "");
  EXPECT_EQ(list.Rows()[0], (tagDeviceRow{"x", "y", "16", "z", "pw"}));
}

class DeviceFile : public ::testing::Test {
 protected:
  CTempFolder m_folder;
  KestoPlatform::CSecretBox m_secrets{m_folder.Path() + "/key/secret.key"};
  std::string Path() const { return m_folder.Path() + "/NetworkDeviceInfo.xml"; }
};

TEST_F(DeviceFile, SavedAsLaidOutWithSealedPasswords) {
  KESTO_NEEDS(ControlTest::HaveProgram("xmllint"), "xmllint (package libxml2-utils)");
  std::vector<tagDeviceRow> vecRows = {{"CLOUD-1", "Gate", "8", "admin", ""}, {"CLOUD-2", "Yard & <back>", "4", "op", "s3cret\""}};
  ASSERT_TRUE(CScopewellDeviceList::Write(Path(), vecRows, m_secrets));
  std::string strText = ReadText(Path());
  EXPECT_EQ(strText.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>", 0), 0u) << strText;
  EXPECT_EQ(strText.find("s3cret"), std::string::npos) << "no password in clear";
  EXPECT_NE(strText.find("<Device clouldId=\"CLOUD-1\" deviceName=\"Gate\" userName=\"admin\" password=\""), std::string::npos)
      << strText;
  int iExit = 0;
  ControlTest::RunCommand("xmllint --noout '" + Path() + "' 2>&1", &iExit);
  EXPECT_EQ(iExit, 0);
  std::vector<tagDeviceRow> vecRead = CScopewellDeviceList::Read(Path(), m_secrets);
  EXPECT_EQ(vecRead, vecRows);
  // Each password, the empty one too, is stored sealed.
  std::size_t position = 0;
  int iSealed = 0;
  while ((position = strText.find("password=\"", position)) != std::string::npos) {
    position += 10;
    std::string strStored = strText.substr(position, strText.find('"', position) - position);
    EXPECT_TRUE(KestoPlatform::CSecretBox::IsSealed(strStored)) << strStored;
    ++iSealed;
  }
  EXPECT_EQ(iSealed, 2);
}

TEST_F(DeviceFile, AClearPasswordIsReadAsTypedAndSealedAtTheNextSave) {
  std::ofstream(Path()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>\r\n"
                           "\t<Device clouldId=\"C1\" deviceName=\"Old\" userName=\"u\" password=\"typed\" channelnum=\"4\" />\r\n"
                           "\t<Device clouldId=\"C2\" deviceName=\"NoChannels\" userName=\"u\" password=\"\" />\r\n"
                           "</DeviceInfo>\r\n";
  CScopewellDeviceList list;
  list.Load(Path(), m_secrets);
  ASSERT_EQ(list.Rows().size(), 2u);
  EXPECT_EQ(list.Rows()[0].strPassword, "typed");
  EXPECT_EQ(list.Rows()[1].strChannels, "") << "a missing channelnum reads empty";
  ASSERT_TRUE(list.Save(Path(), m_secrets));
  EXPECT_EQ(ReadText(Path()).find("\"typed\""), std::string::npos);
  EXPECT_EQ(CScopewellDeviceList::Read(Path(), m_secrets)[0].strPassword, "typed");
  EXPECT_TRUE(CScopewellDeviceList::Read(m_folder.Path() + "/missing.xml", m_secrets).empty());
  EXPECT_FALSE(CScopewellDeviceList::Write(m_folder.Path() + "/no/such/folder/x.xml", list.Rows(), m_secrets));
}

TEST(ScopewellShell, FoldersCheckAndPageChoice) {
  EXPECT_EQ(MissingPathFlags("", ""), 3);
  EXPECT_EQ(MissingPathFlags("", "/r"), 1);
  EXPECT_EQ(MissingPathFlags("/s", ""), 2);
  EXPECT_EQ(MissingPathFlags("/s", "/r"), 0);
  const struct {
    ePage eRequested;
    int32_t iFlags;
    ePage eShown;
    const char* pszMessage;
  } kCases[] = {{kPageLiveView, 0, kPageLiveView, ""},
                {kPageDevices, 0, kPageDevices, ""},
                {kPageLiveView, 3, kPageFolders, ""},
                {kPageDevices, 1, kPageFolders, "IDS_TIP_SNAP_PATH_NOT_SET"},
                {kPageLiveView, 2, kPageFolders, "IDS_TIP_RECORD_PATH_NOT_SET"}};
  for (const auto& c : kCases) {
    tagPageChoice choice = ChoosePage(c.eRequested, c.iFlags);
    EXPECT_EQ(choice.ePageShown, c.eShown) << c.iFlags;
    EXPECT_EQ(choice.strMessageId, c.pszMessage) << c.iFlags;
  }
  EXPECT_EQ(BarButtons(1.5f), (std::vector<tagBarButton>{{60, 15, 123, 34}, {225, 15, 123, 34}, {390, 15, 123, 34},
                                                          {555, 15, 123, 34}}));
  EXPECT_EQ(BarButtons(1.0f)[3], (tagBarButton{370, 20, 82, 23}));
}

TEST(ScopewellShell, TreeChannelsAndStartCalls) {
  const struct {
    const char* pszText;
    int32_t iCount;
  } kCounts[] = {{"4", 4}, {"8abc", 8}, {"abc", 0}, {"", 0}, {"32", 32}, {"0", 0}, {"99999999999", 0}};
  for (const auto& c : kCounts) EXPECT_EQ(ChannelCount(c.pszText), c.iCount) << c.pszText;
  tagDeviceRow device{"CLOUD-9", "Gate", "4", "admin", "pw"};
  std::vector<tagStartCall> vecAll = StartCalls(device, 0, "10.0.0.1");
  ASSERT_EQ(vecAll.size(), 4u);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(vecAll[std::size_t(i)], (tagStartCall{"CLOUD-9", i + 1, "admin", "pw", "10.0.0.1", 28622, "Gate", "2"}));
  EXPECT_EQ(StartCalls(device, 3, "10.0.0.1"),
            (std::vector<tagStartCall>{{"CLOUD-9", 3, "admin", "pw", "10.0.0.1", 28622, "Gate", "0"}}));
  EXPECT_TRUE(StartCalls({"C", "N", "", "u", ""}, 0, "x").empty()) << "no channel count: nothing starts";
}

TEST(ScopewellProgram, ASecondStartSendsOneWakeUpAndEndsWithZero) {
  KestoPlatform::CInstanceLock lock;
  ASSERT_EQ(lock.TryAcquire(KestoPlatform::CInstanceLock::DefaultPath("Scopewell")),
            KestoPlatform::CInstanceLock::eResult::eAcquired)
      << "another Scopewell runs";
  int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(hSocket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kScopewellWakeUpPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  KESTO_NEEDS(bind(hSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0, "UDP port 3799 free");
  int iExit = -1;
  ControlTest::RunCommand("QT_QPA_PLATFORM=offscreen '" + ProgramFolder() + "/Scopewell'", &iExit);
  EXPECT_EQ(iExit, 0);
  char acBuffer[16];
  timeval timeout{5, 0};
  setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  ssize_t received = recv(hSocket, acBuffer, sizeof(acBuffer), 0);
  ASSERT_EQ(received, 1);
  EXPECT_EQ(acBuffer[0], '1');
  timeval none{0, 200'000};
  setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof(none));
  EXPECT_LT(recv(hSocket, acBuffer, sizeof(acBuffer), 0), 0) << "exactly one datagram";
  close(hSocket);
}

class ScopewellWindow : public ControlTest::CCameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    m_settings.byChannels = 4;
    CCameraFixture::SetUp();
    setenv("KESTO_DATA_ROOT", m_folder.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str(), 1);
    std::filesystem::create_directories(m_folder.Path() + "/NetworkConfig");
  }
  void TearDown() override {
    unsetenv("KESTO_DATA_ROOT");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    CCameraFixture::TearDown();
  }
};

TEST_F(ScopewellWindow, PlaysASavedFourChannelDeviceInFourPanes) {
  StartDevice();
  KestoPlatform::CSecretBox secrets;
  ASSERT_TRUE(CScopewellDeviceList::Write(CScopewellDeviceList::DefaultPath(),
                                          {{ControlTest::kDeviceId, "Gate", "4", "admin", "admin"}}, secrets));
  std::vector<std::string> vecMessages;
  CScopewellDlg dialog(ProgramFolder(), [&](const std::string& strId) { vecMessages.push_back(strId); },
                       [] { return true; });
  dialog.LayOut(QRect(0, 0, 1280, 800));
  dialog.show();
  ASSERT_NE(dialog.Control().Window(), nullptr) << "libLumiraView.so loaded";
  EXPECT_EQ(dialog.PathFlags(), 0) << "the viewer made its folders";
  ASSERT_TRUE(dialog.LiveView()->isVisible());
  EXPECT_EQ(dialog.BarButton(0)->text(), "Live view");
  QTreeWidget* pTree = dialog.LiveView()->Tree();
  ASSERT_EQ(pTree->topLevelItemCount(), 1);
  QTreeWidgetItem* pDevice = pTree->topLevelItem(0)->child(0);
  ASSERT_NE(pDevice, nullptr);
  EXPECT_EQ(pDevice->text(0), "Gate");
  EXPECT_EQ(pDevice->childCount(), 4);
  EXPECT_EQ(pDevice->child(2)->text(0), "Channel 3");
  dialog.LiveView()->OnDeviceTreeDblClick(pDevice);
  auto playing = [&](int32_t iChannel) {
    return dialog.Control().Call(49, {Component::CVariant(int32_t(1)), Component::CVariant(ControlTest::kDeviceId),
                                      Component::CVariant(iChannel)}) == Component::CVariant(int32_t(1));
  };
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return playing(1) && playing(2) && playing(3) && playing(4); }))
      << "four panes play";
  // The record toggle hides itself and shows its partner.
  QPushButton* pRecordOn = dialog.LiveView()->Button("recordOn");
  EXPECT_TRUE(pRecordOn->isVisible());
  pRecordOn->click();
  EXPECT_FALSE(pRecordOn->isVisible());
  EXPECT_TRUE(dialog.LiveView()->Button("recordOff")->isVisible());
  dialog.LiveView()->Button("recordOff")->click();
  dialog.Control().Call(31);
  dialog.ShowPage(kPageDevices);
  EXPECT_TRUE(dialog.Devices()->isVisible());
  EXPECT_FALSE(dialog.LiveView()->isVisible());
  EXPECT_EQ(dialog.Devices()->List()->rowCount(), 1);
  dialog.Devices()->OnAddDevice();
  EXPECT_EQ(vecMessages, std::vector<std::string>{"IDS_TIP_CLOULDID_NOT_EMPTY"});
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
