/*
 * Checks what was typed for a recorder account, turns it into a UserStruct record, and maps rights
 * between records and check boxes. Typed input goes through CheckUserInput, and the record it
 * fills is what Add and Edit take. The CUserPageModel operations put a record into the store's
 * shared transfer buffer through Send and change the working account table after the device has
 * answered 0. Their result is a message key on failure and nullptr otherwise, and nullptr also
 * covers calls that did nothing, such as one for an unused slot.
 */
#include "UserPage.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ConfigStore.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

bool IsLetterOrDigit(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }
bool IsHex(char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }
// Expects a character that IsHex accepted. Digits sort before letters, so one comparison separates
// them: 'B' is lowered to 'b' and gives 1 + 10 = 11.
int32_t HexValue(char ch) {
  return ch <= '9' ? ch - '0' : (std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10);
}

// Zeroes the whole field first so no tail of a longer old value remains. At most fieldSize - 1
// bytes are copied, which keeps the terminator; longer text is cut by bytes without notice.
// fieldSize must not be 0, or the subtraction wraps.
void StoreText(char* pField, std::size_t fieldSize, const std::string& strText) {
  std::memset(pField, 0, fieldSize);
  std::memcpy(pField, strText.data(), std::min(strText.size(), fieldSize - 1));
}

UserCfgStruct& Users() { return CConfigStore::Instance().Users().stWorking; }

// A slot holds an account when it is present and named: a device may deliver its unused slots
// present with an empty name, and no account can have an empty name.
bool InUse(const UserStruct& stUser) { return stUser.Valid != 0 && stUser.UserName[0] != '\0'; }

// The range test has to come first, because it guards the array access.
bool IsSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < kMaxUsers && InUse(Users().User[nSlot]); }

// An account record that held a password: overwritten before its memory goes.
struct tagRecordCopy {
  tagRecordCopy() : pRecord(std::make_unique<UserStruct>()) {}
  // The destructor body runs before the members are destroyed, so the memory is still owned here.
  // explicit_bzero is used because a plain memset just before a free may be optimised away.
  ~tagRecordCopy() { explicit_bzero(pRecord.get(), sizeof(UserStruct)); }
  std::unique_ptr<UserStruct> pRecord;
};

}  // namespace

// Returns 1 or 0. Empty text passes, so an account may go without an address, while null fails.
// The local part may hold '_', '-' and '.' inside but not at its ends; the domain takes letters,
// digits and single inner dots, so a hyphen there is refused.
int32_t IsValidEmailAddress(const char* pszText) {
  if (pszText == nullptr) return 0;
  if (*pszText == '\0') return 1;
  const std::string strText = pszText;
  const std::size_t at = strText.find('@');
  if (at == std::string::npos || at == 0 || strText.find('@', at + 1) != std::string::npos) return 0;
  const std::string strLocal = strText.substr(0, at);
  const std::string strDomain = strText.substr(at + 1);
  if (strDomain.size() < 3) return 0;
  for (std::size_t i = 0; i < strLocal.size(); ++i) {
    const char ch = strLocal[i];
    if (IsLetterOrDigit(ch)) continue;
    if (ch != '_' && ch != '-' && ch != '.') return 0;
    if (i == 0 || i + 1 == strLocal.size()) return 0;
  }
  if (strDomain.find('.') == std::string::npos) return 0;
  for (std::size_t i = 0; i < strDomain.size(); ++i) {
    const char ch = strDomain[i];
    if (IsLetterOrDigit(ch)) continue;
    if (ch != '.') return 0;
    if (i == 0 || i + 1 == strDomain.size() || strDomain[i - 1] == '.') return 0;
  }
  return 1;
}

// Takes exactly 17 characters: six hex pairs at offsets 0, 3, 6 and so on, with ':' or '-' between
// them, mixed if need be. Lower-case digits are raised in the caller's own buffer, even when a
// later pair fails. "1B" becomes 1 * 16 + 11 = 27.
int32_t ParseMacAddress(char* pszText, uint8_t abyMac[6]) {
  if (pszText == nullptr || std::strlen(pszText) != 17) return 0;
  uint8_t abyParsed[6] = {};
  for (int32_t n = 0; n < 6; ++n) {
    char* pPair = pszText + 3 * n;
    for (int32_t k = 0; k < 2; ++k)
      if (pPair[k] >= 'a' && pPair[k] <= 'f') pPair[k] = static_cast<char>(pPair[k] - 'a' + 'A');
    if (!IsHex(pPair[0]) || !IsHex(pPair[1])) return 0;
    if (n < 5 && pPair[2] != ':' && pPair[2] != '-') return 0;
    abyParsed[n] = static_cast<uint8_t>(HexValue(pPair[0]) * 16 + HexValue(pPair[1]));
  }
  // Copied out after the last pair has passed, so a refused text leaves abyMac as it was.
  std::memcpy(abyMac, abyParsed, sizeof abyParsed);
  return 1;
}

bool IsValidUserName(const std::string& strName) {
  if (strName.empty()) return false;
  for (char ch : strName)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) return false;
  return true;
}

// Empty text passes, since the loop finds nothing to refuse; an account may therefore have no
// password.
bool IsDigitPassword(const std::string& strPassword) {
  for (char ch : strPassword)
    if (ch < '0' || ch > '9') return false;
  return true;
}

std::string UserNameOf(const UserStruct& stUser) { return NvrCommon::BoundedText(stUser.UserName, sizeof stUser.UserName); }

// Gives slot indexes in ascending order. They can have gaps, so a position in this list is not a
// slot number.
std::vector<int32_t> UserSlots() {
  std::vector<int32_t> vecSlots;
  for (int32_t n = 0; n < kMaxUsers; ++n)
    if (InUse(Users().User[n])) vecSlots.push_back(n);
  return vecSlots;
}

// Without a selected account just the add button can be on. The administrator may set rights but
// not edit or delete the default account, and may edit but not delete or restrict his own; other
// logins may edit their own account alone. Names are compared case-sensitively.
tagUserButtons UserButtons(const std::string& strLogin, const UserStruct* pUser) {
  tagUserButtons stButtons;
  const bool bAdmin = strLogin == kAdminName;
  stButtons.bAdd = bAdmin;
  if (pUser == nullptr) return stButtons;
  const std::string strName = UserNameOf(*pUser);
  if (strName == kDefaultName && bAdmin) {
    stButtons.bRights = true;
  } else if (strName == kAdminName && bAdmin) {
    stButtons.bEdit = true;
  } else if (bAdmin) {
    stButtons.bDelete = stButtons.bEdit = stButtons.bRights = true;
  } else if (strName == strLogin) {
    stButtons.bEdit = true;
  }
  return stButtons;
}

tagUserInput::~tagUserInput() {
  NvrCommon::WipeText(strPassword);
  NvrCommon::WipeText(strConfirm);
}

void FillUserInput(const UserStruct& stUser, tagUserInput& stInput) {
  if (stUser.Valid != 1) return;
  stInput.strName = UserNameOf(stUser);
  // The old texts are overwritten before the assignments, which might otherwise release or shorten
  // their buffers with the former password still in them.
  NvrCommon::WipeText(stInput.strPassword);
  NvrCommon::WipeText(stInput.strConfirm);
  stInput.strPassword = NvrCommon::BoundedText(stUser.UserInfo.Password, sizeof stUser.UserInfo.Password);
  stInput.strConfirm = stInput.strPassword;
  stInput.strEmail = NvrCommon::BoundedText(stUser.UserInfo.Email, sizeof stUser.UserInfo.Email);
  const uint8_t* pMac = stUser.UserInfo.LimitMac;
  // Six zero bytes mean no binding. In that case strMac is left untouched.
  stInput.bMacBinding = (pMac[0] | pMac[1] | pMac[2] | pMac[3] | pMac[4] | pMac[5]) != 0;
  if (stInput.bMacBinding) {
    char szMac[18] = {};
    std::snprintf(szMac, sizeof szMac, "%02X:%02X:%02X:%02X:%02X:%02X", pMac[0], pMac[1], pMac[2], pMac[3], pMac[4], pMac[5]);
    stInput.strMac = szMac;
  }
  stInput.bEnabled = stUser.UserEnable.Enable != 0;
}

// The first failed check decides the message key, and stRecord is written only if none failed, so
// a null pszKey tells the caller that the record can be used.
tagUserCheck CheckUserInput(const tagUserInput& stInput, bool bAddMode, UserStruct& stRecord) {
  tagUserCheck stCheck;
  uint8_t abyMac[6] = {};
  if (stInput.strPassword != stInput.strConfirm) {
    stCheck.pszKey = "IDS_TWOPWDNOTMATCH";
  } else if (IsValidEmailAddress(stInput.strEmail.c_str()) == 0) {
    stCheck.pszKey = "IDS_INVALIDEMAILADDRESS";
  } else if (!IsValidUserName(stInput.strName)) {
    stCheck.pszKey = "IDS_EMAILINVALIDUSER";
  } else if (!IsDigitPassword(stInput.strPassword)) {
    stCheck.pszKey = "IDS_USER_PASSWARD_ERROE_01";
  } else if (stInput.bMacBinding && ParseMacAddress(std::string(stInput.strMac).data(), abyMac) == 0) {
    // The test parsed a temporary copy, because ParseMacAddress changes its text in place and
    // stInput is const.
    stCheck.pszKey = "IDS_INVALIDMACTOFILL";
  } else if (bAddMode) {
    // Done just when adding: an edited account would find its own name in the table.
    for (int32_t n : UserSlots())
      if (UserNameOf(Users().User[n]) == stInput.strName) {
        stCheck.pszKey = "IDS_USER_NAMESAME_ERROR";
        stCheck.strName = stInput.strName;
      }
  }
  if (stCheck.pszKey != nullptr) return stCheck;
  // Clearing everything leaves the valid flags of UserInfo and UserRight at 0; Add and Edit set
  // the ones they need. An unbound account also keeps the zero address that FillUserInput reads as
  // no binding.
  explicit_bzero(&stRecord, sizeof stRecord);
  stRecord.Valid = 1;
  StoreText(stRecord.UserName, sizeof stRecord.UserName, stInput.strName);
  StoreText(stRecord.UserInfo.Password, sizeof stRecord.UserInfo.Password, stInput.strPassword);
  StoreText(stRecord.UserInfo.Email, sizeof stRecord.UserInfo.Email, stInput.strEmail);
  if (stInput.bMacBinding) std::memcpy(stRecord.UserInfo.LimitMac, abyMac, sizeof abyMac);
  stRecord.UserEnable.Valid = 1;
  stRecord.UserEnable.Enable = stInput.bEnabled ? 1 : 0;
  return stCheck;
}

// The template is never used as a format string; the first "%s" is replaced by hand. "User %s
// exists" with "bob" gives "User bob exists", and a template without the mark gets the name
// appended.
std::string NameInUseText(const std::string& strTemplate, const std::string& strName) {
  const std::size_t at = strTemplate.find("%s");
  if (at == std::string::npos) return strTemplate + " " + strName;
  return strTemplate.substr(0, at) + strName + strTemplate.substr(at + 2);
}

tagRightsBoxes AdvancedRightsBoxes(const UserRightStruct& stRights, int32_t nChannels) {
  tagRightsBoxes stBoxes;
  nChannels = ClampCount(nChannels, kMaxChannels);
  for (int32_t i = 0; i < 5; ++i) stBoxes.abLocal[i] = stRights.LocalRight[i] != 0;
  for (int32_t i = 0; i < 6; ++i) stBoxes.abRemote[i] = stRights.RemoteRight[i] != 0;
  for (int32_t r = 0; r < 8; ++r) {
    const auto dwMask = static_cast<uint32_t>(stRights.ChannelRight[r]);
    // Starts false with no channels, so the all box is not ticked for an empty row. With 4
    // channels, mask 0x0F ticks it and 0x07 does not.
    bool bAll = nChannels > 0;
    for (int32_t n = 0; n < nChannels; ++n) {
      stBoxes.aabChannels[r][n] = (dwMask & (1u << n)) != 0;
      bAll = bAll && stBoxes.aabChannels[r][n];
    }
    stBoxes.abAllChannels[r] = bAll;
  }
  return stBoxes;
}

// Builds each mask from zero, so bits at or above nChannels are dropped. abAllChannels is not read
// here; the single channel boxes decide.
void StoreAdvancedRights(const tagRightsBoxes& stBoxes, int32_t nChannels, UserRightStruct& stRights) {
  nChannels = ClampCount(nChannels, kMaxChannels);
  for (int32_t i = 0; i < 5; ++i) stRights.LocalRight[i] = stBoxes.abLocal[i] ? 1 : 0;
  for (int32_t i = 0; i < 6; ++i) stRights.RemoteRight[i] = stBoxes.abRemote[i] ? 1 : 0;
  for (int32_t r = 0; r < 8; ++r) {
    uint32_t dwMask = 0;
    for (int32_t n = 0; n < nChannels; ++n)
      if (stBoxes.aabChannels[r][n]) dwMask |= 1u << n;
    stRights.ChannelRight[r] = static_cast<int32_t>(dwMask);
  }
}

// A channel right counts as ticked only for exactly 0xFFFF; a partial mask such as 0x00FF shows as
// unticked.
tagRightsBoxes NormalRightsBoxes(const UserRightStruct& stRights) {
  tagRightsBoxes stBoxes;
  for (int32_t i = 0; i < 5; ++i) stBoxes.abLocal[i] = stRights.LocalRight[i] != 0;
  for (int32_t i = 0; i < 6; ++i) stBoxes.abRemote[i] = stRights.RemoteRight[i] != 0;
  for (int32_t r = 0; r < 8; ++r) stBoxes.abAllChannels[r] = stRights.ChannelRight[r] == 0xFFFF;
  return stBoxes;
}

void StoreNormalRights(const tagRightsBoxes& stBoxes, UserRightStruct& stRights) {
  for (int32_t i = 0; i < 5; ++i) stRights.LocalRight[i] = stBoxes.abLocal[i] ? 1 : 0;
  for (int32_t i = 0; i < 6; ++i) stRights.RemoteRight[i] = stBoxes.abRemote[i] ? 1 : 0;
  for (int32_t r = 0; r < 8; ++r) stRights.ChannelRight[r] = stBoxes.abAllChannels[r] ? 0xFFFF : 0;
}

bool UserFunctionsOffered() { return CConfigStore::Instance().m_stCustom.stWorking.User.WorkMode == 1; }

int32_t CUserPageModel::FreeSlot() {
  for (int32_t n = 0; n < kMaxUsers; ++n)
    if (!InUse(Users().User[n])) return n;
  return -1;
}

// Returns SetConfig's result, which callers treat as success when it is 0. The transfer buffer is
// shared, so it is cleared before use as well as after.
int32_t CUserPageModel::Send(uint32_t dwAssist, const UserStruct& stRecord) {
  CfgInfoBuffer& stBuffer = CConfigStore::Instance().Transfer();
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = 122;
  stBuffer.m_dwAssistCommand = dwAssist;
  stBuffer.m_dwConfigLen = sizeof(UserStruct);
  std::memcpy(stBuffer.m_acConfig, &stRecord, sizeof(UserStruct));
  const int32_t nResult = m_ciu.SetConfig(m_hUser, &stBuffer);
  // The buffer held the account's password.
  explicit_bzero(&stBuffer, sizeof stBuffer);
  return nResult;
}

// With a full table it returns nullptr and nSlot is -1, so callers must look at nSlot as well as
// the key.
const char* CUserPageModel::Add(const UserStruct& stRecord, int32_t& nSlot) {
  nSlot = FreeSlot();
  if (nSlot < 0) return nullptr;
  tagRecordCopy stCopy;
  *stCopy.pRecord = stRecord;
  stCopy.pRecord->Valid = 1;
  stCopy.pRecord->UserInfo.Valid = 1;
  if (Send(kUserCreate, *stCopy.pRecord) != 0) {
    nSlot = -1;
    return "IDS_OPERFAILED";
  }
  // Set after sending: the device gets the rights flag as the caller passed it, while the table
  // entry is marked as having rights.
  stCopy.pRecord->UserRight.Valid = 1;
  Users().User[nSlot] = *stCopy.pRecord;
  return nullptr;
}

const char* CUserPageModel::Edit(int32_t nSlot, const UserStruct& stRecord) {
  if (!IsSlot(nSlot)) return nullptr;
  tagRecordCopy stCopy;
  *stCopy.pRecord = stRecord;
  stCopy.pRecord->UserInfo.Valid = 1;
  if (Send(kUserChange, *stCopy.pRecord) != 0) return "IDS_OPERFAILED";
  // Copied part by part so that the slot's rights survive; the enable state changes only if the
  // record carried one.
  UserStruct& stUser = Users().User[nSlot];
  std::memcpy(stUser.UserName, stCopy.pRecord->UserName, sizeof stUser.UserName);
  stUser.UserInfo = stCopy.pRecord->UserInfo;
  if (stCopy.pRecord->UserEnable.Valid == 1) stUser.UserEnable = stCopy.pRecord->UserEnable;
  return nullptr;
}

const char* CUserPageModel::SetRights(int32_t nSlot, const UserRightStruct& stRights) {
  if (!IsSlot(nSlot)) return nullptr;
  tagRecordCopy stCopy;
  *stCopy.pRecord = Users().User[nSlot];
  stCopy.pRecord->UserRight = stRights;
  stCopy.pRecord->UserRight.Valid = 1;
  stCopy.pRecord->UserInfo.Valid = 0;
  if (Send(kUserChange, *stCopy.pRecord) != 0) return "IDS_OPERFAILED";
  Users().User[nSlot].UserRight = stCopy.pRecord->UserRight;
  return nullptr;
}

const char* CUserPageModel::ToggleEnable(int32_t nSlot, bool& bFlipped) {
  bFlipped = false;
  if (!IsSlot(nSlot)) return nullptr;
  UserStruct& stUser = Users().User[nSlot];
  const std::string strName = UserNameOf(stUser);
  if (strName == kDefaultName || strName == kAdminName) return nullptr;
  // The flipped state goes out at once with its enable part alone (it used to wait for an edit
  // that might never come); copy A changes only when the device took it.
  tagRecordCopy stCopy;
  *stCopy.pRecord = stUser;
  stCopy.pRecord->UserEnable.Valid = 1;
  // Any non-zero state counts as enabled and becomes 0.
  stCopy.pRecord->UserEnable.Enable = stUser.UserEnable.Enable == 0 ? 1 : 0;
  stCopy.pRecord->UserInfo.Valid = 0;
  stCopy.pRecord->UserRight.Valid = 0;
  if (Send(kUserChange, *stCopy.pRecord) != 0) return "IDS_OPERFAILED";
  stUser.UserEnable = stCopy.pRecord->UserEnable;
  bFlipped = true;
  return nullptr;
}

bool CUserPageModel::IsOwnAccount(int32_t nSlot, const std::string& strLogin) {
  return IsSlot(nSlot) && UserNameOf(Users().User[nSlot]) == strLogin;
}

// Refuses to delete the account that is logged in. The record sent holds just the name and the
// valid flag. Zeroing the slot afterwards makes it free for FreeSlot without moving the others, so
// slot numbers held elsewhere keep their meaning.
const char* CUserPageModel::Remove(int32_t nSlot, const std::string& strLogin) {
  if (!IsSlot(nSlot)) return nullptr;
  UserStruct& stUser = Users().User[nSlot];
  if (UserNameOf(stUser) == strLogin) return "IDS_USER_DEL_ERROR_0001";
  tagRecordCopy stCopy;
  stCopy.pRecord->Valid = 1;
  std::memcpy(stCopy.pRecord->UserName, stUser.UserName, sizeof stUser.UserName);
  if (Send(kUserRemove, *stCopy.pRecord) != 0) return "IDS_USER_DEL_ERROR_0001";
  // The slot is free: its password goes with it.
  explicit_bzero(&stUser, sizeof stUser);
  return nullptr;
}

}  // namespace NvrConfig
