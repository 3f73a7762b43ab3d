#pragma once

// The server page: centre server with its registration interval, alarm server, NTP server with
// its sync interval and the e-mail account, edited straight into copy A of the network services
// block (the save sends 104 when it differs), the test e-mail, and the advanced e-mail settings
// that work on a copy of the e-mail part until OK.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace NvrConfig {

// A text into a fixed field: zero-filled over its width, cut on a UTF-8 character boundary so
// that a zero always ends it.
void StoreFieldText(char* pField, std::size_t fieldSize, const std::string& strText);

// A port edit's text: its leading decimal number (none gives 0) brought into 0..65535;
// *pbRewrite tells whether the edit must show the clamped value instead of what was typed.
int32_t ClampedPortOf(const std::string& strText, bool* pbRewrite);

// Registration interval box: stored 5, 10, 15, 20 <-> positions 0..3 (stored / 5 - 1; a position
// that does not exist gives 0).
int32_t RegIntervalPosition(int32_t nStored);
int32_t RegIntervalOf(int32_t nPosition);
// NTP sync interval box: 1, 6, 12, 24 hours <-> positions 0..3 (any other value: 0).
int32_t NtpIntervalPosition(int32_t nStored);
int32_t NtpIntervalOf(int32_t nPosition);

// The fields as the page shows them, from copy A.
struct tagServerFields {
  std::string strCentre, strCentrePort, strAlarm, strAlarmPort, strNtp, strSmtp, strAccount, strPassword;
  int32_t nRegPosition = 0, nNtpPosition = 0;
};
tagServerFields ServerFields();

// Which groups the device's function switches allow, and whether the NTP group is shown at all
// (device types 146 and 148 only; it is filled all the same).
struct tagServerGroups {
  bool bCentre = false, bAlarm = false, bNtp = false, bEmail = false, bNtpShown = false;
};
tagServerGroups ServerGroups();

// The edits, each into copy A at once. The centre address also asks for protocol 0 of the centre
// server (its protocol part marked present), as the device expects after an address change.
enum class eServerText { eCentre, eAlarm, eNtp, eSmtp, eAccount, ePassword };
void SetServerText(eServerText eField, const std::string& strText);
void SetCentrePort(int32_t nPort);
void SetAlarmPort(int32_t nPort);
void SetRegPosition(int32_t nPosition);
void SetNtpPosition(int32_t nPosition);

// The test e-mail with the settings the device holds: the key of the message to show.
const char* SendTestEmail(NCL::ICiu& ciu, int32_t hUser);

// The advanced e-mail dialog's copy of the e-mail part (port, authentication, secure link).
class CEmailAdvanced {
 public:
  CEmailAdvanced();   // copies the part out of copy A
  ~CEmailAdvanced();  // the copy holds the account's password: overwritten
  CEmailAdvanced(const CEmailAdvanced&) = delete;
  CEmailAdvanced& operator=(const CEmailAdvanced&) = delete;

  int32_t AuthPosition() const;  // SmtpAuth when 0..2, else 0
  int32_t TlsPosition() const;   // 0 off, 1 on
  std::string PortText() const;
  // The port edit changed: the clamped port is kept in the copy (as for the page's ports).
  int32_t SetPortText(const std::string& strText, bool* pbRewrite);
  // OK: port, authentication and secure link into the copy, the copy over copy A's part.
  void Accept(int32_t nAuthPosition, int32_t nTlsPosition);
  const NetEML1Struct& Copy() const { return m_stCopy; }

 private:
  NetEML1Struct m_stCopy{};
};

}  // namespace NvrConfig
