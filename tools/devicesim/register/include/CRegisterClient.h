#pragma once

// The device side of registration: a device that calls home connects to the centre's
// registration listener, announces itself with "DeviceRegister" and keeps the connection open;
// the centre answers with its time ("CenterTime"). The connection stays until Stop or until the
// centre closes it.
//
//   DeviceSim::tagRegisterDeviceSettings settings;   // what the device announces
//   DeviceSim::CRegisterClient client(settings);
//   client.Start("127.0.0.1", wListenerPort);        // connect and register: 0
//   client.CenterTime();                             // "2027 3 7 9 5 3"
//   client.Stop();
//
// Connect and Register may also be called one by one (a device that connects and then stays
// silent is Connect alone). The calls are serialised by one lock; Register holds it while it
// waits for the answer.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

#include "CCommandClient.h"
#include "ICommandSessionAction.h"

namespace DeviceSim {

// What the device announces, field by field ("DeviceRegister" attribute in brackets). Texts
// longer than 255 bytes are cut to 255 before they are sent.
struct tagRegisterDeviceSettings {
  uint32_t dwDeviceID = 1;                    // "DeviceID"
  std::string strDeviceIP = "127.0.0.1";      // "DeviceIP": the address the device thinks it has
  std::string strDeviceMAC = "00-1A-2B-3C-4D-5E";  // "DeviceMAC"
  uint32_t dwCommandPort = 8000;              // "DeviceCmdPort": the device's own command port
  uint32_t dwHttpPort = 80;                   // "HTTPPort"
  uint32_t dwDeviceType = 1;                  // "DeviceType"
  std::string strDeviceVersion = "V1.0.0";    // "DeviceVersion"
  uint32_t dwMaxConnect = 32;                 // "DeviceMaxConnect"
};

class CRegisterClient : public NWCommunicationEngine::ICommandSessionAction {
 public:
  static constexpr uint32_t kDefaultTimeoutMs = 5000;

  explicit CRegisterClient(const tagRegisterDeviceSettings& stSettings);
  // Stops a connection that is still open.
  ~CRegisterClient() override;
  CRegisterClient(const CRegisterClient&) = delete;
  CRegisterClient& operator=(const CRegisterClient&) = delete;

  // Opens the connection to the listener (IPv4 text, port). 0; the connect's code (7 no socket,
  // 14 refused or timed out); 8 when already connected; 1 when the session cannot run.
  int Connect(const char* pszAddress, uint16_t wPort, uint32_t dwTimeoutMs = kDefaultTimeoutMs);
  // Sends the announcement and waits for the answer. 0 with CenterTime() set; 9 when no answer
  // came in time; 30 when the centre could not read it; 1 when not connected or the send failed.
  int Register(uint32_t dwTimeoutMs = kDefaultTimeoutMs);
  // Connect, then Register; a failed registration closes the connection again. The first
  // non-zero code of the two, or 0.
  int Start(const char* pszAddress, uint16_t wPort, uint32_t dwTimeoutMs = kDefaultTimeoutMs);
  // Closes the connection. Always 0.
  int Stop();

  // Connected and not closed by the centre.
  bool IsConnected() const;
  // Waits until the centre has closed the connection; true when it did within the time.
  bool WaitClosedByCentre(uint32_t dwTimeoutMs);
  // The "CenterTime" of the last answer; empty before one came.
  std::string CenterTime() const;
  // How many answers came since construction.
  uint32_t RegisteredCount() const;
  void SetSettings(const tagRegisterDeviceSettings& stSettings);

  // "CenterTime" text (14 characters: year, then month, day, hour, minute, second, each
  // right-aligned in two characters) as a moment; false when the text does not have that form.
  static bool ParseCenterTime(const std::string& strText, std::time_t& tMoment);

  // The session's report that the centre closed the connection (its receive thread).
  int SessionDisconnect(NWCommunicationEngine::ICommandSession* pSession) override;

 private:
  // Serialises Connect, Register and Stop (the command client has no lock of its own).
  mutable std::mutex m_mutexControl;
  tagRegisterDeviceSettings m_stSettings;
  std::string m_strCenterTime;
  uint32_t m_dwRegisteredCount = 0;
  // The close report, apart from the control lock: Stop holds that lock while it waits for the
  // receive thread that reports.
  mutable std::mutex m_mutexClosed;
  std::condition_variable m_cvClosed;
  bool m_bClosedByCentre = false;
  NWCommunicationEngine::CCommandClient m_client;
};

}  // namespace DeviceSim
