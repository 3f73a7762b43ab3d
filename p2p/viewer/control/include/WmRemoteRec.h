#pragma once

// The record-search session of a control: a record consumer of the camera session of one device
// id and channel. It collects the file records of a search and writes a downloaded record into
// the control's download folder. The window thread calls it while the SDK's search and download
// threads deliver events to it; one lock covers the list, the counters and the file.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AddressRecord.h"
#include "WmPhoneCam.h"

namespace LumiraView {

class WmRemoteRec : public WmConsumerInterface {
 public:
  static constexpr std::size_t kTargetPathBytes = 512;
  // kDownloadWriteFailed: the download file could not be written (a full disk, an I/O error); the
  // download ended there and the cut file was removed. Neither a record end nor the link's end
  // that follow change it: only the next download does.
  enum eDownloadState : int32_t {
    kDownloadRunning = 0,
    kDownloadRecordEnd = 1,
    kDownloadLinkEnded = -1,
    kDownloadWriteFailed = -2
  };
  // What GetDownloadPercent reports for a download whose file could not be written: the control's
  // code for a download file it cannot make.
  static constexpr float kWriteFailedPercent = -153.0f;

  WmRemoteRec(const Technic::DeviceLoginRecord& login, int32_t iChannel);
  ~WmRemoteRec() override;

  void setToken(const std::string& strToken);
  // 0 when the camera session connected and this one is attached, else -254.
  int32_t open();
  int32_t close();
  // 0 when the device accepted the search; -1 otherwise; -254 without camera session.
  int32_t search(const std::string& strBegin, const std::string& strEnd, int32_t iRecordType);
  // 1 request accepted; 0 refused or not sent (the file stays, empty); -153 no target file;
  // -254 without camera session.
  int32_t download(const std::string& strName, const std::string& strDownloadFolder);
  // 0 when the SDK stopped the download; else the file is closed and -1.
  int32_t stopDownload();

  bool hasSession() const;
  int32_t foundCount() const;
  std::vector<_TLV_V_FileInfo> records() const;
  int32_t downloadState() const;
  // 100 after the record end; -153 once the file could not be written; else received over
  // expected bytes in percent, 0 without a size.
  float downloadPercent() const;
  std::string targetPath() const;

  int onEvent(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind) override;

 private:
  void closeFile();
  // A write of the download file failed: logged once, the file closed and removed, the state
  // kDownloadWriteFailed, and the device's transfer stopped on a thread of its own (the event
  // that found the failure runs on the SDK's download thread, which the stop waits for).
  void failDownload(int iError);
  void joinStopper();

  Technic::DeviceLoginRecord m_login;
  int32_t m_iChannel;
  std::string m_strToken;
  bool m_bTokenAbsent = true;
  std::shared_ptr<WmPhoneCam> m_pSession;

  mutable std::mutex m_lock;
  int32_t m_iFoundCount = 0;
  std::vector<_TLV_V_FileInfo> m_vecRecords;
  int32_t m_iDownloadState = kDownloadRunning;
  double m_dReceivedBytes = 0.0;
  double m_dExpectedBytes = 0.0;
  std::string m_strTargetPath;
  int m_iFile = -1;
  std::thread m_stopper;
};

// The control's configuration session: a reference to the camera session of one device id and
// channel, for the video/audio settings of its channels (configuration type 12).
class DeviceConfigSession {
 public:
  // 0 when the camera session connected, else -254 (its registry entry is removed).
  int32_t open(const Technic::DeviceLoginRecord& login, int32_t iChannel, const std::string* pToken);
  void close();
  bool isOpen() const { return m_bDeviceOpen; }
  // GetDeviceConfig type 2: the VAInfo text.
  std::string videoAudioInfo(int32_t iChannel);
  // SetDeviceConfig type 2: -254 when not open or no XML; -1 without connection; else the SDK's.
  int32_t setVideoAudioInfo(const std::string& strXml);

 private:
  std::shared_ptr<WmPhoneCam> m_pSession;
  bool m_bHeld = false;
  bool m_bDeviceOpen = false;
};

// Fills the login record of a search or configuration session; false when a text does not fit.
// A server address above 48 characters leaves the address empty, as for a pane.
bool fillSessionLogin(Technic::DeviceLoginRecord& login, const std::string& strDeviceId, const std::string& strUser,
                      const std::string& strPassword, const std::string& strServer, int32_t iPort,
                      const std::string& strDeviceName);

}  // namespace LumiraView
