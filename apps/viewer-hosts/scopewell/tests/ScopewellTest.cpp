// Scopewell: the device list with its checks and numbering, NetworkDeviceInfo.xml as laid out
// (xmllint-clean, passwords sealed, a clear one rewritten sealed), the folders check, the bar's
// places, the tree's channel counts and start calls; the second start's wake-up datagram; and the
// main window offscreen playing a saved 4-channel camera in four panes.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <filesystem>
#include <fstream>

#include "CInstanceLock.h"
#include "CScopewellDlg.h"
#include "CSecretBox.h"
#include "ControlTestKit.h"
#include "KestoQtTestApp.h"
#include "KestoTestEnvironment.h"
#include "TextCheck.h"

namespace {

using namespace Scopewell;
using ControlTest::CTempFolder;

// Binary mode keeps the \r\n line ends as they are in the file, so the tests can compare them. A
// file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// The folder of the running test binary, taken from the Linux link /proc/self/exe, so the
// pictures, the language files and the Scopewell program are found whatever the working directory
// is.
std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// Runs one list through refused and accepted rows, then deletes and modifies by index. The rows
// are given in the order of tagDeviceRow's fields: cloud id, name, channels, user, password.
TEST(DeviceList, ChecksInOrderAndRowNumbersFollowDeletes) {
  const struct {
    tagDeviceRow stRow;
    const char* pszMessage;
  } kCases[] = {{{"", "", "1", "", ""}, "IDS_TIP_CLOULDID_NOT_EMPTY"},
                {{"id", "", "1", "", ""}, "IDS_TIP_DEVICE_NAME_NOT_EMPTY"},
                {{"id", "name", "1", "", ""}, "IDS_TIP_DEVICE_USER_NOT_EMPTY"},
                {{"id", "name", "8", "admin", ""}, ""}};
  CScopewellDeviceList list;
  // Each case fills one more of the checked fields, so the expected message moves on to the next
  // check; the last row passes although its password is empty.
  for (const auto& c : kCases) EXPECT_EQ(list.Add(c.stRow), c.pszMessage) << c.stRow.strCloudId << "/" << c.stRow.strName;
  ASSERT_EQ(list.Rows().size(), 1u) << "refused rows are not added";
  for (const char* pszId : {"b", "c", "d"}) list.Add({pszId, "n", "4", "u", "p"});
  list.Add({"d", "twin", "4", "u", "p"});
  EXPECT_EQ(list.Rows().size(), 5u) << "a cloud id twice is kept twice";
  // The list is id, b, c, d, d here. Erasing index 1 takes b out and c moves up to index 1, which
  // is shown as number 2.
  list.Remove(1);
  EXPECT_EQ(list.Rows()[1].strCloudId, "c");
  EXPECT_EQ(CScopewellDeviceList::RowNumber(1), "2");
  // The range check comes before CheckRow, so the answer is empty although no row was changed: an
  // empty answer alone does not prove a change.
  EXPECT_EQ(list.Modify(7, {"x", "y", "1", "z", ""}), "") << "no selection: nothing happens";
  EXPECT_EQ(list.Modify(0, {"x", "", "1", "z", ""}), "IDS_TIP_DEVICE_NAME_NOT_EMPTY");
  // The refused change left the old row in place; the message is found before the row is assigned.
  EXPECT_EQ(list.Rows()[0].strCloudId, "id");
  EXPECT_EQ(list.Modify(0, {"x", "y", "16", "z", "pw"}), "");
  // The defaulted comparison covers every field, so this also proves that bPasswordKeptAsStored is
  // still false.
  EXPECT_EQ(list.Rows()[0], (tagDeviceRow{"x", "y", "16", "z", "pw"}));
}

// Gives each test its own temporary folder for the device file and for the key that seals its
// passwords, so neither the user's list nor the user's key is involved.
class DeviceFile : public ::testing::Test {
 protected:
  // Must stay declared before m_secrets: members are built in declaration order and the key path
  // is taken from this folder.
  CTempFolder m_folder;
  KestoPlatform::CSecretBox m_secrets{m_folder.Path() + "/key/secret.key"};
  std::string Path() const { return m_folder.Path() + "/NetworkDeviceInfo.xml"; }
};

// Checks the written file three ways: its text, its XML form by an outside tool, and the rows read
// back from it.
TEST_F(DeviceFile, SavedAsLaidOutWithSealedPasswords) {
  KESTO_NEEDS(ControlTest::HaveProgram("xmllint"), "xmllint (package libxml2-utils)");
  // The second row holds an ampersand, angle brackets and a double quote. If they were not
  // escaped, xmllint would refuse the file or the rows read back would differ.
  std::vector<tagDeviceRow> vecRows = {{"CLOUD-1", "Gate", "8", "admin", ""}, {"CLOUD-2", "Yard & <back>", "4", "op", "s3cret\""}};
  ASSERT_TRUE(CScopewellDeviceList::Write(Path(), vecRows, m_secrets));
  std::string strText = ReadText(Path());
  // rfind with position 0 can match only at the very start, so this is a prefix test. It fixes the
  // declaration, the \r\n line end and the root element.
  EXPECT_EQ(strText.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>", 0), 0u) << strText;
  EXPECT_EQ(strText.find("s3cret"), std::string::npos) << "no password in clear";
  // The search stops at the opening quote of the password, whose sealed text is not known
  // beforehand. What comes before it fixes the order of the attributes.
  EXPECT_NE(strText.find("<Device clouldId=\"CLOUD-1\" deviceName=\"Gate\" userName=\"admin\" password=\""), std::string::npos)
      << strText;
  int iExit = 0;
  // The exit code is what counts: xmllint ends with something other than 0 when the file is not
  // well formed.
  ControlTest::RunCommand("xmllint --noout '" + Path() + "' 2>&1", &iExit);
  EXPECT_EQ(iExit, 0);
  std::vector<tagDeviceRow> vecRead = CScopewellDeviceList::Read(Path(), m_secrets);
  // Write seals a copy and leaves the rows alone, so the plain passwords in vecRows can be
  // compared with those that Read opened.
  EXPECT_EQ(vecRead, vecRows);
  // Each password, the empty one too, is stored sealed.
  std::size_t position = 0;
  // Counts the passwords seen, because the loop below would also pass if it found none.
  int iSealed = 0;
  while ((position = strText.find("password=\"", position)) != std::string::npos) {
    // Steps over password=" (10 characters) to the first character of the value; the value then
    // runs up to the next quote.
    position += 10;
    std::string strStored = strText.substr(position, strText.find('"', position) - position);
    EXPECT_TRUE(KestoPlatform::CSecretBox::IsSealed(strStored)) << strStored;
    ++iSealed;
  }
  EXPECT_EQ(iSealed, 2);
}

// Load already writes the file again here, since "typed" is in clear. The Save afterwards seals
// the same plain password from memory, and the file is looked at after both.
TEST_F(DeviceFile, AClearPasswordIsReadAsTypedAndSealedAtTheNextSave) {
  // The unnamed stream is closed at the end of this statement, so the whole text is on disk before
  // Load opens the file. An empty stored password does not count as one in clear, so the first row
  // is what causes the rewrite.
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
  // Write makes just the last folder of the path. Here its parent is missing too, so mkdir fails
  // with something other than EEXIST and Write gives false before saving.
  EXPECT_FALSE(CScopewellDeviceList::Write(m_folder.Path() + "/no/such/folder/x.xml", list.Rows(), m_secrets));
}

// Reading the list seals what it finds in clear at once (the file is the user's alone from then
// on), keeps a value sealed under another account's key exactly as stored, through the load and
// a later save, and leaves a file with nothing in clear untouched.
TEST_F(DeviceFile, ReadingSealsClearPasswordsAtOnceAndKeepsForeignOnes) {
  // A second box with its own key file plays the other account: m_secrets cannot open what this
  // one seals.
  KestoPlatform::CSecretBox other(m_folder.Path() + "/other/secret.key");
  std::string strForeign;
  ASSERT_TRUE(other.Seal("theirs", strForeign));
  // One row in clear and one sealed elsewhere: the first makes Read write the whole file again, so
  // the second has to pass through that rewrite unharmed. The wide mode 0644 set afterwards lets
  // the permission check below show that the rewrite narrowed it.
  std::ofstream(Path()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>\r\n"
                           "\t<Device clouldId=\"C1\" deviceName=\"Gate\" userName=\"u\" password=\"typed\" channelnum=\"4\" />\r\n"
                           "\t<Device clouldId=\"C2\" deviceName=\"Copied\" userName=\"u\" password=\"" + strForeign +
                               "\" channelnum=\"1\" />\r\n"
                           "</DeviceInfo>\r\n";
  ::chmod(Path().c_str(), 0644);
  // The rows come back as they are used in memory: the first with its plain password, the second
  // with the stored text and its flag set.
  const std::vector<tagDeviceRow> vecRows = CScopewellDeviceList::Read(Path(), m_secrets);
  ASSERT_EQ(vecRows.size(), 2u);
  EXPECT_EQ(vecRows[0].strPassword, "typed");
  EXPECT_TRUE(vecRows[1].bPasswordKeptAsStored);
  // The file is read as text, past the class, to see what the load itself left on disk.
  const std::string strText = ReadText(Path());
  EXPECT_EQ(strText.find("\"typed\""), std::string::npos) << "sealed as it was read, before any save";
  EXPECT_NE(strText.find("password=\"" + strForeign + "\""), std::string::npos) << "a foreign value stays as stored";
  // The mask keeps the permission bits; what remains must be exactly 0600.
  EXPECT_EQ(std::filesystem::status(Path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A second load has to open what the first one sealed, under the same key.
  EXPECT_EQ(CScopewellDeviceList::Read(Path(), m_secrets)[0].strPassword, "typed");

  // An explicit save of the loaded rows. Without bPasswordKeptAsStored the foreign text would be
  // sealed again as if it were a password, and its owner's key would no longer give "theirs".
  ASSERT_TRUE(CScopewellDeviceList::Write(Path(), vecRows, m_secrets));
  EXPECT_NE(ReadText(Path()).find("password=\"" + strForeign + "\""), std::string::npos) << "and through a save";
  std::string strOpened;
  EXPECT_EQ(other.Open(strForeign, strOpened), KestoPlatform::CSecretBox::eOpenResult::eOpened);

  // Nothing in clear: the file is not written again.
  struct stat stBefore {};
  // The inode number is compared before and after the load: a file replaced by a new one would
  // normally carry another number.
  ASSERT_EQ(::stat(Path().c_str(), &stBefore), 0);
  CScopewellDeviceList::Read(Path(), m_secrets);
  struct stat stAfter {};
  ASSERT_EQ(::stat(Path().c_str(), &stAfter), 0);
  EXPECT_EQ(stBefore.st_ino, stAfter.st_ino);
}

// Points the data root at the empty temporary folder, where NetworkConfig does not exist yet, and
// lets the first save create it.
TEST_F(DeviceFile, TheFirstSaveInAFreshDataRootMakesItsFolder) {
  // Has to come before DefaultPath, which builds its path from the data root at the call.
  setenv("KESTO_DATA_ROOT", m_folder.Path().c_str(), 1);
  const std::string strPath = CScopewellDeviceList::DefaultPath();
  EXPECT_EQ(strPath, m_folder.Path() + "/NetworkConfig/NetworkDeviceInfo.xml");
  CScopewellDeviceList list;
  ASSERT_EQ(list.Add({"CLOUD-9", "Porch", "1", "admin", "pw"}), "");
  // EXPECT rather than ASSERT, so that a failed save still reaches the unsetenv below. The path is
  // already held in strPath, so the variable is not needed after this.
  EXPECT_TRUE(list.Save(strPath, m_secrets));
  unsetenv("KESTO_DATA_ROOT");
  // The folder must be 0700, the mode that Write passes to mkdir: the user alone may list or enter
  // it.
  EXPECT_EQ(std::filesystem::status(m_folder.Path() + "/NetworkConfig").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  ASSERT_EQ(CScopewellDeviceList::Read(strPath, m_secrets).size(), 1u);
  EXPECT_EQ(CScopewellDeviceList::Read(strPath, m_secrets)[0].strName, "Porch");
}

// Checks the flags on their own, then the page chosen for them, then the places of the bar's
// buttons.
TEST(ScopewellShell, FoldersCheckAndPageChoice) {
  // The two bits add up: 1 for the snapshot folder and 2 for the record folder give 3 when both
  // are empty.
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
  // Worked for scale 1.5: left 40 x 1.5 = 60, top 20 - 0.5 x 10 = 15, width 82 x 1.5 = 123, height
  // 23 x 1.5 = 34.5 cut to 34. The other lefts are 150, 260 and 370 times 1.5.
  EXPECT_EQ(BarButtons(1.5f), (std::vector<tagBarButton>{{60, 15, 123, 34}, {225, 15, 123, 34}, {390, 15, 123, 34},
                                                          {555, 15, 123, 34}}));
  EXPECT_EQ(BarButtons(1.0f)[3], (tagBarButton{370, 20, 82, 23}));
}

// Covers the reading of the channel text and the two kinds of double click: on a device and on a
// single channel.
TEST(ScopewellShell, TreeChannelsAndStartCalls) {
  const struct {
    const char* pszText;
    // "8abc" stops at the first letter and keeps 8. "99999999999" is refused at its third digit,
    // when 999 passes the limit of 256, and gives 0 rather than a shortened number.
    int32_t iCount;
  } kCounts[] = {{"4", 4}, {"8abc", 8}, {"abc", 0}, {"", 0}, {"32", 32}, {"0", 0}, {"99999999999", 0}};
  for (const auto& c : kCounts) EXPECT_EQ(ChannelCount(c.pszText), c.iCount) << c.pszText;
  tagDeviceRow device{"CLOUD-9", "Gate", "4", "admin", "pw"};
  // Channel 0 means the device node: the text "4" becomes four calls for channels 1 to 4, each
  // with the token "2".
  std::vector<tagStartCall> vecAll = StartCalls(device, 0, "10.0.0.1");
  ASSERT_EQ(vecAll.size(), 4u);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(vecAll[std::size_t(i)], (tagStartCall{"CLOUD-9", i + 1, "admin", "pw", "10.0.0.1", 28622, "Gate", "2"}));
  // A channel node gives one call with its own number and the token "0".
  EXPECT_EQ(StartCalls(device, 3, "10.0.0.1"),
            (std::vector<tagStartCall>{{"CLOUD-9", 3, "admin", "pw", "10.0.0.1", 28622, "Gate", "0"}}));
  // The empty channel text counts as 0, so the loop from 1 never runs.
  EXPECT_TRUE(StartCalls({"C", "N", "", "u", ""}, 0, "x").empty()) << "no channel count: nothing starts";
}


// Sends one mouse event straight to the widget. sendEvent returns after the widget has handled it,
// so its new state can be checked on the next line.
void SendMouse(QWidget* pWidget, QEvent::Type eType, QPoint point) {
  const bool bButton = eType != QEvent::MouseMove;
  // Qt wants two things here: the button that caused the event and the buttons held after it. A
  // press has left in both, a release has left only as the cause, and a move has none, which makes
  // it a hover and not a drag.
  QMouseEvent event(eType, QPointF(point), pWidget->mapToGlobal(QPointF(point)), bButton ? Qt::LeftButton : Qt::NoButton,
                    eType == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pWidget, &event);
}

// First checks the picture conversion alone, then a button on a black host: what it paints, and
// how image and tooltip change with move, press, release and leave.
TEST(ScopewellSkin, ThePictureButtonBlendsPremultipliedAlphaAndFollowsTheMouse) {
  KestoTest::QtApp();
  CTempFolder folder;
  // A half transparent pixel whose blue channel distinguishes rounding down (0) from rounding (1).
  QImage normal(48, 48, QImage::Format_ARGB32);
  // All pixels start transparent, so just the two set below can leave a colour on the host.
  normal.fill(Qt::transparent);
  normal.setPixel(10, 10, qRgba(255, 128, 1, 128));
  normal.setPixel(20, 20, qRgba(40, 80, 120, 255));
  const QString strNormal = QString::fromStdString(folder.Path() + "/n0.png");
  ASSERT_TRUE(normal.save(strNormal));
  // A format without an alpha channel, so that the hover picture takes the plain copy path and the
  // conversion leaves it alone.
  QImage opaque(48, 48, QImage::Format_RGB888);
  opaque.fill(QColor(200, 10, 10));
  const QString strActive = QString::fromStdString(folder.Path() + "/n.png");
  ASSERT_TRUE(opaque.save(strActive));

  QImage premultiplied = PremultipliedPicture(QImage(strNormal));
  ASSERT_EQ(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
  // Worked with alpha 128: red 255 x 128 / 255 = 128, green 128 x 128 / 255 = 64.25 gives 64, and
  // blue 1 x 128 / 255 = 0.502 gives 0, where rounding to nearest would give 1.
  EXPECT_EQ(reinterpret_cast<const QRgb*>(premultiplied.constScanLine(10))[10], qRgba(128, 64, 0, 128));
  EXPECT_EQ(PremultipliedPicture(opaque).format(), opaque.format()) << "without alpha the picture stays";

  QWidget host;
  host.resize(100, 100);
  host.setAutoFillBackground(true);
  QPalette palette = host.palette();
  // Over black the ground adds nothing, so the colour seen for a half transparent pixel equals its
  // premultiplied value.
  palette.setColor(QPalette::Window, Qt::black);
  host.setPalette(palette);
  // The host is the parent and deletes the button when it goes out of scope.
  auto* pButton = new CButtonPNG(&host);
  pButton->setGeometry(0, 0, 60, 60);
  // Two words of 60 letters with one space between them: too long for one line, with one natural
  // place to break.
  pButton->SetToolTipText(QString(60, QChar('w')) + " " + QString(60, QChar('v')));
  pButton->SetNormalImage(strNormal);
  pButton->SetHoverImage(strActive);
  pButton->SetPressedImage("");
  host.show();
  EXPECT_EQ(pButton->CurrentImage(), strNormal);
  QImage shown = host.grab().toImage();
  EXPECT_EQ(shown.pixel(10, 10), qRgb(128, 64, 0)) << "blended over black";
  // The button is 60 wide and the picture 48. Stretched to fill, this pixel would move to about 20
  // x 60 / 48 = 25, so finding it at 20 shows that the picture keeps its size.
  EXPECT_EQ(shown.pixel(20, 20), qRgb(40, 80, 120));
  EXPECT_EQ(shown.pixel(50, 50), qRgb(0, 0, 0)) << "drawn at its own size";

  ASSERT_NE(pButton->ToolTipWindow(), nullptr) << "made by the first message";
  EXPECT_FALSE(pButton->ToolTipActive());
  // The move makes the tip active at once, but its window comes up later, so the test runs the
  // event loop below until it is visible.
  SendMouse(pButton, QEvent::MouseMove, {30, 30});
  EXPECT_TRUE(pButton->ToolTipActive());
  EXPECT_EQ(pButton->CurrentImage(), strActive) << "hover";
  EXPECT_EQ(host.grab().toImage().pixel(5, 5), qRgb(200, 10, 10)) << "a picture without alpha is copied";
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pButton->ToolTipWindow()->isVisible(); }));
  EXPECT_LE(pButton->ToolTipWindow()->width(), 400);
  // Taller than one line of its font plus 6 pixels means that the text takes more than one line.
  EXPECT_GT(pButton->ToolTipWindow()->height(), QFontMetrics(pButton->ToolTipWindow()->font()).height() + 6)
      << "a long text wraps";
  SendMouse(pButton, QEvent::MouseButtonPress, {30, 30});
  EXPECT_FALSE(pButton->ToolTipWindow()->isVisible()) << "a press hides the tip";
  EXPECT_EQ(pButton->CurrentImage(), strActive) << "an empty pressed image keeps the current one";
  SendMouse(pButton, QEvent::MouseButtonRelease, {30, 30});
  // The hover picture is expected to go only when the mouse leaves, so after the release a leave
  // event is sent before the normal picture is checked.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(pButton, &leave);
  EXPECT_EQ(pButton->CurrentImage(), strNormal);
}

// The caption box: left = (width - n x c x s) / 2, top = (height - 12 x s) / 2, n x 12 x s wide
// and 24 x s high, truncated, kept inside the button; c is 12 on a Chinese system except for the
// arrow and ellipsis captions, else 6.
TEST(ScopewellSkin, TheTextButtonPlacesItsCaptionByCharacterWidthAndDpiScale) {
  // Worked for "Live": left (82 - 4 x 6 x 1) / 2 = 29, top (23 - 12) / 2 = 5.5 cut to 5, right 29
  // + 4 x 12 = 77, bottom 5 + 24 = 29. Only the sides are held to the button here: the bottom 29
  // lies below its height of 23.
  KestoTest::QtApp();
  const struct {
    const char* pszCaption;
    bool bChinese;
    double dScale;
    int nWidth, nHeight;
    int nLeft, nTop, nRight, nBottom;
  } kCases[] = {
      {"Live", false, 1.0, 82, 23, 29, 5, 77, 29},
      {"实时视频", true, 1.0, 82, 23, 17, 5, 65, 29},
      {"实时视频", false, 1.0, 82, 23, 29, 5, 77, 29},
      {"...", true, 1.0, 82, 23, 32, 5, 68, 29},
      {">>", true, 1.0, 82, 23, 35, 5, 59, 29},
      {"实时视频", true, 1.5, 123, 34, 25, 8, 97, 44},
      {"Quit", false, 1.5, 123, 34, 43, 8, 115, 44},
      {"Device management", false, 1.0, 82, 23, 0, 5, 82, 29},
  };
  // The Chinese caption at scale 1.5 gives left (123 - 4 x 12 x 1.5) / 2 = 25.5 cut to 25, and
  // right 25 + 72 = 97. "Device management" has 17 characters: its left of (82 - 102) / 2 = -10
  // becomes 0, and its right edge stops at 82.
  for (const auto& c : kCases) {
    CButtonST button(QString::fromUtf8(c.pszCaption), nullptr);
    button.SetChineseLanguage(c.bChinese);
    button.SetDpiScale(c.dScale);
    button.resize(c.nWidth, c.nHeight);
    const QRect box = button.CaptionRect();
    // Built from two corner points, so right and bottom are the values that right() and bottom()
    // return. QRect counts both corners in, which makes width() one more than right minus left.
    EXPECT_EQ(QRect(QPoint(c.nLeft, c.nTop), QPoint(c.nRight, c.nBottom)), box)
        << c.pszCaption << " chinese " << c.bChinese << " scale " << c.dScale;
  }

  // Drawn left-aligned in that box: the ink starts at its left edge, not centred in it.
  CButtonST button("Live", nullptr);
  // The same settings as the first case of the table, so the box runs from 29 to 77.
  button.SetChineseLanguage(false);
  button.SetDpiScale(1.0);
  button.resize(82, 23);
  EXPECT_TRUE(button.HasCaption());
  const QImage shown = button.grab().toImage();
  // The ink: where the face with the caption differs from the same face without it.
  button.SetButtonText("");
  const QImage face = button.grab().toImage();
  ASSERT_EQ(face.size(), shown.size());
  // -1 stands for no ink found; the check after the loop fails then.
  int nInkLeft = -1;
  int nInkRight = -1;
  // Goes through the columns from left to right. The first column that differs sets the left end,
  // each later one moves the right end, and one differing pixel settles a column.
  for (int x = 0; x < shown.width(); ++x) {
    for (int y = 0; y < shown.height(); ++y) {
      if (shown.pixel(x, y) != face.pixel(x, y)) {
        if (nInkLeft < 0) nInkLeft = x;
        nInkRight = x;
        break;
      }
    }
  }
  ASSERT_GE(nInkLeft, 0) << "the caption is drawn";
  // The ink may start up to 3 pixels after the box's edge, which leaves room for the blank before
  // the first letter.
  EXPECT_GE(nInkLeft, 29);
  EXPECT_LE(nInkLeft, 32) << "left-aligned at the box's edge";
  EXPECT_LT(nInkRight, 77);
}

// The test plays the running instance itself: it holds the lock and listens on the wake-up port,
// then starts the real program as the second one.
TEST(ScopewellProgram, ASecondStartSendsOneWakeUpAndEndsWithZero) {
  KestoPlatform::CInstanceLock lock;
  // Taken before the program starts, so that its TryAcquire answers eHeldElsewhere. It stays held
  // until the test ends.
  ASSERT_EQ(lock.TryAcquire(KestoPlatform::CInstanceLock::DefaultPath("Scopewell")),
            KestoPlatform::CInstanceLock::eResult::eAcquired)
      << "another Scopewell runs";
  int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(hSocket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kScopewellWakeUpPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Bound before the program runs: the datagram then waits in this socket until recv is called,
  // even though the program has ended by that time.
  KESTO_NEEDS(bind(hSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0, "UDP port 3799 free");
  int iExit = -1;
  // The offscreen platform needs no display. A program that missed the lock would open its window
  // and stay in its event loop instead of ending.
  ControlTest::RunCommand("QT_QPA_PLATFORM=offscreen '" + ProgramFolder() + "/Scopewell'", &iExit);
  EXPECT_EQ(iExit, 0);
  char acBuffer[16];
  // At most 5 seconds of waiting, so a datagram that never comes fails the test and does not hang
  // it.
  timeval timeout{5, 0};
  setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  ssize_t received = recv(hSocket, acBuffer, sizeof(acBuffer), 0);
  // The buffer has room for 16 bytes, so a longer datagram would show up here as a larger count.
  ASSERT_EQ(received, 1);
  EXPECT_EQ(acBuffer[0], '1');
  // A short wait of 0.2 seconds for a second datagram; running into the timeout makes recv return
  // -1, which is the wanted result.
  timeval none{0, 200'000};
  setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof(none));
  EXPECT_LT(recv(hSocket, acBuffer, sizeof(acBuffer), 0), 0) << "exactly one datagram";
  close(hSocket);
}

// A camera fixture with four channels whose environment sends the data root and the XDG data and
// config folders into the test's temporary folder, so the user's own files stay out of the tests.
class ScopewellWindow : public ControlTest::CCameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    // Set before the base SetUp so that the channel count is already in place when that runs.
    m_settings.byChannels = 4;
    CCameraFixture::SetUp();
    setenv("KESTO_DATA_ROOT", m_folder.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str(), 1);
  }
  // The variables belong to the whole process: left set, they would point later tests at this
  // test's folder.
  void TearDown() override {
    unsetenv("KESTO_DATA_ROOT");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    CCameraFixture::TearDown();
  }
};

// Goes the whole way from a saved device row through the tree and a double click to running panes,
// then tries the record toggle, the page change and the empty add form.
TEST_F(ScopewellWindow, PlaysASavedFourChannelDeviceInFourPanes) {
  StartDevice();
  KestoPlatform::CSecretBox secrets;
  // Written before the window is built, so the device is in the file when the tree is filled.
  ASSERT_TRUE(CScopewellDeviceList::Write(CScopewellDeviceList::DefaultPath(),
                                          {{ControlTest::kDeviceId, "Gate", "4", "admin", "admin"}}, secrets));
  std::vector<std::string> vecMessages;
  // The first callback collects the message ids, so the test can compare them at the end.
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
  // The single top item is the root for all devices; the devices are its children, and their
  // channels are one level further down.
  QTreeWidgetItem* pDevice = pTree->topLevelItem(0)->child(0);
  ASSERT_NE(pDevice, nullptr);
  EXPECT_EQ(pDevice->text(0), "Gate");
  EXPECT_EQ(pDevice->childCount(), 4);
  // The child index counts from 0 and the channel number from 1.
  EXPECT_EQ(pDevice->child(2)->text(0), "Channel 3");
  // The device node stands for channel 0 in StartCalls, so this one double click asks for channels
  // 1 to 4.
  dialog.LiveView()->OnDeviceTreeDblClick(pDevice);
  // True when the control answers 1 for this device and channel.
  auto playing = [&](int32_t iChannel) {
    return dialog.Control().Call(49, {Component::CVariant(int32_t(1)), Component::CVariant(ControlTest::kDeviceId),
                                      Component::CVariant(iChannel)}) == Component::CVariant(int32_t(1));
  };
  // The panes start in their own time, so the event loop runs until all four answer in the same
  // round.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return playing(1) && playing(2) && playing(3) && playing(4); }))
      << "four panes play";
  // The record toggle hides itself and shows its partner.
  CButtonPNG* pRecordOn = dialog.LiveView()->Button("recordOn");
  EXPECT_TRUE(pRecordOn->isVisible());
  pRecordOn->click();
  EXPECT_FALSE(pRecordOn->isVisible());
  EXPECT_TRUE(dialog.LiveView()->Button("recordOff")->isVisible());
  dialog.LiveView()->Button("recordOff")->click();
  dialog.Control().Call(31);
  dialog.ShowPage(kPageDevices);
  EXPECT_TRUE(dialog.Devices()->isVisible());
  EXPECT_FALSE(dialog.LiveView()->isVisible());
  // The page lists the one row that was saved at the start.
  EXPECT_EQ(dialog.Devices()->List()->rowCount(), 1);
  // Nothing was typed into the form, so the cloud id check fails first. Comparing the whole vector
  // also shows that no other message came earlier in the test.
  dialog.Devices()->OnAddDevice();
  EXPECT_EQ(vecMessages, std::vector<std::string>{"IDS_TIP_CLOULDID_NOT_EMPTY"});
}


// The live view's tree shows each node with the picture of its kind (all devices, a device, a
// channel), as the build draws them: three different 16 x 16 pictures, painted beside the text.
TEST_F(ScopewellWindow, TheDeviceTreeShowsThePictureOfEachNodeKind) {
  // No camera is started here: the tree is built from the saved list alone. Two channels are
  // enough for the test to take the second one as its sample.
  KestoPlatform::CSecretBox secrets;
  ASSERT_TRUE(CScopewellDeviceList::Write(CScopewellDeviceList::DefaultPath(),
                                          {{ControlTest::kDeviceId, "Gate", "2", "admin", "admin"}}, secrets));
  CScopewellDlg dialog(ProgramFolder(), [](const std::string&) {}, [] { return true; });
  dialog.LayOut(QRect(0, 0, 1366, 768));
  dialog.show();
  ASSERT_TRUE(dialog.LiveView()->isVisible());
  QTreeWidget* pTree = dialog.LiveView()->Tree();
  ASSERT_EQ(pTree->topLevelItemCount(), 1);
  QTreeWidgetItem* pRoot = pTree->topLevelItem(0);
  ASSERT_EQ(pRoot->childCount(), 1);
  QTreeWidgetItem* pDevice = pRoot->child(0);
  // Expanded so that the channel row is laid out and painted; an item inside a closed branch has
  // no visible rectangle.
  pDevice->setExpanded(true);
  ASSERT_EQ(pDevice->childCount(), 2);
  const struct {
    QTreeWidgetItem* pItem;
    const char* pszFile;
  } kCases[] = {{pRoot, "tree_all.png"}, {pDevice, "tree_device.png"}, {pDevice->child(1), "tree_channel.png"}};
  std::vector<QImage> vecShown;
  // Grabbed from the viewport because visualItemRect gives places in viewport coordinates, so a
  // row can be used directly to index this image.
  const QImage window = pTree->viewport()->grab().toImage();
  for (const auto& c : kCases) {
    const QImage file(QString::fromStdString(ProgramFolder() + "/config/bmp/" + c.pszFile));
    EXPECT_EQ(file.size(), QSize(16, 16)) << c.pszFile;
    EXPECT_TRUE(file.hasAlphaChannel()) << c.pszFile;
    const QIcon icon = c.pItem->icon(0);
    ASSERT_FALSE(icon.isNull()) << c.pItem->text(0).toStdString() << " has no picture";
    // Both pictures are brought to the same format, so the comparison is about pixels and not
    // about how each one is stored.
    const QImage shown = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, file.convertToFormat(QImage::Format_ARGB32)) << c.pszFile;
    // Compares with the kinds already seen, so after three rounds each pair has been compared.
    for (const QImage& other : vecShown) EXPECT_NE(shown, other) << c.pszFile << " looks like another kind";
    vecShown.push_back(shown);
    // Painted: left of the text, inside the row, the picture's colours stand on the white ground.
    const QRect row = pTree->visualItemRect(c.pItem);
    // Counts strongly coloured pixels in the first 20 columns of the row, which hold the 16 pixel
    // picture. White, grey and black have saturation 0 and do not count.
    int32_t nInk = 0;
    // The limits of the window image are part of both loops, so no pixel outside it is asked for
    // when a row reaches past the edge.
    for (int32_t x = row.left(); x < row.left() + 20 && x < window.width(); ++x)
      for (int32_t y = row.top(); y <= row.bottom() && y < window.height(); ++y) {
        const QColor colour = window.pixelColor(x, y);
        nInk += colour.saturation() > 80 ? 1 : 0;
      }
    EXPECT_GT(nInk, 4) << c.pItem->text(0).toStdString() << ": no picture painted beside the text";
  }
}

TEST_F(ScopewellWindow, ADatagramShowsTheRunningMainWindow) {
  CScopewellDlg dialog(ProgramFolder(), [](const std::string&) {}, [] { return true; });
  // Port 0 lets the system choose a free one, so the test does not depend on 3799; WakeUpPort
  // tells which port it became.
  ASSERT_TRUE(dialog.StartWakeUpListener(0));
  ASSERT_NE(dialog.WakeUpPort(), 0);
  ASSERT_FALSE(dialog.isVisible());
  int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(hSocket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(dialog.WakeUpPort());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // An empty datagram wakes nobody; any content wakes as "1" does.
  for (const char* pszContent : {"", "wake"})
    ASSERT_GE(sendto(hSocket, pszContent, std::strlen(pszContent), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // The datagrams have been handed over by sendto, so the sending socket is no longer needed.
  close(hSocket);
  // The window must be shown from the UI thread, so the event loop has to run before anything can
  // be seen.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return dialog.isVisible(); })) << "the datagram shows the window";
  // Two datagrams were sent, the empty one first, and one wake-up is counted.
  EXPECT_EQ(dialog.WakeUps(), 1);
}


// Takes a sample of the buttons and checks the paths they hold, then the picture files behind
// those paths.
TEST_F(ScopewellWindow, EachLiveViewButtonHasItsPicturesWithAlphaAndItsTooltip) {
  CScopewellDlg dialog(ProgramFolder(), [](const std::string&) {}, [] { return true; });
  const struct {
    const char* pszButton;
    const char* pszNormal;
    const char* pszActive;
    const char* pszTooltip;
  } kCases[] = {{"zoomIn", "sxd0.png", "sxd.png", "Zoom in"},
                {"snapshot", "snap0.png", "snap.png", "Snapshot"},
                {"recordOn", "record0.png", "record.png", "Record"},
                {"talkOff", "talkx0.png", "talkx.png", "Talk-back off"},
                {"layout8", "8-1.png", "8.png", ""},
                {"layout36", "36-1.png", "36.png", ""}};
  // The button pictures are read from NetworkConfig/bmp in the program folder, while the tree's
  // pictures above lie in config/bmp.
  const std::string strFolder = ProgramFolder() + "/NetworkConfig/bmp/";
  for (const auto& c : kCases) {
    CButtonPNG* pButton = dialog.LiveView()->Button(c.pszButton);
    ASSERT_NE(pButton, nullptr) << c.pszButton;
    EXPECT_EQ(pButton->NormalImage().toStdString(), strFolder + c.pszNormal) << c.pszButton;
    // The mouse has not touched the button yet, so the normal picture is the current one.
    EXPECT_EQ(pButton->CurrentImage(), pButton->NormalImage()) << c.pszButton;
    EXPECT_EQ(pButton->HoverImage().toStdString(), strFolder + c.pszActive) << c.pszButton;
    EXPECT_EQ(pButton->PressedImage(), pButton->HoverImage()) << c.pszButton;
    EXPECT_EQ(pButton->ToolTipText().toStdString(), c.pszTooltip) << c.pszButton;
    for (const QString& strPath : {pButton->NormalImage(), pButton->HoverImage()}) {
      QImage picture(strPath);
      EXPECT_EQ(picture.size(), QSize(48, 48)) << strPath.toStdString();
      EXPECT_TRUE(picture.hasAlphaChannel()) << strPath.toStdString();
      // A picture that failed to load has no pixels to ask for; its size check has already
      // reported it.
      if (!picture.isNull()) EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "transparent corners: " << strPath.toStdString();
    }
  }
}

// The window menu's item and the About box speak the session's language: Chinese in a Chinese
// session, English in any other.
TEST_F(ScopewellWindow, TheWindowMenuOpensTheAboutBoxInTheSessionsLanguage) {
  struct tagCase {
    const char* pszLang;
    const char* pszItem;
    const char* pszCaption;
    const char* pszText;
  };
  // The Russian session stands for a language without texts of its own and must give the same
  // English texts as the second case.
  const tagCase kCases[] = {
      {"zh_CN.UTF-8", "\u5173\u4e8e Scopewell(&A)...", "\u5173\u4e8e Scopewell", "Scopewell\uff0c1.0 \u7248"},
      {"en_US.UTF-8", "&About Scopewell...", "About Scopewell", "Scopewell, version 1.0"},
      {"ru_RU.UTF-8", "&About Scopewell...", "About Scopewell", "Scopewell, version 1.0"},
  };
  const char* pszLang = std::getenv("LANG");
  // Copied because later setenv calls may change the memory that getenv points to. The pointer
  // itself is used afterwards only to tell whether LANG was set at all.
  const std::string strLang = pszLang != nullptr ? pszLang : "";
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszLang);
    // Set before the window is built, so that the menu texts are made in this session's language.
    setenv("LANG", stCase.pszLang, 1);
    CScopewellDlg dialog(ProgramFolder(), [](const std::string&) {}, [] { return true; });
    QList<QAction*> actions = dialog.SystemMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8(stCase.pszItem));
    // The item's data is the command number that OnSysCommand takes.
    EXPECT_EQ(actions[1]->data().toInt(), 0x0010);
    QString strCaption, strText;
    bool bIcon = false;
    // The box is modal: it is read and closed from the event loop it runs.
    QTimer poll;
    // The timer fires inside the box's own event loop, since trigger below does not return while
    // the box is open. It notes the texts, then accepts the box, which ends that loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* pBox = QApplication::activeModalWidget();
      // Until the box is up there is no modal window; the next tick tries again.
      if (pBox == nullptr) return;
      strCaption = pBox->windowTitle();
      strText = pBox->findChild<QLabel*>("AboutText")->text();
      bIcon = !pBox->findChild<QLabel*>("AboutIcon")->pixmap().isNull();
      static_cast<QDialog*>(pBox)->accept();
    });
    poll.start(20);
    // Returns after the timer has closed the box, so the noted texts can be checked right after
    // it.
    actions[1]->trigger();
    EXPECT_EQ(strCaption, QString::fromUtf8(stCase.pszCaption));
    EXPECT_EQ(strText, QString::fromUtf8(stCase.pszText));
    EXPECT_TRUE(bIcon) << "the program icon the build drew";
    dialog.OnSysCommand(0x0011);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "other commands open nothing";
  }
  if (pszLang != nullptr) setenv("LANG", strLang.c_str(), 1);
  else unsetenv("LANG");
}

// Scopewell's windows in the session's language, in an English and in a Chinese session (a
// Chinese session reads Scopewell's own Chinese table, an English one the desktop program's
// English table, which it shares): the main window with its three pages, the window menu and what its commands
// open, and every window a button opens, with their dialogs and message boxes. A text in another
// language's script fails, and so does a control whose text differs from its dialog's row in the
// language file, or a caption, column title or tree row cut by its room. The windows are reached
// through the program's own buttons and menu.
struct tagSessionCase {
  // The value for LANG, and the script that the texts of such a session must be written in.
  const char* pszLang;
  WindowKitTest::eSessionScript script;
};

// Joins the camera window fixture with a parameter, so one test body runs for each session.
class ScopewellLanguageCheck : public ScopewellWindow, public ::testing::WithParamInterface<tagSessionCase> {};

TEST_P(ScopewellLanguageCheck, TheMainWindowAndEveryWindowItOpensSpeakTheSessionsLanguage) {
  const char* pszLang = std::getenv("LANG");
  const std::string strLang = pszLang != nullptr ? pszLang : "";
  setenv("LANG", GetParam().pszLang, 1);
  {
    // The inner block ends the life of the window and the checker before LANG is put back.
    const std::string strFolder = ProgramFolder();
    CScopewellDlg dialog(strFolder);
    dialog.LayOut(QRect(0, 0, 1366, 768));
    dialog.show();
    // Gives the checker the text the language table holds for a control, looked up by dialog key
    // and control id. It uses ScopewellLanguage, the table choice described for the program; no
    // value means that the table has no row for this id.
    WindowKitTest::CTextCheck check(GetParam().script, [&strFolder](const QString& strDialogKey, int32_t nId) {
      for (const auto& [nRowId, strText] :
           Scopewell::ScopewellLanguage(strFolder).GetDialogTexts("Orvane", strDialogKey.toStdString()).vecControls) {
        if (nRowId == nId) return std::optional<QString>(QString::fromStdString(strText));
      }
      return std::optional<QString>();
    });
    if (GetParam().script == WindowKitTest::eSessionScript::eChinese) {
      // No text of the desktop program's English table may show where Scopewell's Chinese table
      // (the program's own texts, beside that table) holds one of its own.
      check.SetOtherLanguageTexts(
          WindowKitTest::LanguageFileTexts(QString::fromStdString(strFolder + "/config/language/en/Language.xml")),
          WindowKitTest::LanguageFileTexts(QString::fromStdString(strFolder + "/config/language/zh-cn/Scopewell.xml")));
    }
    check.SetJudgeHidden(true);
    // The device list's column titles and the tree's rows must fit their sections too.
    check.SetJudgeItemTexts(true);
    check.SetJudgeCrampedTexts(true);
    // Names the place for the failure reports. fnVisit holds it by reference, so a new value here
    // also labels the windows opened later.
    QString strWhere = QStringLiteral("main window");
    int nDepth = 0;
    // Kept in a std::function because it hands itself to the helpers, which call it for each
    // window that a click opens.
    std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
      // Checked before anything is switched or clicked, since that may change the window's texts
      // or close it.
      check.CheckWindow(window, strWhere);
      // Windows nested up to three deep are checked and clicked through, a fourth level is checked
      // only. Without this limit, windows that open each other would never end. The entries of a
      // menu are not clicked here.
      if (nDepth >= 3 || qobject_cast<QMenu*>(&window) != nullptr) return;
      ++nDepth;
      WindowKitTest::SwitchEverythingOn(window, fnVisit);
      WindowKitTest::ClickEveryButton(window, fnVisit);
      --nDepth;
    };
    // Checked directly and not through fnVisit, which would click every button, the one that ends
    // the program included.
    check.CheckWindow(dialog, strWhere);
    strWhere = QStringLiteral("window menu");
    check.CheckWindow(*dialog.SystemMenu(), strWhere);
    for (QAction* pAction : dialog.SystemMenu()->actions()) {
      // A separator carries neither a text nor a command.
      if (pAction->isSeparator()) continue;
      const int32_t iCommand = pAction->data().toInt();
      // The opening call waits while its modal window is up, so it is passed on as a function and
      // fnVisit is called for the windows it opens.
      WindowKitTest::VisitModals([&dialog, iCommand] { dialog.OnSysCommand(iCommand); }, fnVisit);
    }
    // Every page in turn, and the buttons of each (the bar's last one ends the program).
    for (int32_t i = 0; i < 3; ++i) {
      strWhere = QStringLiteral("page %1").arg(i + 1);
      dialog.BarButton(i)->click();
      // Lets the page change settle, so that the texts are judged in their final places.
      QCoreApplication::processEvents();
      check.CheckWindow(dialog, strWhere);
      // Names the button to leave out: the bar's fourth one, which quits.
      WindowKitTest::ClickEveryButton(dialog, fnVisit, [&dialog](const QAbstractButton& button) {
        return &button == dialog.BarButton(3);
      });
    }
    // Failures are collected over all windows and reported together, so one run shows every text
    // that needs work.
    EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                            << check.Failures().join(u'\n').toStdString();
    // Setting this variable to any value prints the windows that were checked, which shows whether
    // a new window is reached at all.
    if (std::getenv("SCOPEWELL_LANGUAGE_CHECK_LIST") != nullptr)
      std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
  }
  if (pszLang != nullptr) setenv("LANG", strLang.c_str(), 1);
  else unsetenv("LANG");
}

// Runs the test once in an English and once in a Chinese session.
INSTANTIATE_TEST_SUITE_P(Sessions, ScopewellLanguageCheck,
                         ::testing::Values(tagSessionCase{"en_US.UTF-8", WindowKitTest::eSessionScript::eEnglish},
                                           tagSessionCase{"zh_CN.UTF-8", WindowKitTest::eSessionScript::eChinese}),
                         [](const ::testing::TestParamInfo<tagSessionCase>& info) {
                           // The first five characters, such as en_US, name the case. The rest
                           // must go, because the dot and the hyphen of ".UTF-8" are not allowed
                           // in a GoogleTest name.
                           return std::string(info.param.pszLang).substr(0, 5);
                         });

}  // namespace

// LeakSanitizer looks this function up by its exact name when it starts, so it needs C linkage and
// default visibility and must stand outside the unnamed namespace. In a build without the
// sanitizer nothing calls it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // One rule to a line: leaks whose call stack passes through the fontconfig library are not
  // reported; leaks from elsewhere still are.
  return "leak:libfontconfig.so\n";
}
