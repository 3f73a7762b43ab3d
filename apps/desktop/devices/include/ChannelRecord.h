#pragma once

// One window slot of the desktop program: the device channel bound to the video window of that
// index (from the device list DeviceInfo.xml) and the slot's live state. Window index = the
// list's 1-based "channel" - 1; the same index is the player port, the P2P channel and the
// window's record folder.

#include <cstdint>
#include <string>

namespace Orvane {

inline constexpr int32_t kWindowCount = 108;

// Link status codes of a slot.
enum eLinkStatus : int32_t {
  eLinkNotConnected = 0,  // at load; login failure other than refusal; link lost
  eLinkStreaming = 1,     // streams started; link restored
  eLinkStepFailed = 2,    // a step after the login failed
  eLinkLoginRefused = 3,  // the login answered 21 or 22
  eLinkLoggedIn = 7,      // logged in, streams not yet requested
  eLinkConnecting = 8,    // a connect attempt is under way
};

// Record types.
enum eRecordType : int32_t {
  eRecordNone = 0,
  eRecordPlan = 1,
  eRecordManual = 2,
  eRecordAlarm = 3,
};

inline constexpr const char* kRecordOn = "recordon";
inline constexpr const char* kRecordOff = "recordoff";

struct ChannelRecord {
  int32_t m_nDevType = 0;
  std::string m_strRecordState = kRecordOff;
  std::string m_strChannel;
  std::string m_strType;  // "Onvif" (any case) logs in with the ONVIF protocol
  std::string m_strIp;    // empty: the slot holds no device; P2P: the device identifier
  std::string m_strName;
  std::string m_strCloudId;
  std::string m_strLinkText;  // "on", "off" or empty: the last online check
  std::string m_strMAC;       // identifies a device across slots
  std::string m_strSoftVersion;
  std::string m_strUserName;
  std::string m_strPassword;  // in clear, in memory only
  // The stored password is a sealed value this user's key does not open (a list copied from
  // another account): m_strPassword holds it as stored and a save writes it back unchanged.
  bool m_bPasswordKeptAsStored = false;
  int32_t m_nPort = 5050;  // 0 to 15: a P2P device, and then its channel on the P2P service
  int32_t m_nRecordType = eRecordNone;
  int32_t m_nPlayerKey = -1;
  int32_t m_nRestartFile = 0;
  int32_t m_nDevChannel = 0;
  int32_t m_nDevChannelNum = 1;
  uint8_t m_bySubShown = 0;
  int64_t m_qwRecordStart = 0;
  int32_t m_nAlarmRecordLength = 0;
  int32_t m_nLinkStatus = eLinkNotConnected;

  bool HasDevice() const { return !m_strIp.empty(); }
  bool IsP2P() const { return m_nPort >= 0 && m_nPort <= 15; }
  bool IsRecording() const { return m_strRecordState == kRecordOn; }
  // The name by which record plans and motion linkages key the device of the slot (their MAC
  // attribute): its MAC, or for a device that has none (one added by hand) its address and port,
  // so that such devices are told apart and never match an empty slot. Empty without a device.
  std::string DeviceKey() const {
    if (!HasDevice()) return std::string();
    if (!m_strMAC.empty()) return m_strMAC;
    return m_strIp + ":" + std::to_string(m_nPort);
  }
};

}  // namespace Orvane
