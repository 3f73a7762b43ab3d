#pragma once

// The login and screen-lock dialog without widgets. OK logs the program account in (exact user
// name; the typed password against the stored one, hashed or clear in an older file; or the
// remembered password, shown as a placeholder that is not derived from it), stores "type" (the
// box), replaces a clear password by its hashed form, sets the current user, and tells the shell
// (unlock, bottom bar) and the operation log (code 0). Lock forgets a remembered password and
// locks. Cancel changes nothing.
//
// Sound forms over the dialog this replaces: failed attempts get a growing delay before the next
// one is taken (1 s after the third failure, doubling up to 30 s), and a settings file without an
// account says so and offers to set one (user and new password twice, stored hashed) instead of
// leaving a program that can never be unlocked or exited. An account without a password (a new
// data root's settings name the user only) counts as none, an empty password never logs in and
// is never set, and the offer never replaces an account that has a password.

#include <cstdint>
#include <functional>
#include <string>

#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "IClock.h"

namespace OrvaneSetup {

// What the dialog reaches in the shell.
class ILoginShell {
 public:
  virtual ~ILoginShell() = default;
  virtual void Unlock() = 0;                                   // message 1028
  virtual void Lock() = 0;                                     // message 1027
  virtual void SetLoginUser(const std::string& strText) = 0;   // the bottom bar's user text
  virtual std::string Text(const std::string& strId) const = 0;
};

// A monotonic clock in milliseconds for the attempt delay (replaceable in tests).
using MillisecondClock = std::function<int64_t()>;

class CLoginController {
 public:
  // The password field's text while it stands for the remembered password.
  static constexpr const char* kPlaceholder = "\x01\x02\x03\x04\x05\x06\x07\x08";
  enum class eResult { eStayOpen, eLoggedIn, eClosed };
  struct Outcome {
    eResult result = eResult::eStayOpen;
    std::string strMessageId;  // a message to show (captioned IDS_PROMPT), or empty
    bool bFocusPassword = false;
  };
  struct Opening {
    bool bAccountFound = false;  // false: the dialog offers to set the account
    std::string strUser;         // the file's user, also when it has no password yet
    bool bRemember = false;      // the box ticked and the placeholder in the password field
  };

  CLoginController(Orvane::CRuntimeSettings& settings, Orvane::CLogStore& operationLog,
                   Orvane::IClock& clock, ILoginShell& shell, std::string strConfigXmlPath,
                   MillisecondClock fnNowMs = {});

  Opening Open();
  // The user edited the password field: the remembered password no longer stands.
  void PasswordEdited() { m_bRemembered = false; }
  bool Remembered() const { return m_bRemembered; }
  Outcome Ok(const std::string& strUser, const std::string& strPassword, bool bRemember);
  Outcome LockProgram();
  // Sets the account of a settings file that has none (its Login element, or one added).
  Outcome SetAccount(const std::string& strUser, const std::string& strPassword,
                     const std::string& strPasswordAgain);
  // Milliseconds until the next attempt is taken (0: now).
  int64_t DelayLeftMs() const;

 private:
  Outcome LoggedIn(const std::string& strUser);

  Orvane::CRuntimeSettings& m_settings;
  Orvane::CLogStore& m_operationLog;
  Orvane::IClock& m_clock;
  ILoginShell& m_shell;
  const std::string m_strConfigXmlPath;
  MillisecondClock m_fnNowMs;
  bool m_bRemembered = false;
  std::string m_strFilledUser;
  int32_t m_nFailures = 0;
  int64_t m_qwNextAttemptMs = 0;
};

}  // namespace OrvaneSetup
