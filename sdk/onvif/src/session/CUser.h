#pragma once

// Application::CUser: the ONVIF session with one device, living in a client slot (CClient). The
// login works out the device service URL, asks the device for its capabilities (the media, event,
// imaging and PTZ service addresses) and its media profiles, and groups the profiles into a table
// of tokens by channel, stream type and token type. Afterwards every request runs on a context of
// its own (Clone), prepared with the session's time-outs and WS-Security header.
//
// The session's own context is used only by the login; the token table is written by the login
// and by a look-up that finds it empty, without a lock: the caller keeps a login and the look-ups
// of one session apart.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "CSessionTimeZone.h"
#include "ClientApiTypes.h"
#include "OnvifHeaderRecord.h"
#include "ProfileTokens.h"
#include "stdsoap2.h"

namespace Application {

inline constexpr std::size_t kAddressCapacity = 256;
// The part of UserLoginPara a session keeps: address, port, user name, password and the 12 bytes
// after them.
inline constexpr std::size_t kKeptLoginBytes = 336;

class CUser {
 public:
  static constexpr int kStateIdle = 2;
  static constexpr int kStateLoggedIn = 4;

  CUser();
  ~CUser();
  CUser(const CUser&) = delete;
  CUser& operator=(const CUser&) = delete;

  // The login; 0 or 1.
  int Create(const UserLoginPara* pPara);
  // Ends the session when logged in: the own context's data released, addresses, identity and
  // token table emptied (the channel count stays). 0.
  int Logout();

  // A new context for one request: the library's namespace table, the security header, 10 s
  // send, receive and connect time-outs. Null when it cannot be made (logged).
  struct soap* Clone();
  // Ends and frees a context made by Clone. 0.
  int ReleaseSoap(struct soap* pSoap);
  // A given context: 30 s send and receive, 10 s connect time-out and the session's security
  // header; null: the same to the own context with 10 s for all three. Null when not logged in.
  struct soap* PrepareSoap(struct soap* pSoap);

  // Fills the token table and the channel count from the device's profiles. 0 or 1.
  int GetProfilesToken(const char* pszMediaUrl, struct soap* pSoap);
  // One cell of the table (stream type 0..2, token type 0..5; other types leave the output as it
  // was). A table found empty, or a channel whose main-stream profile token is empty, is filled
  // first. 0; 1 for a channel above the channel count or a failed refill. pszToken holds 256 bytes.
  int GetChannelProfile(int nChannel, int nStreamType, int nTokenType, char* pszToken);
  // The first channel whose main-stream cell of the token type (-1: any of the six) equals the
  // text. 0; 1 for a type outside -1..5 or when none matches.
  int GetChannelIndex(int nTokenType, const char* pszToken, int& nChannel);

  bool IsLoggedIn() const { return m_nState == kStateLoggedIn; }
  const char* DeviceServiceAddress() const { return m_cUserLoginPara.ServerIP; }
  const UserLoginPara& LoginPara() const { return m_cUserLoginPara; }
  const char* MediaServiceAddress() const { return m_acMediaAddress; }
  const char* EventServiceAddress() const { return m_acEventAddress; }
  const char* PTZServiceAddress() const { return m_acPTZAddress; }
  const char* ImagingServiceAddress() const { return m_acImagingAddress; }
  const char* DeviceIdentity() const { return m_acDeviceIdentity; }
  int ChannelNum() const { return m_nChannelNum; }
  const CProfileTable& ProfileTable() const { return m_profileTable; }
  // The session's time zone (the PC's own after each login).
  CSessionTimeZone& TimeZone() { return m_timeZone; }
  // The device's clock less the PC's in seconds, read at login; every token of the session is
  // stamped by the device's clock. 0 when the device did not tell its time. Any thread.
  std::time_t ClockOffset() const { return m_tClockOffset.load(); }
  // After the session set the device's clock: the offset of the time it sent, for the contexts
  // made from now on.
  void SetClockOffset(std::time_t tOffset) { m_tClockOffset = tOffset; }

  // The token a device gave a preset number this session created on a profile (devices that
  // keep preset tokens of their own answer SetPreset with it); none when not kept. Any thread.
  std::optional<std::string> KeptPresetToken(const std::string& strProfile, int32_t nPreset) const;
  void KeepPresetToken(const std::string& strProfile, int32_t nPreset, const std::string& strToken);
  void ForgetPresetToken(const std::string& strProfile, int32_t nPreset);

 private:
  void ResetSession();
  int ReleaseOwnContext();
  // GetSystemDateAndTime on the own context, which ONVIF serves without a login: keeps the offset
  // of the device's clock. false when the device did not answer at all (nothing more is asked).
  bool ReadDeviceClock();
  // The check of a refused request (CContextPlugin::ClockCheck): the device's clock read again on
  // a context of its own; true, with the new offset kept and set on the refused context, when it
  // moved by more than the reading's own error.
  static bool ClockMovedSinceRead(struct soap* pRefused, void* pOwner);

  int m_nState = kStateIdle;
  UserLoginPara m_cUserLoginPara{};
  char m_acMediaAddress[kAddressCapacity] = {};
  char m_acEventAddress[kAddressCapacity] = {};
  struct soap m_soap;
  OnvifHeaderRecord m_stSecurityHeader;
  char m_acPTZAddress[kAddressCapacity] = {};
  char m_acImagingAddress[kAddressCapacity] = {};
  char m_acDeviceIdentity[kAddressCapacity] = {};
  int m_nChannelNum = 0;
  CProfileTable m_profileTable;
  CSessionTimeZone m_timeZone;
  std::atomic<std::time_t> m_tClockOffset{0};
  mutable std::mutex m_presetLock;
  std::map<std::pair<std::string, int32_t>, std::string> m_mapPresetTokens;
};

// The WS-Security UsernameToken Profile 1.0 namespace followed by "#PasswordDigest".
extern const char kPasswordDigestType[];

// Whether a service address names a host: after the first ':' come "//" and at least one
// character before the next '/' or ':' (at most 128 characters are looked at).
bool NamesHost(const char* pszAddress);

// The device service URL for a dotted address and port: "http://A/onvif/device_service" for port
// 80, else "http://A:P/onvif/device_service".
void DeviceServiceUrl(const char* pszAddress, uint32_t dwPort, char (&acUrl)[kAddressCapacity]);

// Whether the text is a dotted IPv4 address.
bool IsDottedAddress(const char* pszText);

}  // namespace Application
