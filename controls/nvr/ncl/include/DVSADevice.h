#pragma once

// One NVR of the control, logged in through the client interface unit: its texts, handles,
// device information and channels, its talk-back, file queries and the playbacks it made. The
// login also fills the process-wide device context (ActiveDeviceContext) and the configuration
// mirror (CConfigMirror). UI thread; no locks.
//
// The password of the login stays in this object only: never logged, wiped at logout and when
// the object goes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"
#include "DVSAChannel.h"
#include "Device.h"
#include "NclRecords.h"

namespace NCL {

class Playback;

class DVSADevice : public Device {
 public:
  // The longest texts the login record holds: an address of 255, a user name and a password of
  // 31 characters (each with its zero).
  static constexpr std::size_t kMaxAddressLength = 255;
  static constexpr std::size_t kMaxUserLength = 31;
  static constexpr std::size_t kMaxPasswordLength = 31;

  explicit DVSADevice(std::string strAddress);
  // Stops the playbacks and the talk-back, logs out and deletes the channels, in that order.
  ~DVSADevice() override;
  DVSADevice(const DVSADevice&) = delete;
  DVSADevice& operator=(const DVSADevice&) = delete;

  // Logs in and reads the disk (221, else 127), device information (123), network (101), system
  // (125), picture (105, the 16-bit names) and user (121) blocks, finds the user's entry and
  // builds the channels. 0; the unit's code of the failed login or read; -1 for a block that is
  // not valid or a user without an enabled entry; 4 for texts longer than the record holds
  // (refused, never cut); 13 when it is logged in already. Any failure after the unit's login
  // logs out again.
  int32_t Login(const std::string& strUser, const std::string& strPassword, int32_t nPort);
  // True when the device is logged out afterwards.
  bool Logout();
  bool IsLoggedIn() const { return m_nLoginHandle != -1; }
  // Reads device information, name and channel names again (after the connection recovered).
  bool RefreshInfo();

  const std::string& GetAddress() const override { return m_strAddress; }
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& strName) { m_strName = strName; }
  const std::string& GetUserName() const { return m_strUserName; }
  const std::string& GetMacAddress() const { return m_strMacAddress; }
  const DeviceInfoStruct& GetDeviceInfo() const { return m_stDeviceInfo; }
  // Takes the record into the device and into the mirror's working copy, with the device type
  // and the alarm counts.
  virtual void SetDeviceInfo(const DeviceInfoStruct& stInfo);
  int32_t GetHandle() const override { return m_nLoginHandle; }
  int32_t GetDeviceType() const override { return m_nDeviceType; }
  int32_t GetAlarmInputCount() const { return m_nAlarmInputs; }
  int32_t GetAlarmOutputCount() const { return m_nAlarmOutputs; }
  int32_t GetChannelCount() const override { return static_cast<int32_t>(m_vecChannels.size()); }
  DVSAChannel* GetChannel(int32_t nIndex) const override;
  // Whether a password is held (between a successful login and the logout).
  bool IsPasswordHeld() const { return !m_strPassword.empty(); }

  bool StartTalk() override;
  bool StopTalk() override;
  bool IsTalking() const override { return m_nTalkHandle != -1; }
  int32_t GetTalkHandle() const { return m_nTalkHandle; }

  // The month's day marks (bit d = day d+1 has records). True when the unit answered 0.
  bool DataExistCheck(uint32_t dwChannel, uint32_t dwMajorType, uint32_t dwMinorType,
                      const char* pszYearMonth, uint32_t& dwMask);
  // The device's files of a channel between two times, as rows. A busy device is asked again at
  // once, 20 busy answers at most. True when the query ran to its end.
  bool QueryRemoteFiles(int32_t nChannel, const QueryTime& stBegin, const QueryTime& stEnd,
                        std::vector<PlaybackFileItem>& vecRows);

  // A playback of a channel with a copy of the condition, shown in the window; the device keeps
  // it. Null for a channel the device does not have.
  Playback* CreatePlayback(const HistoryStreamCreatePara& stCondition, int32_t nChannel,
                           uintptr_t hWindow);
  // Stops and deletes a playback of this device; true also for one it does not hold.
  bool DestroyPlayback(Playback* pPlayback);
  const std::vector<std::unique_ptr<Playback>>& GetPlaybacks() const { return m_vecPlaybacks; }

  // One whole block or part through the transfer buffer: cleared, command and assist set, the
  // bytes copied out on success. The unit's result.
  static int32_t ReadConfigBlock(int32_t hUser, CfgInfoBuffer& stBuffer, uint32_t dwCommand,
                                 uint32_t dwAssist, void* pBlock, std::size_t size);

  // There is no file download through the device object: -1, nothing started.
  int32_t DownloadFile(const PlaybackFileItem& stRow, const std::string& strLocalPath);

 protected:
  // The blocks the login reads after the unit's login, into the configuration mirror and the
  // device context: 0, or the failed read's result (-1 for a block that is not valid). The
  // editions of the control read different sets.
  virtual int32_t ReadLoginBlocks(int32_t hUser);
  // The picture block with the 16-bit channel names (login and refresh).
  virtual int32_t ReadPictureBlock(int32_t hUser, CfgInfoBuffer& stBuffer, PicCfgStruct& stPicture);
  // The device information block (123) into the mirror and the device context (channel count,
  // firmware numbers): 0, the read's result, or -1 for a block that is not valid.
  int32_t ReadDeviceInformation(int32_t hUser, CfgInfoBuffer& stBuffer);
  // The user block (121) into the mirror, and the login user's entry (in use, enabled, of exactly
  // that name) into the device context: 0, the read's result, or -1 without such an entry.
  int32_t ReadUserRights(int32_t hUser, CfgInfoBuffer& stBuffer);
  // The voice mode word of the talk-back request.
  virtual int32_t TalkVoiceMode() const { return 1; }

 private:
  void BuildChannels();

  const std::string m_strAddress;
  std::string m_strMacAddress;
  std::string m_strName;
  std::string m_strUserName;
  std::string m_strPassword;
  int32_t m_nLoginHandle = -1;
  int32_t m_nTalkHandle = -1;
  int32_t m_nDeviceType = 0;
  int32_t m_nAlarmInputs = 0;
  int32_t m_nAlarmOutputs = 0;
  DeviceInfoStruct m_stDeviceInfo{};
  std::vector<std::unique_ptr<Playback>> m_vecPlaybacks;
  bool m_bDestroying = false;
  std::vector<std::unique_ptr<DVSAChannel>> m_vecChannels;
};

}  // namespace NCL
