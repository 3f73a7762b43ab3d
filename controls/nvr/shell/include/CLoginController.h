#pragma once

// What the login form does, without the form: the command port asked of the device's web
// server, the input checks, the login through DeviceManager and the auto-open choice. The form
// shows the message key the outcome names. UI thread.

#include <cstdint>
#include <string>

namespace NvrShell {

class CLoginController {
 public:
  enum class eOutcome { eInputRefused, eLoginFailed, eOnlyOneLogin, eLoggedIn };
  struct tagLoginResult {
    eOutcome eKind = eOutcome::eInputRefused;
    const char* pszMessageKey = nullptr;  // input check or login error key; null when logged in
    int32_t nError = 0;                   // the device's login result
    int32_t nDeviceId = 0;                // the DeviceManager id when logged in
  };

  void SetDeviceAddress(std::string strAddress) { m_strAddress = std::move(strAddress); }
  const std::string& DeviceAddress() const { return m_strAddress; }

  // Keeps the configuration address and asks it for the command port. True when it answered:
  // the port box stays hidden. Else the box shows 5050. Only http:// addresses are asked.
  bool QueryDevicePort(std::string strConfigAddress);
  bool IsPortBoxShown() const { return m_bPortBoxShown; }
  // Whether a login needs the web server's answer (the camera edition): without one the login
  // ends with error 14 before the device is asked.
  void SetPortAnswerRequired(bool bRequired) { m_bPortAnswerRequired = bRequired; }
  int32_t Port() const { return m_nPort; }

  // Checks the input, asks the web server again (its port wins over the typed one) and logs in.
  // The password is wiped from the argument's copy after the call.
  tagLoginResult Login(const std::string& strUser, std::string strPassword,
                       const std::string& strPortText);

  // The auto-open check box: the committed state is the one of the last successful login.
  void SetAutoOpenAllChannels(bool bOn) { m_bAutoOpen = m_bCommittedAutoOpen = bOn; }
  void SetCurrentAutoOpen(bool bOn) { m_bAutoOpen = bOn; }
  bool GetAutoOpenAllChannels() const { return m_bAutoOpen; }
  // The fields are reset (empty user and password, port 5050): the check box shows the
  // committed state, which this answers.
  bool ResetFields();

 private:
  bool AskCommandPort(int32_t& nPort) const;

  std::string m_strAddress;
  std::string m_strConfigAddress;
  bool m_bPortBoxShown = true;
  int32_t m_nPort = 5050;
  bool m_bPortAnswerRequired = false;
  bool m_bAutoOpen = false;
  bool m_bCommittedAutoOpen = false;
};

}  // namespace NvrShell
