#pragma once

// The user page and its dialogs without Qt: the account list, which buttons the login may use,
// the account dialog's checks, the two rights dialogs, and the add, edit, rights, enable and
// delete operations, each sent to the device at once (set 122, one account record) and taken
// into copy A only when the device accepted it.
//
// The checks here only guide the user; the device decides who may log in. Passwords are never
// logged, and every copy of one made here is overwritten when it is no longer needed.

#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace NvrConfig {

constexpr uint32_t kUserChange = 1;  // assist of set 122
constexpr uint32_t kUserCreate = 2;
constexpr uint32_t kUserRemove = 4;
constexpr int32_t kMaxUsers = 16;
constexpr const char* kAdminName = "admin";
constexpr const char* kDefaultName = "Default";

// The e-mail rule: 1 for an empty text or a valid address, else 0 (also for no text at all).
int32_t IsValidEmailAddress(const char* pszText);
// The MAC rule (17 characters, six hexadecimal pairs separated by ":" or "-"): 1 and the six
// bytes, else 0 and the output untouched. The pairs' letters are turned to upper case in the
// text itself, as far as it was read.
int32_t ParseMacAddress(char* pszText, uint8_t abyMac[6]);
// A non-empty name of A-Z, a-z and 0-9 only.
bool IsValidUserName(const std::string& strName);
// An empty password, or digits only.
bool IsDigitPassword(const std::string& strPassword);

// The slots of the account list, in slot order (slots present with a name).
std::vector<int32_t> UserSlots();
std::string UserNameOf(const UserStruct& stUser);

struct tagUserButtons {
  bool bAdd = false, bDelete = false, bEdit = false, bRights = false;
};
// pUser: the selected row's account, or null.
tagUserButtons UserButtons(const std::string& strLogin, const UserStruct* pUser);

// What the account dialog's fields hold. The passwords are overwritten when it goes.
struct tagUserInput {
  tagUserInput() = default;
  tagUserInput(const tagUserInput&) = delete;
  tagUserInput& operator=(const tagUserInput&) = delete;
  ~tagUserInput();
  std::string strName, strPassword, strConfirm, strEmail, strMac;
  bool bMacBinding = false;
  bool bEnabled = false;
};

// The account dialog's fields for a record (edit) or an empty one (add).
void FillUserInput(const UserStruct& stUser, tagUserInput& stInput);

// The check at OK: an empty message when the input passes and stRecord holds the account (name,
// password, e-mail, MAC, enable part; info and rights present words 0), else the message text
// key and, for a name in use, the name to show with it.
struct tagUserCheck {
  const char* pszKey = nullptr;  // null: passed
  std::string strName;           // for "IDS_USER_NAMESAME_ERROR": the name in use
};
tagUserCheck CheckUserInput(const tagUserInput& stInput, bool bAddMode, UserStruct& stRecord);
// The text of "IDS_USER_NAMESAME_ERROR" with the name put in where the text has its "%s" (the
// text is never used as a format).
std::string NameInUseText(const std::string& strTemplate, const std::string& strName);

// The rights dialogs. Entries and bits no box covers keep the values that came in.
struct tagRightsBoxes {
  bool abLocal[5] = {};
  bool abRemote[6] = {};
  bool aabChannels[8][16] = {};  // the advanced dialog: per row and channel
  bool abAllChannels[8] = {};    // the advanced dialog: all shown boxes of the row checked;
                                 // the normal dialog: the row's mask is 0xFFFF
};
// nChannels: the device's video inputs (at most 16).
tagRightsBoxes AdvancedRightsBoxes(const UserRightStruct& stRights, int32_t nChannels);
void StoreAdvancedRights(const tagRightsBoxes& stBoxes, int32_t nChannels, UserRightStruct& stRights);
tagRightsBoxes NormalRightsBoxes(const UserRightStruct& stRights);
void StoreNormalRights(const tagRightsBoxes& stBoxes, UserRightStruct& stRights);
// The device's user function switch: the advanced rights dialog and the MAC binding.
bool UserFunctionsOffered();

// The operations, each one set 122 at once. null on success; the key of the message otherwise.
class CUserPageModel {
 public:
  CUserPageModel(NCL::ICiu& ciu, int32_t hUser) : m_ciu(ciu), m_hUser(hUser) {}
  // The first free slot, or -1 when all 16 are in use.
  static int32_t FreeSlot();
  // stRecord: what the account dialog returned.
  const char* Add(const UserStruct& stRecord, int32_t& nSlot);
  const char* Edit(int32_t nSlot, const UserStruct& stRecord);
  const char* SetRights(int32_t nSlot, const UserRightStruct& stRights);
  // The enable switch of a row flipped: sent with its enable part. Nothing for "admin" and
  // "Default". bFlipped tells whether anything was sent.
  const char* ToggleEnable(int32_t nSlot, bool& bFlipped);
  // The login's own account cannot be removed (the page says so before it asks).
  static bool IsOwnAccount(int32_t nSlot, const std::string& strLogin);
  // The login's own account is refused before anything is sent.
  const char* Remove(int32_t nSlot, const std::string& strLogin);

 private:
  int32_t Send(uint32_t dwAssist, const UserStruct& stRecord);

  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
};

}  // namespace NvrConfig
