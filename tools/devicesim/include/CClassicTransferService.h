#pragma once

// The uploads, talk-back sessions and transparent channels of the virtual device's classic mode.
// An upload (0x28) reads 4112-byte blocks on its raw media connection, keeps their data and
// acknowledges each (magic, kind, 0, 4863, 0); the file is complete with the block flagged last.
// A talk-back session (0x16, ended by 0x17) keeps the audio frames the client sends (12-byte head
// and the bytes) and sends the device's own 164-byte frames on demand. A transparent channel
// (0x40) answers every record of the client with a record of the same sequence that carries the
// same data, and sends data of its own (marker 0x87564321) on demand.
//
// | call | effect |
// |---|---|
// | SetFault(eRefuse) | every create of these answered 0 |
// | SetUploadAck(eWithhold / eWrongCode) | no acknowledgements; acknowledgements with code 4862 |
// | UploadedFile(), UploadBlocks() | what arrived, and each block's data length and last flag |
// | UploadAckCount() | acknowledgements written to the connection (of any code) |
// | VoiceFrames(), PushVoice(bytes) | frames received (their whole bytes); a frame to every session
// | | TransparentRecords(), PushTransparent(bytes) | data received; device data to every channel |
// | DropMediaConnections() | every connection of these closed from the device's side |
// | OpenCount(), OpenCount(kind) | connections still open (of one kind), as the device has seen |
//
// A client's close of a transparent channel is seen only when the device reads the end of the
// connection: a test that pushes after a close waits for OpenCount(eTransparent) to fall first.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CClassicMediaLink.h"
#include "tagClassicRequest.h"

namespace DeviceSim {

class CClassicDevice;

class CClassicTransferService {
 public:
  enum class eFault { eNone, eRefuse };
  enum class eUploadAck { eNormal, eWithhold, eWrongCode };
  enum class eKind { eUpload, eVoice, eTransparent };
  struct tagBlock {
    uint32_t dwDataLength = 0;
    uint16_t wBlockWord = 0;
    uint32_t dwLast = 0;
  };
  static constexpr uint32_t kUploadMagic = 305419896;
  static constexpr uint32_t kUploadBlock = 4112;
  static constexpr uint32_t kAckCode = 4863;
  static constexpr uint32_t kTransparentAnswer = 0x56784321;
  static constexpr uint32_t kTransparentDevice = 0x87564321;
  static constexpr uint32_t kTransparentRecord = 1040;

  explicit CClassicTransferService(CClassicDevice& rDevice);
  ~CClassicTransferService();
  CClassicTransferService(const CClassicTransferService&) = delete;
  CClassicTransferService& operator=(const CClassicTransferService&) = delete;

  void RegisterHandlers();
  void Stop();

  void SetFault(eFault eWith) { m_eFault.store(eWith); }
  void SetUploadAck(eUploadAck eWith) { m_eUploadAck.store(eWith); }
  std::vector<uint8_t> UploadedFile();
  bool IsUploadComplete() const { return m_bUploadComplete.load(); }
  std::vector<tagBlock> UploadBlocks();
  uint32_t UploadReleaseCount() const { return m_dwUploadReleases.load(); }
  uint32_t UploadAckCount() const { return m_dwUploadAcks.load(); }
  std::vector<std::vector<uint8_t>> VoiceFrames();
  uint32_t PushVoice(const std::vector<uint8_t>& vecFrame);
  uint32_t VoiceDestroyCount() const { return m_dwVoiceDestroys.load(); }
  uint32_t VoiceCreateCount() const { return m_dwVoiceCreates.load(); }
  std::vector<std::vector<uint8_t>> TransparentRecords();
  // Data from the device's side; with bAnswerMarker a record that looks like an answer to the
  // sequence given.
  uint32_t PushTransparent(const std::vector<uint8_t>& vecData, bool bAnswerMarker = false,
                           uint32_t dwSequence = 0);
  uint32_t DropMediaConnections();
  uint32_t OpenCount();
  uint32_t OpenCount(eKind eWhat);

 private:
  struct tagLink {
    eKind eWhat = eKind::eUpload;
    uint16_t wUploadKind = 0;
    uint8_t byVoiceID = 0;
    std::vector<uint8_t> vecPending;
    std::shared_ptr<CClassicMediaLink> pLink;
  };

  void OnUpload(const tagClassicRequest& stRequest);
  void OnUploadRelease(const tagClassicRequest& stRequest);
  void OnVoice(const tagClassicRequest& stRequest);
  void OnVoiceDestroy(const tagClassicRequest& stRequest);
  void OnTransparent(const tagClassicRequest& stRequest);
  void Open(std::shared_ptr<tagLink> pLink);
  void OnBytes(tagLink& stLink, const uint8_t* pbyData, uint32_t dwLength);
  void OnUploadBytes(tagLink& stLink);
  void OnVoiceBytes(tagLink& stLink);
  void OnTransparentBytes(tagLink& stLink);
  void CloseKind(eKind eWhat);

  CClassicDevice& m_rDevice;
  std::atomic<eFault> m_eFault{eFault::eNone};
  std::atomic<eUploadAck> m_eUploadAck{eUploadAck::eNormal};
  std::atomic<bool> m_bUploadComplete{false};
  std::atomic<uint32_t> m_dwUploadReleases{0};
  std::atomic<uint32_t> m_dwUploadAcks{0};
  std::atomic<uint32_t> m_dwVoiceDestroys{0};
  std::atomic<uint32_t> m_dwVoiceCreates{0};
  std::mutex m_lock;
  std::vector<std::shared_ptr<tagLink>> m_vecLinks;
  std::vector<uint8_t> m_vecUploaded;
  std::vector<tagBlock> m_vecBlocks;
  std::vector<std::vector<uint8_t>> m_vecVoice;
  std::vector<std::vector<uint8_t>> m_vecTransparent;
  uint8_t m_byNextVoiceID = 1;
};

}  // namespace DeviceSim
