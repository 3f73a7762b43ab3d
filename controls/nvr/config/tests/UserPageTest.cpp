// The user page and its dialogs without Qt: the validators, the buttons a login may use, the
// account dialog's checks, the rights dialogs, and the operations sent to the fake unit at once.

#include <gtest/gtest.h>

#include <cstring>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "UserPage.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Starts from a zeroed record, so rights, e-mail and MAC are empty, then marks the enable, info
// and rights parts as present. The strcpy calls have no bound: names and passwords passed here
// must fit their fields.
void Account(UserStruct& stUser, const char* pszName, const char* pszPassword = "1234") {
  stUser = UserStruct{};
  stUser.Valid = 1;
  std::strcpy(stUser.UserName, pszName);
  stUser.UserEnable.Valid = stUser.UserInfo.Valid = stUser.UserRight.Valid = 1;
  stUser.UserEnable.Enable = 1;
  std::strcpy(stUser.UserInfo.Password, pszPassword);
}

TEST(UserValidatorsTest, EmailAddresses) {
  struct tagCase {
    const char* pszText;
    int32_t nValid;
  } const kCases[] = {
      {"", 1},          {"a@b.c", 1},      {"a.b@c.d", 1},     {"x_y-z@mail.example.com", 1},
      {"a@bc", 0},      {".a@b.c", 0},     {"a@b..c", 0},      {"a@b.c.", 0},
      {"a@.bc", 0},     {"@b.c", 0},       {"a@@b.c", 0},      {"a@b@c.d", 0},
      {"a.@b.c", 0},    {"_a@b.c", 0},     {"a b@c.d", 0},     {"a@b_c.d", 0},
      {"a@b.", 0},      {"ab", 0},
  };
  for (const tagCase& stCase : kCases) EXPECT_EQ(IsValidEmailAddress(stCase.pszText), stCase.nValid) << stCase.pszText;
  EXPECT_EQ(IsValidEmailAddress(nullptr), 0);
}

// The parser writes upper case back into the text it is given, so the inputs here are writable
// arrays or string copies, not literals.
TEST(UserValidatorsTest, MacAddressesNamesAndPasswords) {
  uint8_t abyMac[6] = {9, 9, 9, 9, 9, 9};
  // A text in lower case parses and is left in upper case.
  char szLower[] = "00-1a-2B-3c-4D-ff";
  EXPECT_EQ(ParseMacAddress(szLower, abyMac), 1);
  EXPECT_STREQ(szLower, "00-1A-2B-3C-4D-FF");
  const uint8_t kExpected[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFF};
  EXPECT_EQ(std::memcmp(abyMac, kExpected, 6), 0);
  char szColons[] = "00:11:22:33:44:55";
  EXPECT_EQ(ParseMacAddress(szColons, abyMac), 1);
  EXPECT_EQ(ParseMacAddress(nullptr, abyMac), 0);
  // Several of these have the right length of 17 and fail on something else: a digit beyond F,
  // dots as separators, or a colon one place early as in "0:011:22:33:44:55".
  for (const char* pszBad : {"001122334455", "00:11:22:33:44:5", "00:11:22:33:44:555", "00:11:22:33:44:5G",
                             "00.11.22.33.44.55", "0:011:22:33:44:55", ""}) {
    uint8_t abyOut[6] = {7, 7, 7, 7, 7, 7};
    std::string strBad = pszBad;
    EXPECT_EQ(ParseMacAddress(strBad.data(), abyOut), 0) << pszBad;
    // A rejected text must leave the caller's bytes alone; the first one still holds the 7 it was
    // preset with.
    EXPECT_EQ(abyOut[0], 7) << pszBad;
  }
  EXPECT_TRUE(IsValidUserName("Guard01"));
  // Space, underscore, hyphen and bytes above 0x7F are refused, and so is the empty name, unlike
  // the empty password below.
  for (const char* pszBad : {"", "a b", "a_b", "a-b", "\xE5\xBC\xA0"}) EXPECT_FALSE(IsValidUserName(pszBad)) << pszBad;
  EXPECT_TRUE(IsDigitPassword(""));
  EXPECT_TRUE(IsDigitPassword("0123"));
  EXPECT_FALSE(IsDigitPassword("12a4"));
}

// In these rows add depends on the login alone, while the other buttons depend on the pair. admin
// may edit itself but not delete itself or change its own rights, and on Default it gets the
// rights button alone. Other logins get edit, and just on their own account.
TEST(UserButtonsTest, WhatEachLoginMayDo) {
  UserStruct stAdmin, stDefault, stGuard;
  Account(stAdmin, "admin");
  Account(stDefault, "Default");
  Account(stGuard, "guard");
  struct tagCase {
    const char* pszLogin;
    const UserStruct* pUser;
    bool bAdd, bDelete, bEdit, bRights;
  } const kCases[] = {
      {"admin", nullptr, true, false, false, false},   {"admin", &stAdmin, true, false, true, false},
      {"admin", &stDefault, true, false, false, true}, {"admin", &stGuard, true, true, true, true},
      {"guard", &stGuard, false, false, true, false},  {"guard", &stAdmin, false, false, false, false},
      {"guard", &stDefault, false, false, false, false}, {"Default", &stDefault, false, false, true, false},
  };
  for (const tagCase& stCase : kCases) {
    // A null user stands for no selection; then the admin login keeps add and nothing else.
    const tagUserButtons stButtons = UserButtons(stCase.pszLogin, stCase.pUser);
    const std::string strWhat = std::string(stCase.pszLogin) + " on " + (stCase.pUser ? stCase.pUser->UserName : "none");
    EXPECT_EQ(stButtons.bAdd, stCase.bAdd) << strWhat;
    EXPECT_EQ(stButtons.bDelete, stCase.bDelete) << strWhat;
    EXPECT_EQ(stButtons.bEdit, stCase.bEdit) << strWhat;
    EXPECT_EQ(stButtons.bRights, stCase.bRights) << strWhat;
  }
}

// Three accounts in slots 1, 4 and 9. The gaps show up any mix-up between a slot number and a
// position in the list. SetUp does not load them: each test calls Load itself, so it can still
// alter m_stBlocks first.
class UserPageTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    Account(m_stBlocks.stUsers.User[1], "admin", "9999");
    Account(m_stBlocks.stUsers.User[4], "guard");
    Account(m_stBlocks.stUsers.User[9], "Default");
  }
  // A reference to the store's working copy, not a copy of it: reads after an operation see its
  // effect, and writes through it change the store.
  UserCfgStruct& UsersA() { return CConfigStore::Instance().Users().stWorking; }
  tagDeviceBlocks m_stBlocks;
};

// The first two rows hold two faults at once and fix the order: a password mismatch is reported
// before a bad e-mail, and a bad e-mail before a bad name. The "junk" row passes because the MAC
// text is ignored while binding is off.
TEST_F(UserPageTest, AccountDialogChecksInOrder) {
  ASSERT_EQ(0, Load(m_stBlocks));
  struct tagCase {
    const char* pszName;
    const char* pszPassword;
    const char* pszConfirm;
    const char* pszEmail;
    bool bMac;
    const char* pszMac;
    const char* pszKey;
  } const kCases[] = {
      {"new1", "12", "13", "bad", false, "", "IDS_TWOPWDNOTMATCH"},
      {"new 1", "12", "12", "bad", false, "", "IDS_INVALIDEMAILADDRESS"},
      {"new_1", "12", "12", "a@b.c", false, "", "IDS_EMAILINVALIDUSER"},
      {"new1", "12a", "12a", "", false, "", "IDS_USER_PASSWARD_ERROE_01"},
      {"new1", "", "", "", true, "001122334455", "IDS_INVALIDMACTOFILL"},
      {"guard", "1", "1", "", false, "", "IDS_USER_NAMESAME_ERROR"},
      {"new1", "", "", "", false, "junk", nullptr},
      {"new1", "42", "42", "a@b.c", true, "00-11-22-33-44-55", nullptr},
  };
  for (const tagCase& stCase : kCases) {
    tagUserInput stInput;
    stInput.strName = stCase.pszName;
    stInput.strPassword = stCase.pszPassword;
    stInput.strConfirm = stCase.pszConfirm;
    stInput.strEmail = stCase.pszEmail;
    stInput.bMacBinding = stCase.bMac;
    stInput.strMac = stCase.pszMac;
    stInput.bEnabled = true;
    UserStruct stRecord{};
    // The flag true means a new account, so a name already in the store is a clash, as the "guard"
    // row expects.
    const tagUserCheck stCheck = CheckUserInput(stInput, true, stRecord);
    if (stCase.pszKey == nullptr) {
      EXPECT_EQ(stCheck.pszKey, nullptr) << stCase.pszName << " " << stCheck.pszKey;
      EXPECT_EQ(stRecord.Valid, 1u);
      EXPECT_STREQ(stRecord.UserName, "new1");
      EXPECT_STREQ(stRecord.UserInfo.Password, stCase.pszPassword);
      EXPECT_EQ(stRecord.UserEnable.Valid, 1u);
      EXPECT_EQ(stRecord.UserEnable.Enable, 1);
      // The check fills in the password but leaves the info and rights parts unmarked. Marking
      // them is left to the model, as the add test below shows with a record built the same way.
      EXPECT_EQ(stRecord.UserInfo.Valid, 0u);
      EXPECT_EQ(stRecord.UserRight.Valid, 0u);
      // The last byte shows whether the MAC was parsed into the record: 0x55 with binding on, 0
      // with it off.
      EXPECT_EQ(stRecord.UserInfo.LimitMac[5], stCase.bMac ? 0x55 : 0);
    } else {
      EXPECT_STREQ(stCheck.pszKey, stCase.pszKey) << stCase.pszName;
      // After a failed check the record is still not marked valid, so it cannot pass for an
      // account.
      EXPECT_EQ(stRecord.Valid, 0u);
    }
  }
  // In edit mode the name of the account itself is no clash.
  tagUserInput stEdit;
  FillUserInput(UsersA().User[4], stEdit);
  UserStruct stRecord{};
  // The same name gave IDS_USER_NAMESAME_ERROR in the table above; the difference here is the flag
  // false.
  EXPECT_EQ(CheckUserInput(stEdit, false, stRecord).pszKey, nullptr);
  EXPECT_STREQ(stRecord.UserInfo.Password, "1234");
}

// A stored MAC that is not zero ticks the binding box and is shown with colons, whichever
// separator was typed.
TEST(UserDialogTest, FillShowsTheBindingAndTheNameGoesInWithoutFormatting) {
  UserStruct stUser;
  Account(stUser, "guard");
  const uint8_t kMac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  std::memcpy(stUser.UserInfo.LimitMac, kMac, 6);
  tagUserInput stInput;
  FillUserInput(stUser, stInput);
  EXPECT_TRUE(stInput.bMacBinding);
  EXPECT_EQ(stInput.strMac, "00:11:22:33:44:55");
  EXPECT_EQ(stInput.strPassword, "1234");
  // The name is put in place of %s as plain text. Passed through a printf-style call, a name such
  // as "%n%s" would be at risk of being read as directives. A text without %s gets the name added
  // after a space.
  EXPECT_EQ(NameInUseText("User %s already exists", "%n%s"), "User %n%s already exists");
  EXPECT_EQ(NameInUseText("Name in use:", "bob"), "Name in use: bob");
}

// Each ChannelRight entry is a bit mask with one bit per channel. The advanced dialog works on the
// device's channel count, here 8, while the normal dialog knows just 0xFFFF or nothing. Entries
// without a box must survive a store by either dialog.
TEST(UserRightsTest, AdvancedAndNormalDialogs) {
  UserRightStruct stRights{};
  stRights.LocalRight[2] = 1;
  stRights.LocalRight[9] = 5;  // no box: kept
  stRights.RemoteRight[4] = 1;
  stRights.ChannelRight[0] = static_cast<int32_t>(0xFFFFFF0Fu);  // bits 0-3 and 8-31
  stRights.ChannelRight[1] = 0xFF;
  stRights.ChannelRight[9] = 77;
  tagRightsBoxes stBoxes = AdvancedRightsBoxes(stRights, 8);
  EXPECT_TRUE(stBoxes.abLocal[2]);
  EXPECT_TRUE(stBoxes.abRemote[4]);
  // Bits 4-7 are clear, so the eight channels are not all allowed; 0xFF in the next entry is
  // enough for its box.
  EXPECT_FALSE(stBoxes.abAllChannels[0]);
  EXPECT_TRUE(stBoxes.abAllChannels[1]);
  // Bit 8 is set in the mask, but the device has channels 0-7, so no box shows it.
  EXPECT_FALSE(stBoxes.aabChannels[0][8]);
  stBoxes.aabChannels[0][5] = true;
  StoreAdvancedRights(stBoxes, 8, stRights);
  // Bits 0-3 give 0x0F and the box ticked for channel 5 adds 0x20, which makes 0x2F.
  EXPECT_EQ(stRights.ChannelRight[0], 0x2F);  // bits 8-31 cleared
  EXPECT_EQ(stRights.ChannelRight[1], 0xFF);
  EXPECT_EQ(stRights.ChannelRight[9], 77);
  EXPECT_EQ(stRights.LocalRight[9], 5);
  EXPECT_EQ(stRights.LocalRight[2], 1);

  stRights.ChannelRight[2] = 0xFFFF;
  stRights.ChannelRight[3] = 0xFF;  // all 8 channels of the device, but not 0xFFFF
  stBoxes = NormalRightsBoxes(stRights);
  EXPECT_TRUE(stBoxes.abAllChannels[2]);
  EXPECT_FALSE(stBoxes.abAllChannels[3]);
  stBoxes.abAllChannels[4] = true;
  StoreNormalRights(stBoxes, stRights);
  // Storing the normal dialog turns an unticked box into 0, so the 0xFF set in the advanced
  // dialog's manner is lost even though nobody touched that box.
  EXPECT_EQ(stRights.ChannelRight[3], 0);
  EXPECT_EQ(stRights.ChannelRight[4], 0xFFFF);
  EXPECT_EQ(stRights.ChannelRight[9], 77);
}

// The operations build on each other and their commands are checked by position at the end, so an
// operation added in between shifts the indexes and expected values below.
TEST_F(UserPageTest, AddEditRightsToggleAndDeleteGoOutAtOnce) {
  m_stBlocks.stUsers.User[0].Valid = 1;  // present without a name: a free slot
  ASSERT_EQ(0, Load(m_stBlocks));
  EXPECT_EQ(UserSlots(), (std::vector<int32_t>{1, 4, 9}));
  CUserPageModel model(fake, kUser);

  UserStruct stNew{};
  stNew.Valid = 1;
  std::strcpy(stNew.UserName, "night");
  std::strcpy(stNew.UserInfo.Password, "5555");
  stNew.UserEnable = {1, 1};
  int32_t nSlot = -1;
  // The model's operations return null on success and a text key on failure.
  ASSERT_EQ(model.Add(stNew, nSlot), nullptr);
  EXPECT_EQ(nSlot, 0);
  EXPECT_EQ(UserSlots(), (std::vector<int32_t>{0, 1, 4, 9}));
  // stNew came in with its rights part unmarked; the add marks it in the stored account.
  EXPECT_EQ(UsersA().User[0].UserRight.Valid, 1u);

  UserStruct stEdited = UsersA().User[4];
  std::strcpy(stEdited.UserInfo.Email, "g@x.org");
  stEdited.UserRight.Valid = 0;
  stEdited.UserRight.LocalRight[0] = 1;  // not taken: the edit carries no rights
  ASSERT_EQ(model.Edit(4, stEdited), nullptr);
  EXPECT_STREQ(UsersA().User[4].UserInfo.Email, "g@x.org");
  EXPECT_EQ(UsersA().User[4].UserRight.LocalRight[0], 0);

  UserRightStruct stRights = UsersA().User[4].UserRight;
  stRights.RemoteRight[1] = 1;
  ASSERT_EQ(model.SetRights(4, stRights), nullptr);
  EXPECT_EQ(UsersA().User[4].UserRight.RemoteRight[1], 1);

  // Null is also returned when the toggle does not apply, so this flag is what tells a real change
  // from an ignored one.
  bool bFlipped = false;
  ASSERT_EQ(model.ToggleEnable(4, bFlipped), nullptr);
  EXPECT_TRUE(bFlipped);
  EXPECT_EQ(UsersA().User[4].UserEnable.Enable, 0);
  ASSERT_EQ(model.ToggleEnable(1, bFlipped), nullptr);  // admin: nothing
  EXPECT_FALSE(bFlipped);
  ASSERT_EQ(model.ToggleEnable(9, bFlipped), nullptr);  // Default: nothing
  EXPECT_FALSE(bFlipped);

  // Refused before anything is sent, which is why the list of commands below holds five entries
  // and not six.
  EXPECT_STREQ(model.Remove(1, "admin"), "IDS_USER_DEL_ERROR_0001");  // one's own account
  EXPECT_TRUE(CUserPageModel::IsOwnAccount(1, "admin"));
  ASSERT_EQ(model.Remove(4, "admin"), nullptr);
  EXPECT_EQ(UserSlots(), (std::vector<int32_t>{0, 1, 9}));
  EXPECT_EQ(UsersA().User[4].UserInfo.Password[0], '\0');

  // Five commands: add, edit, rights, toggle and remove. The two ignored toggles and the refused
  // removal sent none. The third argument tells the operations apart: 2 for add, 1 for the three
  // changes, 4 for remove.
  const std::vector<NCL::tagCiuCall> vecCalls = fake.CallsOf("KestoCIU_SetConfig");
  ASSERT_EQ(vecCalls.size(), 5u);
  const int64_t kAssists[] = {2, 1, 1, 1, 4};
  for (std::size_t i = 0; i < vecCalls.size(); ++i) {
    EXPECT_EQ(vecCalls[i].vecArguments[1], 122) << i;
    EXPECT_EQ(vecCalls[i].vecArguments[2], kAssists[i]) << i;
    EXPECT_EQ(vecCalls[i].vecArguments[3], static_cast<int64_t>(sizeof(UserStruct))) << i;
  }
  // Rebuilds the record from the bytes the fake unit kept. The size was checked against UserStruct
  // in the loop above, so the copy stays within them.
  auto sent = [&](std::size_t i) {
    UserStruct stUser{};
    std::memcpy(&stUser, vecCalls[i].vecRecord.data(), sizeof stUser);
    return stUser;
  };
  EXPECT_EQ(sent(0).UserInfo.Valid, 1u);
  EXPECT_STREQ(sent(0).UserName, "night");
  EXPECT_EQ(sent(1).UserInfo.Valid, 1u);
  // The Valid marks tell which parts a command carries: rights go without the info part, the
  // toggle without info or rights, and the removal with the name but no password.
  EXPECT_EQ(sent(2).UserInfo.Valid, 0u);
  EXPECT_EQ(sent(2).UserRight.Valid, 1u);
  EXPECT_EQ(sent(3).UserEnable.Valid, 1u);
  EXPECT_EQ(sent(3).UserEnable.Enable, 0);
  EXPECT_EQ(sent(3).UserInfo.Valid, 0u);
  EXPECT_EQ(sent(3).UserRight.Valid, 0u);
  EXPECT_STREQ(sent(4).UserName, "guard");
  EXPECT_EQ(sent(4).UserInfo.Valid, 0u);
  EXPECT_EQ(sent(4).UserInfo.Password[0], '\0');
  // The shared buffer does not keep the last password sent.
  EXPECT_EQ(CConfigStore::Instance().Transfer().m_acConfig[80], 0);
}

// The working copy may change only after the unit has accepted the command. The outputs are preset
// to the opposite of what is expected, so a call that forgets to set them is noticed.
TEST_F(UserPageTest, RefusedOperationsChangeNothingAndSaySo) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CUserPageModel model(fake, kUser);
  const UserCfgStruct stBefore = UsersA();
  fake.SetDefaultResult("KestoCIU_SetConfig", 20);
  UserStruct stNew{};
  std::strcpy(stNew.UserName, "night");
  int32_t nSlot = 0;
  EXPECT_STREQ(model.Add(stNew, nSlot), "IDS_OPERFAILED");
  EXPECT_EQ(nSlot, -1);
  EXPECT_STREQ(model.Edit(4, UsersA().User[4]), "IDS_OPERFAILED");
  EXPECT_STREQ(model.SetRights(4, UserRightStruct{}), "IDS_OPERFAILED");
  bool bFlipped = true;
  EXPECT_STREQ(model.ToggleEnable(4, bFlipped), "IDS_OPERFAILED");
  EXPECT_FALSE(bFlipped);
  // The key is the same as for removing one's own account, so the text alone does not tell the two
  // cases apart.
  EXPECT_STREQ(model.Remove(4, "admin"), "IDS_USER_DEL_ERROR_0001");
  EXPECT_TRUE(SamePart(UsersA(), stBefore));
  // With all 16 slots in use, add does nothing.
  for (int n = 0; n < 16; ++n)
    if (UsersA().User[n].Valid == 0) Account(UsersA().User[n], ("u" + std::to_string(n)).c_str());
  // Drops the refused commands recorded above, so the last check counts just what the full table
  // causes.
  fake.ClearCalls();
  EXPECT_EQ(CUserPageModel::FreeSlot(), -1);
  // The unit would still answer 20, so null shows that it was not asked. It also means that a null
  // result alone does not prove an account was added.
  EXPECT_EQ(model.Add(stNew, nSlot), nullptr);
  EXPECT_TRUE(SetCommands().empty());
}

}  // namespace
}  // namespace NvrConfigTest
