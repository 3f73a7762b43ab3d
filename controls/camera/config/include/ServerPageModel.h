#pragma once

// The camera's server page (dialog 382) without Qt: the centre, alarm, NTP and e-mail servers of
// block 103 edited straight into the working copy, the enables from the function switches, the
// test e-mail, the advanced e-mail dialog on a copy of the e-mail record, and the two platform
// dialogs (GB28181, block 203; the Vedo platform, block 135), each on a record that starts from
// the working copy and goes over it only after OK.

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"
#include "ICiu.h"

namespace CameraConfig {

// Platform protocol values and their positions in combo 7121.
constexpr int32_t kProtocolNone = 0, kProtocolVedo = 2, kProtocolGb28181 = 32;

struct tagServerView {
  std::string strCentre, strCentrePort, strAlarm, strAlarmPort, strNtp, strSmtp, strAccount, strPassword;
  int32_t nRegItem = 0;        // combo 541
  int32_t nProtocolItem = -1;  // combo 7121; -1 selects nothing
  int32_t nNtpItem = 0;        // combo 545
  bool bPlatformButton = false;  // 7122: protocols 2 and 32
};

// The groups the function switches of block 133 allow (a nonzero word enables).
struct tagServerEnables {
  bool bCentre = false, bAlarm = false, bNtp = false, bEmail = false;
};

enum class eServerText { eCentre, eAlarm, eNtp, eSmtp, eAccount, ePassword };

class CServerPageModel {
 public:
  explicit CServerPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {}

  tagServerView View() const;
  tagServerEnables Enables() const;
  // A text edit changed: stored with its field cleared first. A text that does not fit its field
  // (255 bytes, 63 for the password) is refused and the field keeps what it held: false.
  bool SetText(eServerText eField, const std::string& strText);
  // A port edit changed: the leading number brought into 0..65535 and stored; *pbRewrite says
  // whether the edit must show the stored number instead of what was typed.
  int32_t SetCentrePort(const std::string& strText, bool* pbRewrite);
  int32_t SetAlarmPort(const std::string& strText, bool* pbRewrite);
  void SetRegItem(int32_t nItem);
  void SetNtpItem(int32_t nItem);
  void SetProtocolItem(int32_t nItem);
  int32_t Protocol() const;
  // The test e-mail (device control 5) with the settings the camera holds: the message key.
  const char* SendTestEmail(NCL::ICiu& ciu) const;
  // The e-mail record of the working copy, and its replacement after the advanced dialog's OK.
  std::vector<uint8_t> EmailRecord() const;
  void SetEmailRecord(const std::vector<uint8_t>& vecRecord);

 private:
  std::vector<uint8_t>& Working() { return m_tabs.Mirror().Working(eBlock::eNetManager); }
  const std::vector<uint8_t>& Working() const { return m_tabs.Mirror().Working(eBlock::eNetManager); }
  int32_t SetPort(std::size_t offset, const std::string& strText, bool* pbRewrite);
  CCameraTabModel& m_tabs;
};

// The advanced e-mail dialog (6000) on its own copy of the 628-byte e-mail record.
class CEmailAdvanceModel {
 public:
  explicit CEmailAdvanceModel(std::vector<uint8_t> vecRecord);
  ~CEmailAdvanceModel();  // the copy holds the account's password: overwritten
  CEmailAdvanceModel(const CEmailAdvanceModel&) = delete;
  CEmailAdvanceModel& operator=(const CEmailAdvanceModel&) = delete;
  int32_t AuthItem() const;    // the stored type, item 0 when above 2
  int32_t SecureItem() const;  // item 1 for a nonzero value
  std::string PortText() const;
  // The port edit changed: the number clamped to 0..65535 (*pbRewrite as for the page's ports).
  int32_t OnPortChanged(const std::string& strText, bool* pbRewrite) const;
  // OK: port, authentication item and secure item into the copy.
  void Accept(const std::string& strPort, int32_t nAuthItem, int32_t nSecureItem);
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }

 private:
  std::vector<uint8_t> m_vecRecord;
};

// The GB28181 dialog (6623): the server password, the device and server IDs and the first
// channel, alarm input and alarm output IDs.
struct tagGb28181Fields {
  std::string strPassword, strDeviceId, strServerId, strChannelId, strAlarmInId, strAlarmOutId;
};

class CGb28181DialogModel {
 public:
  // The record starts as the working copy of block 203 (zeros when the camera has none), with
  // the valid words of the block and of the six edited parts set: the further channel and alarm
  // IDs and the platform data behind them stay as the camera sent them.
  explicit CGb28181DialogModel(const CCameraMirror& mirror);
  ~CGb28181DialogModel();  // the record holds the server password: overwritten
  CGb28181DialogModel(const CGb28181DialogModel&) = delete;
  CGb28181DialogModel& operator=(const CGb28181DialogModel&) = delete;
  // What the edits show: the password, and each ID whose record's valid word is not 0.
  tagGb28181Fields Shown() const { return m_stShown; }
  // OK: each text into its field, cut on a character boundary to 63 (password) or 31 bytes.
  void Accept(const tagGb28181Fields& stFields);
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }
  // After OK: the record over the working copy.
  void CommitTo(CCameraMirror& mirror) const { mirror.Working(eBlock::eGB28181) = m_vecRecord; }

 private:
  std::vector<uint8_t> m_vecRecord;
  tagGb28181Fields m_stShown;
};

// The Vedo platform dialog (6025): device ID, NAT service and the storage server.
struct tagVedoFields {
  std::string strDeviceId;
  int32_t nNatItem = -1;  // 0 on, 1 off, -1 nothing selected
  std::string strAddress, strPort;
};

class CVedoDialogModel {
 public:
  // The record starts as the working copy of block 135 with the valid words at 0, 4, 268 and
  // 304 set; the platform data behind the shown fields stays.
  explicit CVedoDialogModel(const CCameraMirror& mirror);
  tagVedoFields Shown() const;
  // OK: null and the fields stored, or the key of the refusal: a port outside 0..65535 (a text
  // without digits stores 0).
  const char* Accept(const tagVedoFields& stFields);
  const std::vector<uint8_t>& Record() const { return m_vecRecord; }
  void CommitTo(CCameraMirror& mirror) const { mirror.Working(eBlock::eVedo) = m_vecRecord; }

 private:
  std::vector<uint8_t> m_vecRecord;
};

}  // namespace CameraConfig
