/*
 * Handles a device's user accounts: editing and rights, the account list, online sessions and the
 * list of answer addresses. The code works on one raw user block in the mirror's working copy,
 * where accounts, sessions and addresses lie at fixed offsets. The dialog models check input and
 * build a record or rights part; CUserPageModel then sends it and brings the working copy up to
 * date once the device has accepted. Sessions and addresses are sent as parts of the same block,
 * told apart by an assist code. Failed requests show a message and leave the affected settings as
 * they were.
 */
#include "UserPagesModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "BlockIo.h"

namespace CameraConfig {

namespace {

// Limited to ASCII by explicit ranges, since the result of std::isalnum depends on the locale and
// it may not be given a negative char.
bool IsAsciiAlnum(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'); }

// Describes a request on the user block: dwAssist tells which part or action is meant, and dwSize
// how many bytes go over.
tagBlockInfo UserSet(uint32_t dwAssist, uint32_t dwSize) {
  return tagBlockInfo{eBlock::eUsers, 121, dwAssist, false, dwSize, "UserCfgStruct part"};
}

// Callers must check the range first; a negative number would turn into a huge offset in the
// unsigned conversion.
std::size_t RecordOffset(int32_t nRecord) { return User::kRecords + User::kRecordSize * static_cast<std::size_t>(nRecord); }

// A slot holds an account when it is valid and named: a valid slot without a name (the client
// library reports every slot of the table) can be neither listed nor deleted by name, so it
// counts as free.
bool HoldsAccount(const std::vector<uint8_t>& vecUsers, int32_t nRecord) {
  return Get32(vecUsers, RecordOffset(nRecord)) == 1 && vecUsers.size() > RecordOffset(nRecord) + User::kName &&
         vecUsers[RecordOffset(nRecord) + User::kName] != 0;
}

}  // namespace

bool IsValidEmail(const std::string& strText) {
  // The address is optional, so an empty text passes.
  if (strText.empty()) return true;
  const std::size_t at = strText.find('@');
  // Needs something before the '@' and at least three characters after it, the length of "b.c".
  // The test for position 0 also guarantees that front and back below have a character to read.
  if (at == std::string::npos || at == 0 || strText.size() - at - 1 < 3) return false;
  const std::string strLocal = strText.substr(0, at), strDomain = strText.substr(at + 1);
  for (char ch : strLocal)
    if (!IsAsciiAlnum(ch) && ch != '-' && ch != '.' && ch != '_') return false;
  const auto special = [](char ch) { return ch == '-' || ch == '.' || ch == '_'; };
  if (special(strLocal.front()) || special(strLocal.back())) return false;
  if (strDomain.find('@') != std::string::npos || strDomain.find('.') == std::string::npos) return false;
  for (char ch : strDomain)
    if (!IsAsciiAlnum(ch) && ch != '.') return false;
  // Rules out empty parts between dots, so "a@b..c" and "a@.bc" fail.
  return strDomain.front() != '.' && strDomain.back() != '.' && strDomain.find("..") == std::string::npos;
}

std::optional<std::vector<uint8_t>> ParseMac(const std::string& strText) {
  // Six pairs of digits and five separators make 17 characters; with that length fixed, the
  // indexes below stay inside the text.
  if (strText.size() != 17) return std::nullopt;
  std::vector<uint8_t> vecMac;
  for (std::size_t i = 0; i < 6; ++i) {
    // Each separator is checked by itself, so colons and dashes may be mixed. The last pair has
    // none behind it.
    if (i < 5 && strText[3 * i + 2] != ':' && strText[3 * i + 2] != '-') return std::nullopt;
    uint8_t byValue = 0;
    for (std::size_t k = 0; k < 2; ++k) {
      const char ch = strText[3 * i + k];
      if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      // Builds the byte from two hex digits of either case: "A3" gives 10, then 10 * 16 + 3 = 163.
      byValue = static_cast<uint8_t>(byValue * 16 + (std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : (std::tolower(ch) - 'a' + 10)));
    }
    vecMac.push_back(byValue);
  }
  return vecMac;
}

bool IsValidUserName(const std::string& strText) {
  return !strText.empty() && std::all_of(strText.begin(), strText.end(), IsAsciiAlnum);
}

bool IsDigitsOnly(const std::string& strText) {
  // An empty text passes, so an empty password is accepted by Confirm, whereas an empty user name
  // is not.
  return std::all_of(strText.begin(), strText.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// ----- User dialog -----------------------------------------------------------------------------

CUserDialogModel::CUserDialogModel(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord)
    : m_tabs(tabs), m_vecRecord(std::move(vecRecord)) {
  m_vecRecord.resize(User::kRecordSize, 0);
  const bool bAdminLogin = tabs.Device().strUserName == "admin";
  const bool bUserFunction = Get32(tabs.Mirror().Working(eBlock::eCustom), 8) != 0;
  // A record whose first word is 1 is an existing account to edit. Any other record leaves the
  // view at its defaults for a new user.
  if (Get32(m_vecRecord, 0) == 1) {
    m_bNewUser = false;
    m_stView.strName = GetText(m_vecRecord, User::kName, User::kNameBytes);
    m_stView.strPassword = GetText(m_vecRecord, User::kPassword, User::kPasswordBytes);
    m_stView.strEmail = GetText(m_vecRecord, User::kEmail, User::kEmailBytes);
    // Binding has no flag of its own here: six zero bytes mean that the account is not bound to a
    // MAC address.
    const bool bBound = std::any_of(m_vecRecord.begin() + User::kMac, m_vecRecord.begin() + User::kMac + 6,
                                    [](uint8_t by) { return by != 0; });
    m_stView.bBinding = bBound;
    if (bBound) {
      // Room for the 17 characters and the ending zero.
      char szMac[18];
      std::snprintf(szMac, sizeof szMac, "%02X:%02X:%02X:%02X:%02X:%02X", m_vecRecord[User::kMac],
                    m_vecRecord[User::kMac + 1], m_vecRecord[User::kMac + 2], m_vecRecord[User::kMac + 3],
                    m_vecRecord[User::kMac + 4], m_vecRecord[User::kMac + 5]);
      m_stView.strMac = szMac;
    }
    m_stView.bEnabled = Get32(m_vecRecord, User::kEnable) != 0;
    m_stView.bNameEnabled = false;
  }
  const bool bAdminAccount = m_stView.strName == "admin";
  if (bAdminAccount) m_stView.bNameEnabled = m_stView.bEnableEnabled = false;
  m_stView.bBindingEnabled = bUserFunction;
  // Sets the MAC field's state from the binding, so the restrictions for login and account have to
  // follow; called later, it would open the field again.
  OnBindingChanged(m_stView.bBinding);
  if (!bAdminLogin) m_stView.bBindingEnabled = m_stView.bMacEnabled = m_stView.bEnableEnabled = false;
  // For the account "admin" the binding is hidden and locked whatever the record holds and whoever
  // is logged in.
  if (bAdminAccount) {
    m_stView.bBinding = false;
    m_stView.strMac.clear();
    m_stView.bBindingEnabled = m_stView.bMacEnabled = false;
  }
}

void CUserDialogModel::OnBindingChanged(bool bBinding) {
  m_stView.bBinding = bBinding;
  m_stView.bMacEnabled = bBinding;
  // With this word of the custom block at 0, binding is switched off as a function, and both
  // controls stay locked whatever the box says.
  if (Get32(m_tabs.Mirror().Working(eBlock::eCustom), 8) == 0) m_stView.bBindingEnabled = m_stView.bMacEnabled = false;
}

// Returns nullptr when the record is ready, or the key of the first check that failed, after
// showing it. The stored record is replaced at the very end, so a refused input leaves it
// unchanged.
const char* CUserDialogModel::Confirm(const tagInput& stInput) {
  const auto fail = [this](const char* pszKey) {
    m_tabs.View().ShowMessage(pszKey, "IDS_ERROR", eIcon::eError);
    return pszKey;
  };
  if (stInput.strPassword != stInput.strConfirm) return fail("IDS_TWOPWDNOTMATCH");
  // The length tests use >= here and below because the field also has to hold the ending zero.
  if (!IsValidEmail(stInput.strEmail) || stInput.strEmail.size() >= User::kEmailBytes) return fail("IDS_INVALIDEMAILADDRESS");
  if (!IsValidUserName(stInput.strName) || stInput.strName.size() >= User::kNameBytes) return fail("IDS_EMAILINVALIDUSER");
  if (!IsDigitsOnly(stInput.strPassword) || stInput.strPassword.size() >= User::kPasswordBytes)
    return fail("IDS_USER_PASSWARD_ERROE_01");
  // Stays empty without binding, so whatever is left in the MAC field is then neither checked nor
  // stored.
  std::optional<std::vector<uint8_t>> optMac;
  if (stInput.bBinding) {
    optMac = ParseMac(stInput.strMac);
    if (!optMac) return fail("IDS_INVALIDMACTOFILL");
  }
  // Names are compared for new users alone; an edited account would otherwise collide with its own
  // slot.
  if (m_bNewUser) {
    const auto& vecUsers = m_tabs.Mirror().Working(eBlock::eUsers);
    for (int32_t i = 0; i < User::kCount; ++i)
      if (Get32(vecUsers, RecordOffset(i)) == 1 &&
          GetText(vecUsers, RecordOffset(i) + User::kName, User::kNameBytes) == stInput.strName) {
        m_tabs.View().ShowMessage("IDS_USER_NAMESAME_ERROR", "IDS_ERROR", eIcon::eError, stInput.strName);
        return "IDS_USER_NAMESAME_ERROR";
      }
  }
  // An edit starts from the stored record, so what the dialog does not show (the address limit,
  // the rights) goes back to the camera as it was.
  std::vector<uint8_t> vecRecord = m_bNewUser ? std::vector<uint8_t>(User::kRecordSize, 0) : m_vecRecord;
  Set32(vecRecord, 0, 1);
  SetText(vecRecord, User::kName, User::kNameBytes, stInput.strName);
  SetText(vecRecord, User::kPassword, User::kPasswordBytes, stInput.strPassword);
  SetText(vecRecord, User::kEmail, User::kEmailBytes, stInput.strEmail);
  // Zeroed first, so removing the binding stores the six zero bytes that the constructor reads as
  // not bound.
  std::fill_n(vecRecord.begin() + User::kMac, 6, 0);
  if (optMac) std::copy(optMac->begin(), optMac->end(), vecRecord.begin() + User::kMac);
  Set32(vecRecord, User::kEnable, stInput.bEnabled ? 1 : 0);
  Set32(vecRecord, User::kEnableValid, 1);
  m_vecRecord = std::move(vecRecord);
  return nullptr;
}

// ----- Rights dialog ---------------------------------------------------------------------------

const std::vector<CRightsModel::tagBox>& CRightsModel::Boxes() {
  // Links a word of the rights part to a dialog control; word 33 lies at byte 4 * 33 = 132. Result
  // pairs this table with the checked states by position, so both must keep the same order.
  static const std::vector<tagBox> s_vecBoxes = {
      {1, 878, false},  {2, 882, false},  {3, 306, false},  {4, 883, false},  {5, 884, true},
      {33, 885, true},  {34, 886, true},  {35, 265, true},  {36, 263, true},  {37, 276, true},
      {38, 277, true},  {65, 879, false}, {66, 880, false}, {67, 881, false}, {68, 305, false},
      {69, 273, true},  {70, 274, true},  {71, 275, true},  {72, 301, true},
  };
  return s_vecBoxes;
}

CRightsModel::CRightsModel(std::vector<uint8_t> vecRights, bool bDefaultAccount)
    : m_vecRights(std::move(vecRights)), m_bDefaultAccount(bDefaultAccount) {
  // The rights part has to reach through word 72, the last one in the table, for the reads below.
  m_vecRights.resize(User::kRightBytes, 0);
  for (const auto& stBox : Boxes()) {
    const int32_t nValue = Get32(m_vecRights, 4 * stBox.nWord);
    // Words from 65 up count as checked when exactly 1, lower ones when nonzero. A stored 2 is
    // therefore checked in word 5 but not in word 66.
    m_vecChecked.emplace_back(stBox.nControl, stBox.nWord >= 65 ? nValue == 1 : nValue != 0);
  }
}

bool CRightsModel::Checked(int32_t nControl) const {
  for (const auto& [nId, bChecked] : m_vecChecked)
    if (nId == nControl) return bChecked;
  return false;
}

bool CRightsModel::Changeable(int32_t nControl) const {
  // The default account may change its e-mail right only.
  if (!m_bDefaultAccount) return true;
  // These controls are locked for the default account; an id that is not in the list counts as
  // changeable.
  for (int32_t nLocked : {885, 301, 886, 265, 263, 273, 274, 275, 276, 277})
    if (nLocked == nControl) return false;
  return true;
}

// Checking 276 also checks 885 by calling this method again, so the lock applies to that step as
// well. Clearing either one does not touch the other.
void CRightsModel::SetChecked(int32_t nControl, bool bChecked) {
  if (!Changeable(nControl)) return;
  for (auto& [nId, bValue] : m_vecChecked)
    if (nId == nControl) bValue = bChecked;
  // A remote upgrade takes the remote system settings with it.
  if (nControl == 276 && bChecked) SetChecked(885, true);
}

std::vector<uint8_t> CRightsModel::Result() const {
  // Starts from the rights as loaded, so words without a box, including the leading valid word,
  // are returned unchanged. Words with a box come back as 0 or 1.
  std::vector<uint8_t> vecRights = m_vecRights;
  for (std::size_t i = 0; i < Boxes().size(); ++i) Set32(vecRights, 4 * Boxes()[i].nWord, m_vecChecked[i].second ? 1 : 0);
  return vecRights;
}

// ----- User page -------------------------------------------------------------------------------

std::string CUserPageModel::NameOf(int32_t nRecord) const {
  if (nRecord < 0 || nRecord >= User::kCount) return {};
  return GetText(Users(), RecordOffset(nRecord) + User::kName, User::kNameBytes);
}

std::vector<uint8_t> CUserPageModel::StoredRecord(int32_t nRecord) const {
  // A number out of range gives an empty record of full size, which the user dialog treats as a
  // new user.
  if (nRecord < 0 || nRecord >= User::kCount) return std::vector<uint8_t>(User::kRecordSize, 0);
  return std::vector<uint8_t>(Users().begin() + RecordOffset(nRecord), Users().begin() + RecordOffset(nRecord) + User::kRecordSize);
}

std::vector<uint8_t> CUserPageModel::RightsPart(int32_t nRecord) const {
  const auto vecRecord = StoredRecord(nRecord);
  // The rights are the tail of the record, from their valid word to the end. SetRights expects a
  // part of that same layout.
  return std::vector<uint8_t>(vecRecord.begin() + User::kRightValid, vecRecord.end());
}

std::vector<tagUserRow> CUserPageModel::Rows() const {
  std::vector<tagUserRow> vecRows;
  for (int32_t i = 0; i < User::kCount; ++i) {
    if (!HoldsAccount(Users(), i)) continue;
    // The shown number counts listed accounts while the first field keeps the slot. With slots 0
    // and 3 in use, the rows are numbered 1 and 2 but still refer to 0 and 3.
    vecRows.push_back({i, std::to_string(vecRows.size() + 1), NameOf(i),
                       Get32(Users(), RecordOffset(i) + User::kEnable) != 0 ? "IDS_ALARM_LD_PTZ_02" : "IDS_ALARM_LD_PTZ_01"});
  }
  return vecRows;
}

// Without a valid selection, adding is the one button on offer, and just for the admin login.
tagUserButtons CUserPageModel::Buttons(int32_t nRecord) const {
  tagUserButtons stButtons;
  const bool bAdmin = LoggedInAsAdmin();
  stButtons.bAdd = bAdmin;
  if (nRecord < 0 || nRecord >= User::kCount || Get32(Users(), RecordOffset(nRecord)) != 1) return stButtons;
  const std::string strName = NameOf(nRecord);
  if (strName == "Default" && bAdmin) {
    // Resets the add button as well: with "Default" selected, rights remain, and with "admin"
    // selected, editing remains.
    stButtons = {};
    stButtons.bRights = true;
  } else if (strName == "admin" && bAdmin) {
    stButtons = {};
    stButtons.bEdit = true;
  } else if (bAdmin) {
    stButtons = {true, true, true, true};
  } else {
    // Other logins may edit their own account and nothing else.
    stButtons.bEdit = strName == m_tabs.Device().strUserName;
  }
  return stButtons;
}

// Passes the device's result on without showing anything; each caller picks the message that fits
// its action.
int32_t CUserPageModel::Send(uint32_t dwAssist, const std::vector<uint8_t>& vecData, std::size_t size) {
  return SendBlock(m_tabs.Link(), m_tabs.Device().hUser, UserSet(dwAssist, static_cast<uint32_t>(size)), vecData);
}

// Returns 0 on success, the device's result if it refused, and -1 without a message when the slot
// is not valid or holds one of the two built-in names.
int32_t CUserPageModel::ToggleEnable(int32_t nRecord) {
  const std::string strName = NameOf(nRecord);
  if (nRecord < 0 || nRecord >= User::kCount || Get32(Users(), RecordOffset(nRecord)) != 1 || strName == "Default" ||
      strName == "admin")
    return -1;
  std::vector<uint8_t> vecRecord = StoredRecord(nRecord);
  const int32_t nEnable = Get32(vecRecord, User::kEnable) != 0 ? 0 : 1;
  Set32(vecRecord, 0, 1);
  Set32(vecRecord, User::kEnableValid, 1);
  Set32(vecRecord, User::kEnable, nEnable);
  // The info and rights parts are marked as not valid, so the request offers the enabled state as
  // its change.
  Set32(vecRecord, User::kInfoValid, 0);
  Set32(vecRecord, User::kRightValid, 0);
  const int32_t nResult = Send(User::kAssistModify, vecRecord, User::kRecordSize);
  if (nResult != 0) {
    // A switch the camera refused is said so; the account stays as it was.
    m_tabs.View().ShowMessage("IDS_USER_MODIFY_ERROR", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  // Just this word is taken over. Copying the whole request would also bring its cleared valid
  // words into the table.
  Set32(Users(), RecordOffset(nRecord) + User::kEnable, nEnable);
  return 0;
}

int32_t CUserPageModel::SetRights(int32_t nRecord, const std::vector<uint8_t>& vecRights) {
  if (nRecord < 0 || nRecord >= User::kCount || Get32(Users(), RecordOffset(nRecord)) != 1 ||
      vecRights.size() != User::kRightBytes)
    return -1;
  std::vector<uint8_t> vecRecord = StoredRecord(nRecord);
  // The rights part begins with its own valid word, so the copy overwrites that word too and it
  // has to be set to 1 afterwards.
  std::copy(vecRights.begin(), vecRights.end(), vecRecord.begin() + User::kRightValid);
  Set32(vecRecord, User::kRightValid, 1);
  Set32(vecRecord, User::kInfoValid, 0);
  const int32_t nResult = Send(User::kAssistModify, vecRecord, User::kRecordSize);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_USER_MODIFY_ERROR", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  // Done after the device has accepted, so a refused change leaves the old rights in the table.
  std::copy(vecRights.begin(), vecRights.end(), Users().begin() + RecordOffset(nRecord) + User::kRightValid);
  Set32(Users(), RecordOffset(nRecord) + User::kRightValid, 1);
  return 0;
}

// Uses the same test as AddUser, so true means that AddUser will find a slot in the same table.
bool CUserPageModel::HasFreeRecord() const {
  for (int32_t i = 0; i < User::kCount; ++i)
    if (!HoldsAccount(Users(), i)) return true;
  return false;
}

int32_t CUserPageModel::AddUser(const std::vector<uint8_t>& vecDialogRecord) {
  int32_t nFree = -1;
  // Stops at the first slot without an account. A valid slot without a name is taken too, and its
  // content is overwritten after success.
  for (int32_t i = 0; i < User::kCount && nFree < 0; ++i)
    if (!HoldsAccount(Users(), i)) nFree = i;
  if (nFree < 0) return -1;
  std::vector<uint8_t> vecRecord = vecDialogRecord;
  vecRecord.resize(User::kRecordSize, 0);
  Set32(vecRecord, User::kInfoValid, 1);
  const int32_t nResult = Send(User::kAssistCreate, vecRecord, User::kRecordSize);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_USER_ADD_ERROR", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  // Set after sending, so the request carried the value from the dialog's record, while the table
  // lists the rights as valid.
  Set32(vecRecord, User::kRightValid, 1);
  std::copy(vecRecord.begin(), vecRecord.end(), Users().begin() + RecordOffset(nFree));
  return 0;
}

int32_t CUserPageModel::EditUser(int32_t nRecord, const std::vector<uint8_t>& vecDialogRecord) {
  if (nRecord < 0 || nRecord >= User::kCount || Get32(Users(), RecordOffset(nRecord)) != 1) return -1;
  // The valid word is set in a copy, so the caller's record does not change.
  std::vector<uint8_t> vecRecord = vecDialogRecord;
  vecRecord.resize(User::kRecordSize, 0);
  Set32(vecRecord, User::kInfoValid, 1);
  const int32_t nResult = Send(User::kAssistModify, vecRecord, User::kRecordSize);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_USER_MODIFY_ERROR", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  auto& vecUsers = Users();
  const std::size_t base = RecordOffset(nRecord);
  // Name, user-info part and enabled state; the stored rights stay.
  std::copy(vecRecord.begin() + User::kName, vecRecord.begin() + User::kRightValid, vecUsers.begin() + base + User::kName);
  return 0;
}

int32_t CUserPageModel::DeleteUser(int32_t nRecord, const FnConfirm& fnConfirm) {
  if (nRecord < 0 || nRecord >= User::kCount || Get32(Users(), RecordOffset(nRecord)) != 1) return -1;
  const std::string strName = NameOf(nRecord);
  // The account of the current login cannot be deleted; this is checked before the user is asked
  // to confirm.
  if (strName == m_tabs.Device().strUserName) {
    m_tabs.View().ShowMessage("IDS_USER_DEL_ERROR_0001", "IDS_PROMPT", eIcon::eWarning);
    return -1;
  }
  // A missing callback counts as a refusal, so nothing is deleted without an explicit yes.
  if (!fnConfirm || !fnConfirm("IDS_USER_DEL_SURE", "IDS_PROMPT")) return -1;
  // The request identifies the account by name; the remaining fields are sent as zeros.
  std::vector<uint8_t> vecRecord(User::kRecordSize, 0);
  Set32(vecRecord, 0, 1);
  SetText(vecRecord, User::kName, User::kNameBytes, strName);
  const int32_t nResult = Send(User::kAssistDelete, vecRecord, User::kRecordSize);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_USER_DEL_ERROR_0001", "IDS_PROMPT", eIcon::eWarning);
    return nResult;
  }
  // Clearing the first word is enough to free the slot: the name stays in the bytes, but
  // HoldsAccount looks at this word too.
  Set32(Users(), RecordOffset(nRecord), 0);
  return 0;
}

// ----- Online users ----------------------------------------------------------------------------

std::vector<tagOnlineRow> COnlineUsersModel::Rows() const {
  std::vector<tagOnlineRow> vecRows;
  // Without a text lookup the keys themselves are shown.
  const auto text = [this](const char* pszKey) { return m_fnText ? m_fnText(pszKey) : std::string(pszKey); };
  for (int32_t k = 0; k < 16; ++k) {
    // The entries begin one word behind the start of the online part, so entry 0 is at kOnline +
    // 4.
    const std::size_t entry = User::kOnline + 4 + User::kOnlineEntrySize * k;
    if (Get32(Users(), entry) != 1) continue;
    tagOnlineRow stRow;
    stRow.nEntry = k;
    // Counts slots, not rows, so the number stays with the session when an earlier slot is empty:
    // slot 4 shows 5.
    stRow.strNumber = std::to_string(k + 1);
    stRow.strName = GetText(Users(), entry + 20, 64);
    // A local session gets neither an address nor a protocol in its text.
    if (Get32(Users(), entry + 4) == 0) {
      stRow.strLogin = text("IDS_USERONLINE_LOCAL");
    } else {
      const auto dwAddress = static_cast<uint32_t>(Get32(Users(), entry + 84));
      stRow.strLogin = text("IDS_USERONLINE_REMOTE") + CAnswerIpModel::AddressText(dwAddress);
      const int32_t nProtocol = Get32(Users(), entry + 16);
      // Other protocol values add no text, leaving just the address.
      if (nProtocol == 1) stRow.strLogin += text("IDS_USER_LOGIN_PROTOCOL_MOBILE");
      if (nProtocol == 2) stRow.strLogin += text("IDS_USER_LOGIN_PROTOCOL_VEDO");
    }
    // Six numbers of up to 11 characters, five separators and the zero need 72 bytes, so odd
    // values from the device still fit.
    char szTime[96];
    std::snprintf(szTime, sizeof szTime, "%d-%d-%d %d:%d:%d", Get32(Users(), entry + 88), Get32(Users(), entry + 92),
                  Get32(Users(), entry + 96), Get32(Users(), entry + 100), Get32(Users(), entry + 104),
                  Get32(Users(), entry + 108));
    stRow.strTime = szTime;
    // Whole division drops the remainder: 2047 shows as 1Kb/s.
    stRow.strRate = std::to_string(Get32(Users(), entry + 112) / 1024) + "Kb/s";
    vecRows.push_back(std::move(stRow));
  }
  return vecRows;
}

// Refreshes the online part alone, leaving accounts and addresses in the working copy alone. A
// failed read keeps the previous sessions.
bool COnlineUsersModel::Poll() {
  std::vector<uint8_t> vecOnline;
  if (ReadBlock(m_tabs.Link(), m_tabs.Device().hUser, UserSet(8, User::kOnlineSize), vecOnline) != 0) return false;
  std::copy(vecOnline.begin(), vecOnline.end(), Users().begin() + User::kOnline);
  return true;
}

int32_t COnlineUsersModel::Disconnect(int32_t nEntry) {
  if (nEntry < 0 || nEntry > 15) return -1;
  const std::size_t entry = User::kOnline + 4 + User::kOnlineEntrySize * nEntry;
  // The device receives the entry exactly as last read, so the session named is the one in the
  // working copy, not necessarily the one now in that slot.
  const std::vector<uint8_t> vecEntry(Users().begin() + entry, Users().begin() + entry + User::kOnlineEntrySize);
  const int32_t nResult = SendBlock(m_tabs.Link(), m_tabs.Device().hUser,
                                    UserSet(User::kAssistDisconnect, User::kOnlineEntrySize), vecEntry);
  if (nResult != 0) {
    m_tabs.View().ShowMessage(nResult == User::kResultOwnSession ? "IDS_USERONLINE_DEL_YOUSELF_ERROR" : "IDS_USERONLINE_DEL_ERROR",
                              "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  // The result is ignored because the disconnect itself has succeeded; if the refresh fails, the
  // old list stays until the next Poll.
  Poll();
  return 0;
}

int32_t COnlineUsersModel::Restriction() const {
  const int32_t nEnable = Get32(Users(), User::kRestriction + 4);
  // A value other than 0 or 1 is reported as -1, so it can be told apart from a real on or off.
  return nEnable == 0 || nEnable == 1 ? nEnable : -1;
}

int32_t COnlineUsersModel::SetRestriction(bool bOn) {
  std::vector<uint8_t> vecSwitch(8, 0);
  Set32(vecSwitch, 0, 1);
  Set32(vecSwitch, 4, bOn ? 1 : 0);
  const int32_t nResult =
      SendBlock(m_tabs.Link(), m_tabs.Device().hUser, UserSet(User::kAssistRestriction, 8), vecSwitch);
  // The valid word is set whatever the answer was, while the switch itself changes on success
  // alone.
  Set32(Users(), User::kRestriction, 1);
  if (nResult != 0) {
    // A switch the camera refused is said so; the stored state stays.
    m_tabs.View().ShowMessage("IDS_USER_WHITE_IP_ENABLE_ERROR", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  Set32(Users(), User::kRestriction + 4, bOn ? 1 : 0);
  return 0;
}

// ----- Answer-IP list --------------------------------------------------------------------------

CAnswerIpModel::CAnswerIpModel(CCameraTabModel& tabs) : m_tabs(tabs) { Reload(); }

// Packs the valid addresses in slot order, so a row number is not a slot number once there is a
// gap in the table.
void CAnswerIpModel::Reload() {
  m_vecAddresses.clear();
  for (std::size_t i = 0; i < User::kAnswerIpCount; ++i)
    if (Get32(Users(), User::kAnswerIps + 8 * i) == 1)
      m_vecAddresses.push_back(static_cast<uint32_t>(Get32(Users(), User::kAnswerIps + 8 * i + 4)));
}

std::string CAnswerIpModel::AddressText(uint32_t dwAddress) {
  // The longest text, four three-digit numbers with three dots, has 15 characters plus the zero.
  char szText[16];
  std::snprintf(szText, sizeof szText, "%u.%u.%u.%u", dwAddress >> 24, dwAddress >> 16 & 0xFF, dwAddress >> 8 & 0xFF,
                dwAddress & 0xFF);
  return szText;
}

const char* CAnswerIpModel::Fail(const char* pszKey) {
  m_tabs.View().ShowMessage(pszKey, "IDS_ERROR", eIcon::eError);
  return pszKey;
}

// Builds a zeroed image of the whole block with the given entries in it, sends it, and repeats the
// entries in the working copy after success. A failure leaves the working copy unchanged.
bool CAnswerIpModel::SendEntries(const std::vector<std::pair<int32_t, uint32_t>>& vecEntries, bool bClearRest) {
  std::vector<uint8_t> vecImage(BlockInfo(eBlock::eUsers).dwSize, 0);
  Set32(vecImage, 0, 1);
  for (const auto& [nIndex, dwAddress] : vecEntries) {
    Set32(vecImage, User::kAnswerIps + 8 * nIndex, 1);
    Set32(vecImage, User::kAnswerIps + 8 * nIndex + 4, static_cast<int32_t>(dwAddress));
  }
  if (SendBlock(m_tabs.Link(), m_tabs.Device().hUser, UserSet(User::kAssistAnswerIps, static_cast<uint32_t>(vecImage.size())),
                vecImage) != 0)
    return false;
  // Needed when the list gets shorter: without it, entries beyond the new list would stay valid in
  // the working copy.
  if (bClearRest) std::fill_n(Users().begin() + User::kAnswerIps, 8 * User::kAnswerIpCount, 0);
  for (const auto& [nIndex, dwAddress] : vecEntries) {
    Set32(Users(), User::kAnswerIps + 8 * nIndex, 1);
    Set32(Users(), User::kAnswerIps + 8 * nIndex + 4, static_cast<int32_t>(dwAddress));
  }
  return true;
}

const char* CAnswerIpModel::Add(const std::string& strText) {
  int32_t nFree = -1;
  std::vector<std::pair<int32_t, uint32_t>> vecEntries;
  // Collects the listed addresses with their own slots and notes the first free slot in the same
  // pass.
  for (std::size_t i = 0; i < User::kAnswerIpCount; ++i) {
    if (Get32(Users(), User::kAnswerIps + 8 * i) == 1)
      vecEntries.emplace_back(static_cast<int32_t>(i), static_cast<uint32_t>(Get32(Users(), User::kAnswerIps + 8 * i + 4)));
    else if (nFree < 0)
      nFree = static_cast<int32_t>(i);
  }
  if (nFree < 0) return Fail("IDS_USER_WHITE_IP_FULL");
  // Three dots, four numbers of 0..255, not all 0.
  uint32_t adwParts[4] = {}, dwDots = 0;
  bool bDigits = false, bGood = strText.size() <= 64;
  for (char ch : strText) {
    if (ch == '.') {
      // A dot needs digits before it, so "1..2" fails. After the first error the dots are no
      // longer counted, which keeps the count from passing 4.
      bGood = bGood && bDigits && ++dwDots <= 3;
      bDigits = false;
    } else if (ch >= '0' && ch <= '9' && dwDots <= 3) {
      // Capping at 1000 keeps a long run of digits from wrapping round into the valid range;
      // anything capped still fails the test for 255.
      adwParts[dwDots] = std::min<uint32_t>(adwParts[dwDots] * 10 + static_cast<uint32_t>(ch - '0'), 1000);
      bDigits = true;
    } else {
      bGood = false;
    }
  }
  bGood = bGood && dwDots == 3 && bDigits && std::all_of(std::begin(adwParts), std::end(adwParts), [](uint32_t d) { return d <= 255; }) &&
          std::any_of(std::begin(adwParts), std::end(adwParts), [](uint32_t d) { return d != 0; });
  if (!bGood) return Fail("IDS_USER_WHITE_IP_FORMATE_ERROR");
  // The first number goes into the highest byte, the order AddressText reads back.
  const uint32_t dwAddress = adwParts[0] << 24 | adwParts[1] << 16 | adwParts[2] << 8 | adwParts[3];
  for (const auto& stEntry : vecEntries)
    if (stEntry.second == dwAddress) return Fail("IDS_USER_WHITE_IP_SAME");
  // The image carries every listed address, also those behind the free entry.
  vecEntries.emplace_back(nFree, dwAddress);
  // Nothing is removed here, so the other entries of the working copy need no clearing.
  if (!SendEntries(vecEntries, false)) return Fail("IDS_USER_WHITE_IP_ADD_ERROR");
  Reload();
  return nullptr;
}

const char* CAnswerIpModel::Delete(int32_t nRow) {
  if (nRow < 0 || nRow >= static_cast<int32_t>(m_vecAddresses.size()) || nRow > 9) return Fail("IDS_USER_WHITE_IP_SELECT");
  std::vector<std::pair<int32_t, uint32_t>> vecEntries;
  // The remaining addresses are renumbered from 0 without gaps. Deleting row 1 of three sends the
  // old rows 0 and 2 as entries 0 and 1, and the third entry is cleared.
  for (std::size_t i = 0; i < m_vecAddresses.size(); ++i)
    if (static_cast<int32_t>(i) != nRow) vecEntries.emplace_back(static_cast<int32_t>(vecEntries.size()), m_vecAddresses[i]);
  if (!SendEntries(vecEntries, true)) return Fail("IDS_USER_WHITE_IP_DEL_ERROR");
  Reload();
  return nullptr;
}

const char* CAnswerIpModel::DeleteAll() {
  if (m_vecAddresses.empty()) return Fail("IDS_USER_WHITE_IP_EMPTY");
  std::vector<std::pair<int32_t, uint32_t>> vecEntries;
  // Clearing sends each entry as valid with address 0, instead of an image without entries.
  for (int32_t i = 0; i < static_cast<int32_t>(User::kAnswerIpCount); ++i) vecEntries.emplace_back(i, 0);
  if (!SendEntries(vecEntries, true)) return Fail("IDS_USER_WHITE_IP_DEL_ERROR");
  // SendEntries has just marked the zero addresses as valid in the working copy; without this step
  // the next Reload would list them.
  std::fill_n(Users().begin() + User::kAnswerIps, 8 * User::kAnswerIpCount, 0);
  m_vecAddresses.clear();
  return nullptr;
}

}  // namespace CameraConfig
