// The rules of the control's windows, by tables.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ShellRules.h"

namespace {

using NvrShell::tagCellRect;

// Codes 21 to 27 run in step with texts 01 to 07. Codes 20 and 28 sit just outside that run and,
// like 5, give text 09, so a range check that is off by one at either end fails here.
TEST(ShellRulesTest, LoginResultsNameTheirErrorTexts) {
  const struct {
    int32_t nCode;
    const char* pszKey;
  } aCases[] = {{-1, "IDS_LOGIN_ERROR_10"}, {9, "IDS_LOGIN_ERROR_08"},  {14, "IDS_LOGIN_ERROR_11"},
                {21, "IDS_LOGIN_ERROR_01"}, {22, "IDS_LOGIN_ERROR_02"}, {23, "IDS_LOGIN_ERROR_03"},
                {24, "IDS_LOGIN_ERROR_04"}, {25, "IDS_LOGIN_ERROR_05"}, {26, "IDS_LOGIN_ERROR_06"},
                {27, "IDS_LOGIN_ERROR_07"}, {5, "IDS_LOGIN_ERROR_09"},  {28, "IDS_LOGIN_ERROR_09"},
                {20, "IDS_LOGIN_ERROR_09"}};
  for (const auto& stCase : aCases) {
    EXPECT_STREQ(stCase.pszKey, NvrShell::LoginErrorKey(stCase.nCode)) << stCase.nCode;
  }
}

// The user is checked before the port: the first row has a good port and still reports the missing
// name. An empty port has a message key of its own, while IDS_LOGIN_BAD_PORT covers text that is
// present but is not a whole number from 1 to 65535, such as "12a".
TEST(ShellRulesTest, LoginInputNeedsAUserAndAPortInRange) {
  const struct {
    const char* pszUser;
    const char* pszPort;
    const char* pszKey;  // null: accepted
    // Compared only for accepted rows; the zeros in refused rows are filler.
    int32_t nPort;
  } aCases[] = {
      {"", "5050", "IDS_PLSINPUTUSERNAME", 0}, {"admin", "", "IDS_LOGIN_INVALID_PWD", 0},
      {"admin", "0", "IDS_LOGIN_BAD_PORT", 0},  {"admin", "65536", "IDS_LOGIN_BAD_PORT", 0},
      {"admin", "70000", "IDS_LOGIN_BAD_PORT", 0}, {"admin", "12a", "IDS_LOGIN_BAD_PORT", 0},
      {"admin", "1", nullptr, 1},               {"admin", "65535", nullptr, 65535},
      {"admin", "5050", nullptr, 5050},
  };
  for (const auto& stCase : aCases) {
    const NvrShell::tagLoginInputCheck stCheck = NvrShell::CheckLoginInput(stCase.pszUser, stCase.pszPort);
    if (stCase.pszKey == nullptr) {
      EXPECT_TRUE(stCheck.IsValid()) << stCase.pszPort;
      EXPECT_EQ(stCase.nPort, stCheck.nPort);
    } else {
      EXPECT_STREQ(stCase.pszKey, stCheck.pszMessageKey) << stCase.pszUser << "/" << stCase.pszPort;
    }
  }
}

TEST(ShellRulesTest, OnlyHttpAddressesAreAskedForThePort) {
  EXPECT_TRUE(NvrShell::IsHttpAddress("http://127.0.0.1:8080/Config.html"));
  EXPECT_TRUE(NvrShell::IsHttpAddress("HTTP://device/Config.html"));
  for (const char* pszAddress : {"file:///etc/passwd", "https://device/", "ftp://device/", "http://",
                                 "127.0.0.1/Config.html", ""}) {
    EXPECT_FALSE(NvrShell::IsHttpAddress(pszAddress)) << pszAddress;
  }
}

// From one channel up, the code is the side of the smallest square grid that holds them, capped at
// 4: 5 channels need 3 x 3, 10 need 4 x 4, and 32 still get 4. A count of 0 gives 2, not 1.
TEST(ShellRulesTest, TheLayoutFollowsTheChannelCount) {
  const std::pair<int32_t, int32_t> aCases[] = {{0, 2}, {1, 1}, {3, 2}, {4, 2}, {5, 3},
                                                {8, 3}, {9, 3}, {10, 4}, {16, 4}, {32, 4}};
  for (const auto& [nCount, nCode] : aCases) {
    EXPECT_EQ(nCode, NvrShell::LayoutCodeForChannelCount(nCount)) << nCount;
  }
}

TEST(ShellRulesTest, LayoutThreeOnThreeHundredAndTwoPixelsGivesNineCellsOfNinetyEight) {
  // The arguments are layout code, maximised flag, selected cell, width and height. Three cells of
  // 98 with four gaps of 2 fill the 302 pixels, so the cells repeat every 100 pixels.
  const NvrShell::tagGridArrangement stGrid = NvrShell::ArrangeCells(3, false, 0, 302, 302);
  ASSERT_TRUE(stGrid.bValid);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ((tagCellRect{2 + 100 * (k % 3), 2 + 100 * (k / 3), 98, 98, true}), stGrid.aCells[k]) << k;
  }
  // The array has 16 entries whatever the layout; those the layout does not use must be marked as
  // not shown.
  for (int k = 9; k < 16; ++k) EXPECT_FALSE(stGrid.aCells[k].bShown) << k;
}

TEST(ShellRulesTest, LayoutFiveHasOneLargeCellAndSevenAround) {
  // 410 pixels are four units of 100 and five gaps of 2. The large cell spans three units and the
  // two gaps between them, 304, so its neighbours begin at 2 + 304 + 2 = 308. Cells 1 to 3 go down
  // the right side and 4 to 7 along the bottom.
  const NvrShell::tagGridArrangement stGrid = NvrShell::ArrangeCells(5, false, 0, 410, 410);
  ASSERT_TRUE(stGrid.bValid);
  EXPECT_EQ((tagCellRect{2, 2, 304, 304, true}), stGrid.aCells[0]);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ((tagCellRect{308, 102 * (k - 1) + 2, 100, 100, true}), stGrid.aCells[k]);
  for (int k = 4; k <= 7; ++k) EXPECT_EQ((tagCellRect{102 * (k - 4) + 2, 308, 100, 100, true}), stGrid.aCells[k]);
  for (int k = 8; k < 16; ++k) EXPECT_FALSE(stGrid.aCells[k].bShown);
}

TEST(ShellRulesTest, MaximisedAndSingleLayoutsShowOneCellAndAHiddenSelectionFallsBack) {
  // The maximised cell keeps its own index: the rectangle is in entry 6, not moved to entry 0. Its
  // size is the window less a gap of 2 on each side, 400 - 4 by 300 - 4.
  NvrShell::tagGridArrangement stGrid = NvrShell::ArrangeCells(4, true, 6, 400, 300);
  EXPECT_EQ(6, stGrid.nSelected);
  EXPECT_EQ((tagCellRect{2, 2, 396, 296, true}), stGrid.aCells[6]);
  int nShown = 0;
  for (const tagCellRect& stCell : stGrid.aCells) nShown += stCell.bShown ? 1 : 0;
  EXPECT_EQ(1, nShown);

  stGrid = NvrShell::ArrangeCells(1, false, 6, 400, 300);
  EXPECT_EQ(0, stGrid.nSelected) << "layout 1 shows cell 0";
  EXPECT_TRUE(stGrid.aCells[0].bShown);

  stGrid = NvrShell::ArrangeCells(2, false, 6, 400, 300);
  EXPECT_EQ(0, stGrid.nSelected) << "cell 6 is hidden in 2 x 2";
  stGrid = NvrShell::ArrangeCells(4, false, 6, 400, 300);
  EXPECT_EQ(6, stGrid.nSelected);

  // Code 0 is refused here although ToolLayoutCode returns it for button 1004, so a caller passing
  // that code on must look at bValid.
  for (int32_t nCode : {0, 6, -1}) EXPECT_FALSE(NvrShell::ArrangeCells(nCode, false, 0, 400, 300).bValid);
}

// Each edge has a band that starts 5 pixels in: x from 5 to 19 on the left, y from 460 to 474 at
// the bottom of a 480 pixel cell. The points just outside give 0. So does (10, 460), which lies in
// the corner where the left and bottom bands would meet.
TEST(ShellRulesTest, MousePtzZonesOfAPlayingCell) {
  const struct {
    int32_t x, y, nMessage;
  } aCases[] = {{10, 100, 1141}, {5, 20, 1141},   {4, 100, 0},     {20, 100, 0},   {10, 460, 0},
                {625, 100, 1143}, {634, 100, 1143}, {635, 100, 0},  {100, 5, 1142}, {100, 19, 1142},
                {100, 20, 0},    {100, 460, 1144}, {100, 474, 1144}, {100, 475, 0}, {320, 240, 0}};
  for (const auto& stCase : aCases) {
    EXPECT_EQ(stCase.nMessage, NvrShell::PtzZoneAt(640, 480, stCase.x, stCase.y).nMessage)
        << stCase.x << "," << stCase.y;
  }
  // Both sides must be above 50: in the 640 x 50 cell the height alone rules the point out, and 51
  // x 51 is the smallest square that answers.
  EXPECT_EQ(0, NvrShell::PtzZoneAt(50, 50, 10, 25).nMessage) << "cells of 50 x 50 are ignored";
  EXPECT_EQ(0, NvrShell::PtzZoneAt(640, 50, 10, 25).nMessage);
  EXPECT_EQ(1141, NvrShell::PtzZoneAt(51, 51, 10, 25).nMessage);
}

// Each start must be paired with exactly one stop, or the camera would go on moving or be stopped
// twice. The stop repeats the message of the press with bStart false, and whichever comes first,
// leaving the zone or releasing, uses it up.
TEST(ShellRulesTest, AMousePressOnTheEdgeMovesUntilReleaseOrLeavingTheZone) {
  NvrShell::CMousePtz ptz;
  NvrShell::CMousePtz::tagSend stSend = ptz.Press(640, 480, 10, 100);
  EXPECT_EQ(1141, stSend.nMessage);
  EXPECT_TRUE(stSend.bStart);
  EXPECT_EQ(1, ptz.DragState());
  EXPECT_EQ(0, ptz.Move(640, 480, 12, 120).nMessage) << "still in the zone";
  // The pointer is now in the middle, where PtzZoneAt gives 0, so the 1141 expected next has to be
  // remembered from the press.
  stSend = ptz.Move(640, 480, 320, 240);
  EXPECT_EQ(1141, stSend.nMessage) << "leaving the zone stops the move";
  EXPECT_FALSE(stSend.bStart);
  EXPECT_EQ(0, ptz.DragState());
  EXPECT_EQ(0, ptz.Release(640, 480, 320, 240).nMessage);

  // Second way to end a move: the pointer is still in the top zone when the button is released, so
  // the release itself sends the stop.
  ptz.Press(640, 480, 100, 10);
  stSend = ptz.Release(640, 480, 100, 12);
  EXPECT_EQ(1142, stSend.nMessage);
  EXPECT_FALSE(stSend.bStart);
  EXPECT_EQ(0, ptz.Release(640, 480, 100, 12).nMessage) << "one stop per press";
  EXPECT_EQ(0, ptz.Press(50, 50, 10, 25).nMessage);
}

// nFirstLevel is the lowest level at which a button is shown; it stays shown up to level 4. Codes
// do not follow the button order: 1007 sends 5, ahead of 1008 with 3.
TEST(ShellRulesTest, ToolBarLayoutButtonsSendTheirCodesFromTheirLevel) {
  const struct {
    int32_t nButton, nCode, nFirstLevel;
  } aCases[] = {{1004, 0, 0}, {1005, 1, 1}, {1006, 2, 2}, {1007, 5, 3}, {1008, 3, 3}, {1009, 4, 4}};
  for (const auto& stCase : aCases) {
    EXPECT_EQ(stCase.nCode, NvrShell::ToolLayoutCode(stCase.nButton)) << stCase.nButton;
    EXPECT_TRUE(NvrShell::IsToolLayoutButtonShown(stCase.nButton, stCase.nFirstLevel)) << stCase.nButton;
    EXPECT_TRUE(NvrShell::IsToolLayoutButtonShown(stCase.nButton, 4)) << stCase.nButton;
    if (stCase.nFirstLevel > 0) {
      EXPECT_FALSE(NvrShell::IsToolLayoutButtonShown(stCase.nButton, stCase.nFirstLevel - 1)) << stCase.nButton;
    }
  }
  // 1003 and 1010 are the neighbours of the range 1004 to 1009. They give -1 because 0 is a real
  // code, that of button 1004.
  EXPECT_EQ(-1, NvrShell::ToolLayoutCode(1003));
  EXPECT_EQ(-1, NvrShell::ToolLayoutCode(1010));
  EXPECT_FALSE(NvrShell::IsToolLayoutButtonShown(1010, 4));
}

TEST(ShellRulesTest, SnapshotNamesCountBeforeTheLastDot) {
  std::set<std::string> setTaken;
  // The set stands in for the disk. It is captured by reference, so each path inserted below
  // counts as taken in the next call.
  const auto fnExists = [&setTaken](const std::string& strPath) { return setTaken.count(strPath) != 0; };
  EXPECT_EQ("/p/a.b/name.bmp", NvrShell::UniqueSnapshotPath("/p/a.b/name.bmp", fnExists));
  setTaken.insert("/p/a.b/name.bmp");
  EXPECT_EQ("/p/a.b/name(2).bmp", NvrShell::UniqueSnapshotPath("/p/a.b/name.bmp", fnExists));
  setTaken.insert("/p/a.b/name(2).bmp");
  EXPECT_EQ("/p/a.b/name(3).bmp", NvrShell::UniqueSnapshotPath("/p/a.b/name.bmp", fnExists));
  // Without an extension the number goes at the end. Searching the whole path for the last dot
  // would split the folder and give "/p/a(2).b/plain".
  setTaken.insert("/p/a.b/plain");
  EXPECT_EQ("/p/a.b/plain(2)", NvrShell::UniqueSnapshotPath("/p/a.b/plain", fnExists))
      << "a dot in a folder name is not the file's";
}

// A BMP's first 54 bytes with the given signature, width and height (little-endian).
std::vector<uint8_t> BmpHeader(const char* pszMagic, int32_t nWidth, int32_t nHeight) {
  // 14 bytes of file header and 40 of information header; the bytes not set below stay zero.
  std::vector<uint8_t> vecBytes(54, 0);
  vecBytes[0] = static_cast<uint8_t>(pszMagic[0]);
  vecBytes[1] = static_cast<uint8_t>(pszMagic[1]);
  vecBytes[14] = 40;
  // Width starts at byte 18 and height at byte 22, lowest byte first. The cast to unsigned keeps a
  // negative height's bit pattern: -480 is 0xFFFFFE20 and is stored as 20 FE FF FF.
  for (int n = 0; n < 4; ++n) {
    vecBytes[18 + n] = static_cast<uint8_t>(static_cast<uint32_t>(nWidth) >> (8 * n));
    vecBytes[22 + n] = static_cast<uint8_t>(static_cast<uint32_t>(nHeight) >> (8 * n));
  }
  return vecBytes;
}

TEST(ShellRulesTest, BmpSizeComesFromTheInformationHeader) {
  std::vector<uint8_t> vecShort = BmpHeader("BM", 1280, 720);
  // One byte short of the 54 needed, with signature and size fields intact, so only the length can
  // cause the refusal.
  vecShort.pop_back();
  std::vector<uint8_t> vecLonger = BmpHeader("BM", 352, 288);
  vecLonger.resize(200, 0xEE);
  const struct {
    const char* pszName;
    std::vector<uint8_t> vecBytes;
    bool bRead;
    NvrShell::tagBmpSize stSize;
  } aCases[] = {
      {"1280x720", BmpHeader("BM", 1280, 720), true, {1280, 720}},
      {"pixel data after the header", vecLonger, true, {352, 288}},
      {"top-down rows keep their negative height", BmpHeader("BM", 640, -480), true, {640, -480}},
      {"high bytes of both fields", BmpHeader("BM", 0x12345678, 0x01020304), true, {0x12345678, 0x01020304}},
      {"53 bytes", vecShort, false, {}},
      {"empty", {}, false, {}},
      {"swapped signature", BmpHeader("MB", 1280, 720), false, {}},
      {"JPEG start", BmpHeader("\xFF\xD8", 1280, 720), false, {}},
  };
  // The process id keeps test processes running at the same time from writing to each other's
  // file.
  const std::string strPath = ::testing::TempDir() + "nvrshell-bmpsize-" + std::to_string(getpid()) + ".bmp";
  for (const auto& stCase : aCases) {
    NvrShell::tagBmpSize stSize;
    EXPECT_EQ(stCase.bRead, NvrShell::ParseBmpSize(stCase.vecBytes, stSize)) << stCase.pszName;
    if (stCase.bRead) {
      EXPECT_EQ(stCase.stSize, stSize) << stCase.pszName;
    }
    // The file form reads the same bytes from disk.
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    ASSERT_NE(nullptr, pFile);
    // An empty case still leaves a file of zero bytes, which is a different failure from the
    // missing file tested at the end.
    if (!stCase.vecBytes.empty()) std::fwrite(stCase.vecBytes.data(), 1, stCase.vecBytes.size(), pFile);
    std::fclose(pFile);
    NvrShell::tagBmpSize stFromFile;
    // ReadBmpSize reports success as 0 and failure as 1, the reverse of ParseBmpSize's bool, hence
    // the turned-round expectation.
    EXPECT_EQ(stCase.bRead ? 0 : 1, NvrShell::ReadBmpSize(strPath, stFromFile)) << stCase.pszName;
    if (stCase.bRead) {
      EXPECT_EQ(stCase.stSize, stFromFile) << stCase.pszName;
    }
  }
  // Besides tidying up, this makes strPath the missing file for the last check, so it must come
  // first.
  std::remove(strPath.c_str());
  NvrShell::tagBmpSize stSize;
  EXPECT_EQ(1, NvrShell::ReadBmpSize(strPath, stSize)) << "a missing file";
}

// Extensions match exactly, case included: ".BMP" and ".jpeg" draw nothing. A path without a slash
// comes back whole as its own folder, as the "name.bmp" row shows.
TEST(ShellRulesTest, PreviewDrawsByTheExactExtensionAndOpensTheFolder) {
  const struct {
    const char* pszPath;
    NvrShell::PreviewPicture eKind;
    const char* pszFolder;
  } aCases[] = {
      {"/pic/channel01/name.bmp", NvrShell::PreviewPicture::Bmp, "/pic/channel01"},
      {"/pic/channel01/name(2).jpg", NvrShell::PreviewPicture::Jpeg, "/pic/channel01"},
      {"/pic/name.BMP", NvrShell::PreviewPicture::None, "/pic"},
      {"/pic/name.jpeg", NvrShell::PreviewPicture::None, "/pic"},
      {"/pic/name.png", NvrShell::PreviewPicture::None, "/pic"},
      {"name.bmp", NvrShell::PreviewPicture::Bmp, "name.bmp"},
  };
  for (const auto& stCase : aCases) {
    EXPECT_EQ(stCase.eKind, NvrShell::PreviewPictureOf(stCase.pszPath)) << stCase.pszPath;
    EXPECT_EQ(stCase.pszFolder, NvrShell::PictureFolderOf(stCase.pszPath)) << stCase.pszPath;
  }
}

// Languages 1 and 2 share slot 1; the values on either side of 0 to 2 have no slot and give -1.
TEST(ShellRulesTest, LanguagesShareTheirLoginFormsBySlot) {
  const struct {
    int32_t iLanguage;
    int32_t iSlot;
  } aCases[] = {{0, 0}, {1, 1}, {2, 1}, {3, -1}, {-1, -1}};
  for (const auto& stCase : aCases) EXPECT_EQ(stCase.iSlot, NvrShell::LoginSlotOf(stCase.iLanguage)) << stCase.iLanguage;
}

// The limit counts characters, not bytes: 126 letters and one three-byte character are 127
// characters in 129 bytes and are kept whole. Cutting at 127 bytes would leave a broken UTF-8
// sequence.
TEST(ShellRulesTest, SavedLoginFieldsKeep127CharactersAndLoseThePasswordOnWipe) {
  const std::string strHan = "\u7528";  // three bytes in UTF-8
  const struct {
    std::string strText;
    std::string strKept;
  } aCases[] = {
      {"", ""},
      {std::string(127, 'a'), std::string(127, 'a')},
      {std::string(128, 'a'), std::string(127, 'a')},
      {std::string(126, 'a') + strHan + strHan, std::string(126, 'a') + strHan},
      {std::string(127, 'a') + strHan, std::string(127, 'a')},
  };
  for (const auto& stCase : aCases) {
    // The same text goes into all three fields, so a field that Limit() skipped would show up.
    NvrShell::tagSavedLoginFields stFields{stCase.strText, stCase.strText, stCase.strText};
    stFields.Limit();
    EXPECT_EQ(stCase.strKept, stFields.strUser) << stCase.strText.size();
    EXPECT_EQ(stCase.strKept, stFields.strPassword);
    EXPECT_EQ(stCase.strKept, stFields.strPort);
  }
  NvrShell::tagSavedLoginFields stFields{"admin", "secret", "5050"};
  stFields.WipePassword();
  EXPECT_EQ("", stFields.strPassword);
  EXPECT_EQ("admin", stFields.strUser);
  EXPECT_EQ("5050", stFields.strPort);
}

}  // namespace
