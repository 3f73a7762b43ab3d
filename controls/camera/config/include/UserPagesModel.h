#pragma once

// The user accounts page with its user and rights dialogs, and the online users page with the
// answer-IP list, without Qt. Every change goes to the camera at once (set 122 with the assist of
// its operation); the working copy of block 121 changes only after the camera accepted it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

namespace User {
constexpr std::size_t kRecords = 12, kRecordSize = 812;
constexpr int32_t kCount = 16;
constexpr std::size_t kName = 4, kNameBytes = 64, kEnableValid = 68, kEnable = 72, kInfoValid = 76, kPassword = 80,
                      kPasswordBytes = 64, kMac = 144, kLimitIp = 150, kEmail = 166, kEmailBytes = 256,
                      kRightValid = 424, kRightBytes = 388;
constexpr std::size_t kOnline = 13004, kOnlineSize = 1860, kOnlineEntrySize = 116;
constexpr std::size_t kAnswerIps = 14864, kAnswerIpCount = 10;
constexpr std::size_t kRestriction = 14944;
constexpr uint32_t kAssistModify = 1, kAssistCreate = 2, kAssistDelete = 4, kAssistDisconnect = 16,
                   kAssistRestriction = 32, kAssistAnswerIps = 64;
// The camera's answer when a session to disconnect is the caller's own.
constexpr int32_t kResultOwnSession = 16007;
}  // namespace User

// The checks of the user dialog.
bool IsValidEmail(const std::string& strText);
// "AA:BB:CC:DD:EE:FF" or with hyphens, either case: the six bytes.
std::optional<std::vector<uint8_t>> ParseMac(const std::string& strText);
bool IsValidUserName(const std::string& strText);
bool IsDigitsOnly(const std::string& strText);

struct tagUserRow {
  int32_t nRecord;         // 0..15
  std::string strNumber;   // from 1
  std::string strName;
  const char* pszState;    // IDS_ALARM_LD_PTZ_02 enabled, IDS_ALARM_LD_PTZ_01 disabled
};
struct tagUserButtons {
  bool bAdd = false, bDelete = false, bEdit = false, bRights = false;
};

// The user dialog (dialog 403).
class CUserDialogModel {
 public:
  // An empty record for a new account, or the stored record to edit.
  CUserDialogModel(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord);
  struct tagView {
    std::string strName, strPassword, strEmail, strMac;
    bool bBinding = false, bEnabled = false;
    bool bNameEnabled = true, bBindingEnabled = false, bMacEnabled = false, bEnableEnabled = true;
  };
  const tagView& View() const { return m_stView; }
  void OnBindingChanged(bool bBinding);
  struct tagInput {
    std::string strName, strPassword, strConfirm, strEmail, strMac;
    bool bBinding = false, bEnabled = false;
  };
  // The checks in order: null and the record built, or the key of the first failure (shown).
  const char* Confirm(const tagInput& stInput);
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }
  bool IsNewUser() const { return m_bNewUser; }

 private:
  CCameraTabModel& m_tabs;
  std::vector<uint8_t> m_vecRecord;
  bool m_bNewUser = true;
  tagView m_stView;
};

// The rights dialog (dialog 406) on the 388-byte rights part.
class CRightsModel {
 public:
  struct tagBox {
    int32_t nWord, nControl;
    bool bShown;
  };
  static const std::vector<tagBox>& Boxes();
  CRightsModel(std::vector<uint8_t> vecRights, bool bDefaultAccount);
  bool Checked(int32_t nControl) const;
  bool Changeable(int32_t nControl) const;
  void SetChecked(int32_t nControl, bool bChecked);
  // Every word of the table 1 or 0 by its box.
  std::vector<uint8_t> Result() const;

 private:
  std::vector<uint8_t> m_vecRights;
  std::vector<std::pair<int32_t, bool>> m_vecChecked;
  bool m_bDefaultAccount;
};

class CUserPageModel {
 public:
  explicit CUserPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {}
  std::vector<tagUserRow> Rows() const;
  tagUserButtons Buttons(int32_t nRecord) const;
  std::vector<uint8_t> StoredRecord(int32_t nRecord) const;
  std::vector<uint8_t> RightsPart(int32_t nRecord) const;
  bool IsDefaultAccount(int32_t nRecord) const { return NameOf(nRecord) == "Default"; }

  // Each: 0 on success, else the camera's result (or -1 when there is nothing to do).
  int32_t ToggleEnable(int32_t nRecord);
  int32_t SetRights(int32_t nRecord, const std::vector<uint8_t>& vecRights);
  int32_t AddUser(const std::vector<uint8_t>& vecDialogRecord);
  int32_t EditUser(int32_t nRecord, const std::vector<uint8_t>& vecDialogRecord);
  using FnConfirm = std::function<bool(const std::string& strTextKey, const std::string& strCaptionKey)>;
  int32_t DeleteUser(int32_t nRecord, const FnConfirm& fnConfirm);
  bool HasFreeRecord() const;

 private:
  std::string NameOf(int32_t nRecord) const;
  bool LoggedInAsAdmin() const { return m_tabs.Device().strUserName == "admin"; }
  int32_t Send(uint32_t dwAssist, const std::vector<uint8_t>& vecData, std::size_t size);
  std::vector<uint8_t>& Users() { return m_tabs.Mirror().Working(eBlock::eUsers); }
  const std::vector<uint8_t>& Users() const { return m_tabs.Mirror().Working(eBlock::eUsers); }

  CCameraTabModel& m_tabs;
};

struct tagOnlineRow {
  int32_t nEntry;
  std::string strNumber, strName, strLogin, strTime, strRate;
};

class COnlineUsersModel {
 public:
  using FnText = std::function<std::string(const std::string& strKey)>;
  COnlineUsersModel(CCameraTabModel& tabs, FnText fnText) : m_tabs(tabs), m_fnText(std::move(fnText)) {}
  std::vector<tagOnlineRow> Rows() const;
  // The 3-second poll: true when the list was read.
  bool Poll();
  int32_t Disconnect(int32_t nEntry);
  // The restriction switch; a refused switch is shown and the stored state kept.
  int32_t SetRestriction(bool bOn);
  // The box's state: -1 when the stored value is neither 0 nor 1.
  int32_t Restriction() const;

 private:
  std::vector<uint8_t>& Users() { return m_tabs.Mirror().Working(eBlock::eUsers); }
  const std::vector<uint8_t>& Users() const { return m_tabs.Mirror().Working(eBlock::eUsers); }
  CCameraTabModel& m_tabs;
  FnText m_fnText;
};

// The answer-IP dialog: its rows are the valid entries in order.
class CAnswerIpModel {
 public:
  explicit CAnswerIpModel(CCameraTabModel& tabs);
  const std::vector<uint32_t>& Addresses() const { return m_vecAddresses; }
  static std::string AddressText(uint32_t dwAddress);
  // Each shows its failure (key) and returns it, or null.
  const char* Add(const std::string& strText);
  const char* Delete(int32_t nRow);
  const char* DeleteAll();

 private:
  void Reload();
  const char* Fail(const char* pszKey);
  // Sends the entries as the answer-IP image; on success they are the working copy's.
  bool SendEntries(const std::vector<std::pair<int32_t, uint32_t>>& vecEntries, bool bClearRest);
  std::vector<uint8_t>& Users() { return m_tabs.Mirror().Working(eBlock::eUsers); }
  CCameraTabModel& m_tabs;
  std::vector<uint32_t> m_vecAddresses;
};

}  // namespace CameraConfig
