/*
 * Drives the account pages on a hand-built user block: text checks, account list, user dialog,
 * rights, online sessions and the address list. The block holds sixteen records of 812 bytes from
 * offset 12, session entries of 116 bytes from 13008 and address entries of 8 bytes from 14864.
 * Tests fill blocks before Login loads the groups. Afterwards a change goes to the camera at once,
 * and the working copy follows only when the camera accepts it.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "CameraSave.h"
#include "UserPagesModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

TEST(UserChecksTest, EmailAddresses) {
  struct tagCase {
    const char* pszText;
    bool bValid;
  };
  // An empty address passes. Otherwise the cases want one @, a dot inside the part after it and no
  // dot at the start or end of either part; an underscore passes before the @ but not after it.
  const tagCase aCases[] = {
      {"", true},           {"a@b.c", true},        {"first.last@mail.example", true}, {"a@bc", false},
      {"a@b.", false},      {".a@b.c", false},      {"a.@b.c", false},                {"a@b..c", false},
      {"a@.b.c", false},    {"@b.c", false},        {"a@b@c.d", false},               {"a b@c.d", false},
      {"a_b-c@d.e", true},  {"a@b_c.d", false},
  };
  for (const auto& stCase : aCases) EXPECT_EQ(IsValidEmail(stCase.pszText), stCase.bValid) << stCase.pszText;
}

TEST(UserChecksTest, MacAddressesNamesAndPasswords) {
  // Dashes or colons, upper or lower case, give the same six bytes; text without separators, with
  // a dot among them or with a digit that is not hexadecimal gives no value.
  const auto optDashes = ParseMac("0a-1b-2c-3d-4e-5f");
  const auto optColons = ParseMac("0A:1B:2C:3D:4E:5F");
  ASSERT_TRUE(optDashes && optColons);
  EXPECT_EQ(*optDashes, *optColons);
  EXPECT_EQ((*optColons)[5], 0x5F);
  EXPECT_FALSE(ParseMac("0A1B2C3D4E5F"));
  EXPECT_FALSE(ParseMac("0A:1B:2C:3D:4E:5G"));
  EXPECT_FALSE(ParseMac("0A:1B:2C:3D:4E.5F"));
  EXPECT_TRUE(IsValidUserName("Guard2"));
  EXPECT_FALSE(IsValidUserName("guard_2"));
  EXPECT_FALSE(IsValidUserName("guard 2"));
  EXPECT_FALSE(IsValidUserName(""));
  // Empty counts as digits only, which lets the dialog accept an account without a password.
  EXPECT_TRUE(IsDigitsOnly(""));
  EXPECT_TRUE(IsDigitsOnly("0815"));
  EXPECT_FALSE(IsDigitsOnly("08a5"));
}

class UserPagesTest : public CameraFixture {
 protected:
  void SetUp() override {
    // Record 2 stays free between the accounts, so list rows and record indexes differ: guard is
    // row 2 but record 3.
    auto& vecUsers = blocks[eBlock::eUsers];
    AddUser(vecUsers, 0, "admin", 1);
    AddUser(vecUsers, 1, "Default", 1);
    AddUser(vecUsers, 3, "guard", 0);
    SetText(vecUsers, 12 + 812 * 3 + 150, 16, "10.0.0.0");  // the address limit the dialog does not show
    Set32(blocks[eBlock::eCustom], 8, 1);  // advanced user management: MAC binding offered
  }
  void Login(const char* pszUser) {
    auto stDevice = CameraOfType(113);
    stDevice.strUserName = pszUser;
    OpenGroups(stDevice, {1, 7});
  }
  static void AddUser(std::vector<uint8_t>& vecUsers, int32_t k, const char* pszName, int32_t nEnable) {
    // Record 3, for example, starts at 12 + 812 * 3 = 2448. Within it the name is at 4, the
    // enabled state at 72 and the rights start at 424.
    const std::size_t record = 12 + 812 * k;
    Set32(vecUsers, record, 1);
    SetText(vecUsers, record + 4, 64, pszName);
    Set32(vecUsers, record + 68, 1);
    Set32(vecUsers, record + 72, nEnable);
    Set32(vecUsers, record + 424, 1);
  }
  std::vector<uint8_t>& Users() { return mirror.Working(eBlock::eUsers); }

};

TEST_F(UserPagesTest, ButtonsFollowTheLoginAndTheSelectedAccount) {
  struct tagCase {
    const char* pszLogin;
    int32_t nRecord;
    bool bAdd, bDelete, bEdit, bRights;
  };
  // Without a selection admin can only add. Record 0 is admin's own and can be edited but not
  // deleted, record 1 is the Default account, where only the rights are open, and guard may do
  // nothing but edit its own record 3.
  const tagCase aCases[] = {
      {"admin", -1, true, false, false, false}, {"admin", 0, false, false, true, false},
      {"admin", 1, false, false, false, true},  {"admin", 3, true, true, true, true},
      {"guard", 3, false, false, true, false},  {"guard", 0, false, false, false, false},
      {"guard", 1, false, false, false, false},
  };
  for (const auto& stCase : aCases) {
    Login(stCase.pszLogin);
    CUserPageModel page(tabs);
    const tagUserButtons stButtons = page.Buttons(stCase.nRecord);
    EXPECT_EQ(stButtons.bAdd, stCase.bAdd) << stCase.pszLogin << stCase.nRecord;
    EXPECT_EQ(stButtons.bDelete, stCase.bDelete) << stCase.pszLogin << stCase.nRecord;
    EXPECT_EQ(stButtons.bEdit, stCase.bEdit) << stCase.pszLogin << stCase.nRecord;
    EXPECT_EQ(stButtons.bRights, stCase.bRights) << stCase.pszLogin << stCase.nRecord;
  }
  CUserPageModel page(tabs);
  const auto vecRows = page.Rows();
  ASSERT_EQ(vecRows.size(), 3u);
  EXPECT_EQ(vecRows[2].strNumber, "3");
  EXPECT_EQ(vecRows[2].nRecord, 3);
  EXPECT_STREQ(vecRows[2].pszState, "IDS_ALARM_LD_PTZ_01");
}

TEST_F(UserPagesTest, ToggleSendsOnlyTheStateAndAFailureIsShown) {
  Login("admin");
  CUserPageModel page(tabs);
  // Both are turned down before any call to the camera, as the empty list of sets shows.
  EXPECT_EQ(page.ToggleEnable(0), -1);  // admin
  EXPECT_EQ(page.ToggleEnable(1), -1);  // Default
  EXPECT_TRUE(camera.Sets().empty());
  EXPECT_EQ(page.ToggleEnable(3), 0);
  ASSERT_EQ(camera.Sets().size(), 1u);
  const auto& stSet = camera.Sets()[0];
  EXPECT_EQ(stSet.dwCommand, 122u);
  EXPECT_EQ(stSet.dwAssist, 1u);
  ASSERT_EQ(stSet.vecData.size(), 812u);
  // guard starts disabled, so the toggle sends 1. The word at 424 goes out as 0 although the
  // stored record has 1 there: the rights are left out of this call.
  EXPECT_EQ(Get32(stSet.vecData, 72), 1);
  EXPECT_EQ(Get32(stSet.vecData, 76), 0);
  EXPECT_EQ(Get32(stSet.vecData, 424), 0);
  EXPECT_EQ(Get32(Users(), 12 + 812 * 3 + 72), 1);
  // Makes the next state call fail with 20. A toggle that went through would have gone back to 0,
  // so the 1 checked below shows that the working copy was left alone.
  camera.QueueSetResult(122, 1, 20);
  EXPECT_EQ(page.ToggleEnable(3), 20);
  EXPECT_EQ(Get32(Users(), 12 + 812 * 3 + 72), 1);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_USER_MODIFY_ERROR|IDS_ERROR"}));
  // Saving all pages never sends the user block, changed or not.
  camera.ClearCalls();
  EXPECT_EQ(SaveAllConfig(tabs, tagSaveInput{}), 1);
  EXPECT_TRUE(camera.Sets().empty());
}

TEST_F(UserPagesTest, AnEditStartsFromTheStoredRecord) {
  Login("admin");
  CUserPageModel page(tabs);
  CUserDialogModel dialog(tabs, page.StoredRecord(3));
  EXPECT_FALSE(dialog.IsNewUser());
  EXPECT_FALSE(dialog.View().bNameEnabled);
  EXPECT_TRUE(dialog.View().bBindingEnabled);
  CUserDialogModel::tagInput stInput{"guard", "1234", "1234", "guard@site.example", "0a-1b-2c-3d-4e-5f", true, true};
  ASSERT_EQ(dialog.Confirm(stInput), nullptr);
  // The input has no field for this limit; it survives because the dialog starts from the stored
  // record, and so do the rights at 424.
  EXPECT_EQ(GetText(dialog.Record(), 150, 16), "10.0.0.0");
  EXPECT_EQ(Get32(dialog.Record(), 424), 1);
  EXPECT_EQ(dialog.Record()[144], 0x0A);
  EXPECT_EQ(page.EditUser(3, dialog.Record()), 0);
  ASSERT_EQ(camera.Sets().size(), 1u);
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, 76), 1);
  EXPECT_EQ(GetText(Users(), 12 + 812 * 3 + 166, 256), "guard@site.example");
}

TEST_F(UserPagesTest, TheUserDialogChecksInOrder) {
  Login("admin");
  struct tagCase {
    CUserDialogModel::tagInput stInput;
    const char* pszError;
  };
  // Each refused input breaks a single rule, so the key tells which check caught it. The first
  // flag asks for the MAC binding: when set, a text that ParseMac rejects is refused; when unset,
  // an empty address passes.
  const tagCase aCases[] = {
      {{"new1", "12", "13", "", "", false, true}, "IDS_TWOPWDNOTMATCH"},
      {{"new1", "12", "12", "x@y", "", false, true}, "IDS_INVALIDEMAILADDRESS"},
      {{"new_1", "12", "12", "", "", false, true}, "IDS_EMAILINVALIDUSER"},
      {{"new1", "12a", "12a", "", "", false, true}, "IDS_USER_PASSWARD_ERROE_01"},
      {{"new1", "", "", "", "0A1B2C3D4E5F", true, true}, "IDS_INVALIDMACTOFILL"},
      {{"guard", "", "", "", "", false, true}, "IDS_USER_NAMESAME_ERROR"},
      {{"new1", "", "", "", "", false, true}, nullptr},
  };
  for (const auto& stCase : aCases) {
    // An empty record makes this a dialog for a new user, whose name must not exist yet.
    CUserDialogModel dialog(tabs, {});
    const char* pszResult = dialog.Confirm(stCase.stInput);
    if (stCase.pszError == nullptr) {
      EXPECT_EQ(pszResult, nullptr);
    } else {
      ASSERT_NE(pszResult, nullptr);
      EXPECT_STREQ(pszResult, stCase.pszError);
    }
  }
  // The name that exists already is shown in its message.
  ASSERT_FALSE(view.vecArguments.empty());
  EXPECT_EQ(view.vecMessages.back(), "IDS_USER_NAMESAME_ERROR|IDS_ERROR");
  EXPECT_EQ(view.vecArguments.back(), "guard");
  CUserPageModel page(tabs);
  CUserDialogModel dialog(tabs, {});
  ASSERT_EQ(dialog.Confirm({"new1", "77", "77", "", "", false, true}), nullptr);
  EXPECT_EQ(page.AddUser(dialog.Record()), 0);
  // The assist number tells the kind of change: 1 for a new state or new rights, 2 for an added
  // account, 4 for a deleted one.
  EXPECT_EQ(camera.Sets().back().dwAssist, 2u);
  EXPECT_EQ(GetText(Users(), 12 + 812 * 2 + 4, 64), "new1");  // the first free record
}

TEST_F(UserPagesTest, AValidSlotWithoutANameIsFree) {
  // Together with the three accounts this marks all sixteen records valid, so a search that looked
  // only at the flag would find the block full.
  for (int32_t k : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) Set32(blocks[eBlock::eUsers], 12 + 812 * k, 1);
  Login("admin");
  CUserPageModel page(tabs);
  EXPECT_EQ(page.Rows().size(), 3u);
  EXPECT_TRUE(page.HasFreeRecord());
  CUserDialogModel dialog(tabs, {});
  ASSERT_EQ(dialog.Confirm({"new1", "", "", "", "", false, true}), nullptr);
  EXPECT_EQ(page.AddUser(dialog.Record()), 0);
  EXPECT_EQ(GetText(Users(), 12 + 812 * 2 + 4, 64), "new1");
}

TEST_F(UserPagesTest, AdminCannotBeRenamedDisabledOrBoundAndOthersCannotChangeBindings) {
  Login("admin");
  CUserPageModel page(tabs);
  CUserDialogModel admin(tabs, page.StoredRecord(0));
  EXPECT_FALSE(admin.View().bNameEnabled);
  EXPECT_FALSE(admin.View().bEnableEnabled);
  EXPECT_FALSE(admin.View().bBindingEnabled);
  Login("guard");
  CUserDialogModel own(tabs, CUserPageModel(tabs).StoredRecord(3));
  EXPECT_FALSE(own.View().bBindingEnabled);
  EXPECT_FALSE(own.View().bEnableEnabled);
  EXPECT_FALSE(own.View().bMacEnabled);
}

TEST_F(UserPagesTest, RightsOfTheDefaultAccountAndTheUpgradeRule) {
  Login("admin");
  CUserPageModel page(tabs);
  // A local copy: the values set here do not touch the loaded block.
  std::vector<uint8_t> vecRights = page.RightsPart(1);
  Set32(vecRights, 4 * 69, 2);  // words 65..72 count as checked only when 1
  Set32(vecRights, 4 * 34, 2);  // the others when not 0
  CRightsModel defaults(vecRights, page.IsDefaultAccount(1));
  // Both words hold 2: word 69 lies in the strict range and reads as unchecked, word 34 lies
  // outside it and reads as checked.
  EXPECT_FALSE(defaults.Checked(273));
  EXPECT_TRUE(defaults.Checked(886));
  EXPECT_TRUE(defaults.Changeable(884));
  EXPECT_FALSE(defaults.Changeable(885));
  defaults.SetChecked(885, true);
  EXPECT_FALSE(defaults.Checked(885));
  CRightsModel rights(page.RightsPart(3), false);
  // Checking 276 brings 885 with it, and the result has both words 37 and 33 at 1.
  rights.SetChecked(276, true);
  EXPECT_TRUE(rights.Checked(885));
  const auto vecResult = rights.Result();
  EXPECT_EQ(Get32(vecResult, 4 * 37), 1);
  EXPECT_EQ(Get32(vecResult, 4 * 33), 1);
  EXPECT_EQ(page.SetRights(3, vecResult), 0);
  EXPECT_EQ(Get32(Users(), 12 + 812 * 3 + 424 + 4 * 37), 1);
  camera.QueueSetResult(122, 1, 20);
  EXPECT_EQ(page.SetRights(3, vecResult), 20);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_USER_MODIFY_ERROR|IDS_ERROR"}));
}

TEST_F(UserPagesTest, DeleteAsksAndKeepsTheOwnAccount) {
  Login("guard");
  CUserPageModel page(tabs);
  // The answer would be yes, so the -1 comes from the check for the own account and not from the
  // question.
  EXPECT_EQ(page.DeleteUser(3, [](const std::string&, const std::string&) { return true; }), -1);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_USER_DEL_ERROR_0001|IDS_PROMPT"}));
  Login("admin");
  CUserPageModel adminPage(tabs);
  EXPECT_EQ(adminPage.DeleteUser(3, [](const std::string&, const std::string&) { return false; }), -1);
  EXPECT_TRUE(camera.Sets().empty());
  EXPECT_EQ(adminPage.DeleteUser(3, [](const std::string&, const std::string&) { return true; }), 0);
  EXPECT_EQ(camera.Sets()[0].dwAssist, 4u);
  EXPECT_EQ(GetText(camera.Sets()[0].vecData, 4, 64), "guard");
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, 72), 0);
  EXPECT_EQ(adminPage.Rows().size(), 2u);
}

class OnlineUsersTest : public UserPagesTest {};

TEST_F(OnlineUsersTest, SessionsDisconnectAndTheRestriction) {
  auto& vecUsers = blocks[eBlock::eUsers];
  const auto session = [&](int32_t k, int32_t nRemote, int32_t nProtocol, const char* pszName) {
    const std::size_t entry = 13008 + 116 * k;
    Set32(vecUsers, entry, 1);
    Set32(vecUsers, entry + 4, nRemote);
    Set32(vecUsers, entry + 16, nProtocol);
    SetText(vecUsers, entry + 20, 64, pszName);
    Set32(vecUsers, entry + 84, static_cast<int32_t>(0xC0A80105));
    const int32_t anTime[6] = {2026, 3, 4, 9, 7, 5};
    for (int32_t i = 0; i < 6; ++i) Set32(vecUsers, entry + 88 + 4 * i, anTime[i]);
    // The extra 1000 is less than 1024 and is lost in the division: 4195304 / 1024 shows as 4096.
    Set32(vecUsers, entry + 112, 4096 * 1024 + 1000);
  };
  session(0, 0, 0, "admin");
  session(2, 1, 1, "guard");
  Set32(vecUsers, 14944, 1);
  Set32(vecUsers, 14948, 1);
  camera.SetBlock(eBlock::eUsers, vecUsers);
  Login("admin");
  // The brackets mark translated keys, so the expected texts show which parts are translated and
  // which are data.
  COnlineUsersModel page(tabs, [](const std::string& strKey) { return "<" + strKey + ">"; });
  auto vecRows = page.Rows();
  ASSERT_EQ(vecRows.size(), 2u);
  EXPECT_EQ(vecRows[1].strNumber, "3");  // numbered by entry
  EXPECT_EQ(vecRows[0].strLogin, "<IDS_USERONLINE_LOCAL>");
  EXPECT_EQ(vecRows[1].strLogin, "<IDS_USERONLINE_REMOTE>192.168.1.5<IDS_USER_LOGIN_PROTOCOL_MOBILE>");
  EXPECT_EQ(vecRows[1].strTime, "2026-3-4 9:7:5");
  EXPECT_EQ(vecRows[1].strRate, "4096Kb/s");
  EXPECT_EQ(page.Restriction(), 1);

  // A queued result is used up by one matching call. The own session has a message of its own,
  // while 20 gives the general one.
  camera.QueueSetResult(122, 16, User::kResultOwnSession);
  EXPECT_EQ(page.Disconnect(0), User::kResultOwnSession);
  EXPECT_EQ(view.vecMessages.back(), "IDS_USERONLINE_DEL_YOUSELF_ERROR|IDS_ERROR");
  camera.QueueSetResult(122, 16, 20);
  page.Disconnect(2);
  EXPECT_EQ(view.vecMessages.back(), "IDS_USERONLINE_DEL_ERROR|IDS_ERROR");
  // 4 + 16 * 116 = 1860 zero bytes stand for a session list without entries, which the page gets
  // when it reads again after a successful disconnect.
  std::vector<uint8_t> vecOnline(1860, 0);
  camera.SetPart(121, 8, vecOnline);
  EXPECT_EQ(page.Disconnect(2), 0);
  EXPECT_EQ(camera.Sets().back().vecData.size(), 116u);
  EXPECT_EQ(GetText(camera.Sets().back().vecData, 20, 64), "guard");
  EXPECT_TRUE(page.Rows().empty());  // read again after the disconnect

  // A refused change leaves the shown restriction at 1; the same call without a queued result then
  // brings it to 0.
  camera.QueueSetResult(122, 32, 20);
  EXPECT_EQ(page.SetRestriction(false), 20);
  EXPECT_EQ(page.Restriction(), 1);
  EXPECT_EQ(view.vecMessages.back(), "IDS_USER_WHITE_IP_ENABLE_ERROR|IDS_ERROR");
  EXPECT_EQ(page.SetRestriction(false), 0);
  EXPECT_EQ(page.Restriction(), 0);
}

TEST_F(OnlineUsersTest, AnswerIpListChecksAndImages) {
  auto& vecUsers = blocks[eBlock::eUsers];
  // Entries 0 and 2 listed, entry 1 free.
  Set32(vecUsers, 14864, 1);
  Set32(vecUsers, 14868, static_cast<int32_t>(0x0A000001));
  // An entry has its flag first and the address 4 bytes later, so + 16 is entry 2.
  Set32(vecUsers, 14864 + 16, 1);
  Set32(vecUsers, 14868 + 16, static_cast<int32_t>(0x0A000003));
  camera.SetBlock(eBlock::eUsers, vecUsers);
  Login("admin");
  CAnswerIpModel dialog(tabs);
  ASSERT_EQ(dialog.Addresses().size(), 2u);
  struct tagCase {
    const char* pszText;
    const char* pszError;
  };
  // The first text is well formed but still refused as a format error; the last is already listed
  // in entry 2, behind the free one.
  const tagCase aCases[] = {{"0.0.0.0", "IDS_USER_WHITE_IP_FORMATE_ERROR"},
                            {"10.0.1", "IDS_USER_WHITE_IP_FORMATE_ERROR"},
                            {"10.0.0.256", "IDS_USER_WHITE_IP_FORMATE_ERROR"},
                            {"10.0.0.3", "IDS_USER_WHITE_IP_SAME"}};
  for (const auto& stCase : aCases) {
    const char* pszResult = dialog.Add(stCase.pszText);
    ASSERT_NE(pszResult, nullptr) << stCase.pszText;
    EXPECT_STREQ(pszResult, stCase.pszError);
  }
  EXPECT_TRUE(camera.Sets().empty());
  EXPECT_EQ(dialog.Add("10.0.0.2"), nullptr);
  ASSERT_EQ(camera.Sets().size(), 1u);
  const auto& vecImage = camera.Sets()[0].vecData;
  ASSERT_EQ(vecImage.size(), 14952u);
  // Every listed address goes with the new one, also the one behind the free entry.
  EXPECT_EQ(static_cast<uint32_t>(Get32(vecImage, 14868)), 0x0A000001u);
  // The new address takes the free entry 1, and the others keep their places.
  EXPECT_EQ(static_cast<uint32_t>(Get32(vecImage, 14868 + 8)), 0x0A000002u);
  EXPECT_EQ(static_cast<uint32_t>(Get32(vecImage, 14868 + 16)), 0x0A000003u);
  EXPECT_EQ(Get32(vecImage, 12), 0);  // no user record in the image
  // Three addresses are listed by now; these seven fill the ten entries, so the next one is
  // refused as full.
  for (uint32_t i = 4; i <= 10; ++i) dialog.Add("10.0.1." + std::to_string(i));
  EXPECT_STREQ(dialog.Add("10.0.2.1"), "IDS_USER_WHITE_IP_FULL");

  EXPECT_STREQ(dialog.Delete(-1), "IDS_USER_WHITE_IP_SELECT");
  // The later addresses move up: nine remain, and the flag of the last entry, at 14864 + 72 =
  // 14936, is cleared in the working copy.
  EXPECT_EQ(dialog.Delete(0), nullptr);
  EXPECT_EQ(dialog.Addresses().size(), 9u);
  EXPECT_EQ(dialog.Addresses()[0], 0x0A000002u);
  EXPECT_EQ(Get32(Users(), 14864 + 8 * 9), 0);
  EXPECT_EQ(dialog.DeleteAll(), nullptr);
  // The image sent by DeleteAll has the flag of entry 9 at 1 although only nine addresses were
  // listed, so in this image a flag does not stand for a listed address.
  EXPECT_EQ(Get32(camera.Sets().back().vecData, 14864 + 8 * 9), 1);
  EXPECT_STREQ(dialog.DeleteAll(), "IDS_USER_WHITE_IP_EMPTY");
}

}  // namespace
}  // namespace CameraConfigTest
