/*
 * Plays the device's end of file upload, voice and transparent serial transfers. A create request
 * arrives on the command connection, its handler takes the matching media connection by link ID,
 * and Open lists it and starts its reader. From then on OnBytes collects the incoming bytes per
 * link and hands them to the parser for that kind, which records complete units and, for uploads
 * and transparent data, answers on the same link. m_lock guards the link list and the recorded
 * data, which the getters return as copies. The Push methods send data the other way.
 */
#include "CClassicTransferService.h"

#include "CClassicDevice.h"
#include "CFileUploadCreateRequest.h"
#include "CTransparentCreatRequest.h"
#include "CVoiceStreamCreatRequest.h"
#include "TClassicEmptyPacket.h"
#include "TClassicResultPacket.h"
#include "TClassicStreamControlPacket.h"
#include "TClassicTwoBytePacket.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kVoiceHead = 12;
// Transparent record head: marker at 0, sequence at 4, a zero word at 8 and the data length at 12.
constexpr uint32_t kTransparentHead = 16;
constexpr uint32_t kFragmentSize = 8192;

uint32_t Word(const uint8_t* pby) {
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

uint16_t Half(const uint8_t* pby) { return static_cast<uint16_t>(pby[0] | (pby[1] << 8)); }

void PutWord(std::vector<uint8_t>& vecOut, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) vecOut.push_back(static_cast<uint8_t>(dwValue >> (8 * i)));
}

void PutHalf(std::vector<uint8_t>& vecOut, uint16_t wValue) {
  vecOut.push_back(static_cast<uint8_t>(wValue));
  vecOut.push_back(static_cast<uint8_t>(wValue >> 8));
}

// The word order must match the offsets OnTransparentBytes reads. The length counts the data alone
// and nothing is padded, so 5 data bytes make a record of 21 bytes.
std::vector<uint8_t> TransparentRecord(uint32_t dwMarker, uint32_t dwSequence,
                                       const uint8_t* pbyData, uint32_t dwLength) {
  std::vector<uint8_t> vecRecord;
  PutWord(vecRecord, dwMarker);
  PutWord(vecRecord, dwSequence);
  PutWord(vecRecord, 0);
  PutWord(vecRecord, dwLength);
  vecRecord.insert(vecRecord.end(), pbyData, pbyData + dwLength);
  return vecRecord;
}

}  // namespace

CClassicTransferService::CClassicTransferService(CClassicDevice& rDevice) : m_rDevice(rDevice) {}

// The reader callbacks hold this object's address, so the links are closed before the members go
// away.
CClassicTransferService::~CClassicTransferService() { Stop(); }

void CClassicTransferService::RegisterHandlers() {
  m_rDevice.AddHandler(CmdPacket::CFileUploadCreateRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnUpload(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CFileUploadReleaseRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnUploadRelease(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CVoiceStreamCreatRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnVoice(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CVoiceStreamDestroyRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnVoiceDestroy(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CTransparentCreatRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnTransparent(stRequest); });
}

// The list is emptied under the lock but closed outside it, because reader callbacks take m_lock
// themselves and one in progress must be able to finish. A second call finds an empty list and
// does nothing.
void CClassicTransferService::Stop() {
  std::vector<std::shared_ptr<tagLink>> vecLinks;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    vecLinks.swap(m_vecLinks);
  }
  for (auto& pLink : vecLinks) pLink->pLink->Close();
}

// The callback keeps a bare pointer, so the tagLink has to outlive its reader. The list owns it,
// and the paths that remove a link hold their own shared_ptr until Close has returned. Kind, voice
// ID and upload kind must be set before this call, since bytes can arrive as soon as the reader
// starts.
void CClassicTransferService::Open(std::shared_ptr<tagLink> pLink) {
  tagLink* pRaw = pLink.get();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecLinks.push_back(std::move(pLink));
  }
  pRaw->pLink->StartReader([this, pRaw](const uint8_t* pbyData, uint32_t dwLength) {
    OnBytes(*pRaw, pbyData, dwLength);
  });
}

void CClassicTransferService::OnUpload(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CFileUploadCreateRequest>();
  if (pRequest == nullptr) return;
  CmdPacket::CFileUploadCreateReply reply;
  std::shared_ptr<CClassicMediaLink> pMedia = CClassicMediaLink::Take(
      m_rDevice.MediaServer(), pRequest->m_dwLinkID, m_eFault.load() == eFault::eRefuse);
  // Without a media link the reply goes out with m_byResult as constructed. The results of the
  // previous upload are still there, as they are cleared only once a link has been obtained.
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecUploaded.clear();
    m_vecBlocks.clear();
    m_vecUploaded.reserve(pRequest->m_dwFileSize);
  }
  // Cleared before Open starts the reader; done later, it could wipe out the completion of a short
  // upload that had already arrived.
  m_bUploadComplete.store(false);
  auto pLink = std::make_shared<tagLink>();
  pLink->eWhat = eKind::eUpload;
  pLink->wUploadKind = pRequest->m_wKind;
  pLink->pLink = pMedia;
  reply.m_byResult = 1;
  // Listed before the answer: a client that has its answer finds the session at once.
  Open(std::move(pLink));
  stRequest.Reply(reply);
}

void CClassicTransferService::OnUploadRelease(const tagClassicRequest&) {
  // No answer: the client does not wait for one.
  m_dwUploadReleases.fetch_add(1);
  // Closes every upload link, as the release request is not matched to a particular one.
  CloseKind(eKind::eUpload);
}

void CClassicTransferService::OnVoice(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CVoiceStreamCreatRequest>();
  if (pRequest == nullptr) return;
  m_dwVoiceCreates.fetch_add(1);
  CmdPacket::CVoiceStreamCreatReply reply;
  std::shared_ptr<CClassicMediaLink> pMedia = CClassicMediaLink::Take(
      m_rDevice.MediaServer(), pRequest->m_dwLinkID, m_eFault.load() == eFault::eRefuse);
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  auto pLink = std::make_shared<tagLink>();
  pLink->eWhat = eKind::eVoice;
  pLink->pLink = pMedia;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // The ID is set before the link is listed, because OnVoiceDestroy searches the list by it. The
    // client receives it as m_byStreamType and sends it back to end this session.
    pLink->byVoiceID = m_byNextVoiceID++;
  }
  reply.m_byResult = 1;
  // Has to be read here, since Open takes over pLink and leaves it empty.
  reply.m_byStreamType = pLink->byVoiceID;
  // Listed before the answer: a client that has its answer finds the session at once.
  Open(std::move(pLink));
  stRequest.Reply(reply);
}

void CClassicTransferService::OnVoiceDestroy(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CVoiceStreamDestroyRequest>();
  if (pRequest == nullptr) return;
  m_dwVoiceDestroys.fetch_add(1);
  // Holds the link after it leaves the list, so that it survives until Close at the end.
  std::shared_ptr<tagLink> pFound;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_vecLinks.begin(); it != m_vecLinks.end(); ++it) {
      if ((*it)->eWhat == eKind::eVoice && (*it)->byVoiceID == pRequest->m_byStreamType) {
        pFound = *it;
        m_vecLinks.erase(it);
        break;
      }
    }
  }
  // The link is off the list and dropped before the answer, so a client that has its answer no
  // longer finds the session in OpenCount. Close waits until after the reply. An unknown ID is
  // answered with result 0 and changes nothing.
  if (pFound) pFound->pLink->Drop();
  CmdPacket::CVoiceStreamDestroyReply reply;
  reply.m_byResult = pFound ? 1 : 0;
  stRequest.Reply(reply);
  if (pFound) pFound->pLink->Close();
}

void CClassicTransferService::OnTransparent(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CTransparentCreatRequest>();
  if (pRequest == nullptr) return;
  CmdPacket::CTransparentCreatReply reply;
  std::shared_ptr<CClassicMediaLink> pMedia = CClassicMediaLink::Take(
      m_rDevice.MediaServer(), pRequest->m_dwLinkID, m_eFault.load() == eFault::eRefuse);
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  auto pLink = std::make_shared<tagLink>();
  pLink->eWhat = eKind::eTransparent;
  pLink->pLink = pMedia;
  reply.m_byResult = 1;
  // Listed before the answer: a client that has its answer finds the session at once.
  Open(std::move(pLink));
  stRequest.Reply(reply);
}

// Chunks can end anywhere inside a unit, so they are appended to the link's own vecPending and
// each parser leaves an incomplete tail there for the next call. vecPending needs no lock because
// only the link's reader callback touches it.
void CClassicTransferService::OnBytes(tagLink& stLink, const uint8_t* pbyData, uint32_t dwLength) {
  stLink.vecPending.insert(stLink.vecPending.end(), pbyData, pbyData + dwLength);
  switch (stLink.eWhat) {
    case eKind::eUpload:
      OnUploadBytes(stLink);
      return;
    case eKind::eVoice:
      OnVoiceBytes(stLink);
      return;
    case eKind::eTransparent:
      OnTransparentBytes(stLink);
      return;
  }
}

void CClassicTransferService::OnUploadBytes(tagLink& stLink) {
  // Blocks have a fixed size on the wire, whatever amount of data they carry.
  while (stLink.vecPending.size() >= kUploadBlock) {
    const uint8_t* pby = stLink.vecPending.data();
    if (Word(pby) != kUploadMagic) {
      // Moves on one byte at a time until the magic word lines up again, so stray bytes before a
      // block do not lose the block.
      stLink.vecPending.erase(stLink.vecPending.begin());
      continue;
    }
    tagBlock stBlock;
    stBlock.wBlockWord = Half(pby + 6);
    stBlock.dwLast = Word(pby + 8);
    const uint32_t dwRecord = Word(pby + 12);
    // The record length includes its 16-byte head: 4112 means 4096 data bytes and 16 means none.
    // Anything below 16 or above 4112 counts as no data, though the block is still listed and
    // acknowledged.
    stBlock.dwDataLength = dwRecord >= 16 && dwRecord - 16 <= 4096 ? dwRecord - 16 : 0;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecUploaded.insert(m_vecUploaded.end(), pby + 16, pby + 16 + stBlock.dwDataLength);
      m_vecBlocks.push_back(stBlock);
    }
    // Set after the data is stored and before the acknowledgement, so whoever sees the flag or
    // gets the answer finds the last block in UploadedFile.
    if (stBlock.dwLast != 0) m_bUploadComplete.store(true);
    // pby points into vecPending and is invalid from here on, so all fields are read before this.
    stLink.vecPending.erase(stLink.vecPending.begin(), stLink.vecPending.begin() + kUploadBlock);
    const eUploadAck eAck = m_eUploadAck.load();
    // The block stays recorded; only its answer is left out, which lets a client's handling of a
    // silent device be tried.
    if (eAck == eUploadAck::eWithhold) continue;
    std::vector<uint8_t> vecAck;
    PutWord(vecAck, kUploadMagic);
    PutHalf(vecAck, stLink.wUploadKind);
    PutHalf(vecAck, 0);
    // The acknowledgement is 16 bytes: magic, upload kind, a zero half word, the code and a zero
    // word. eWrongCode changes the code alone, so the rest still looks like a normal answer.
    PutWord(vecAck, eAck == eUploadAck::eWrongCode ? kAckCode - 1 : kAckCode);
    PutWord(vecAck, 0);
    if (stLink.pLink->WriteRaw(vecAck.data(), static_cast<uint32_t>(vecAck.size())) == 0)
      m_dwUploadAcks.fetch_add(1);
  }
}

void CClassicTransferService::OnVoiceBytes(tagLink& stLink) {
  while (stLink.vecPending.size() >= kVoiceHead) {
    // The total at offset 8 includes the 12-byte head, so a frame with 160 bytes of sound declares
    // 172.
    const uint32_t dwTotal = Word(stLink.vecPending.data() + 8);
    if (dwTotal < kVoiceHead || dwTotal > 1048576) {
      // Frames are not checked for a marker here, so after an impossible length there is no point
      // to resume from and everything pending is discarded.
      stLink.vecPending.clear();
      return;
    }
    if (stLink.vecPending.size() < dwTotal) return;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // Stored with its head, so VoiceFrames returns frames exactly as they came in.
      m_vecVoice.emplace_back(stLink.vecPending.begin(), stLink.vecPending.begin() + dwTotal);
    }
    stLink.vecPending.erase(stLink.vecPending.begin(), stLink.vecPending.begin() + dwTotal);
  }
}

void CClassicTransferService::OnTransparentBytes(tagLink& stLink) {
  while (stLink.vecPending.size() >= kTransparentRecord) {
    const uint8_t* pby = stLink.vecPending.data();
    if (Word(pby) != kTransparentAnswer) {
      stLink.vecPending.erase(stLink.vecPending.begin());
      continue;
    }
    const uint32_t dwSequence = Word(pby + 4);
    // At most 1024 bytes are taken from a record, whatever length it declares; the whole
    // fixed-size record is removed from vecPending either way.
    const uint32_t dwLength = std::min<uint32_t>(Word(pby + 12), 1024);
    // Copied out because the erase below invalidates pby, while the answer still needs the data.
    const std::vector<uint8_t> vecData(pby + kTransparentHead, pby + kTransparentHead + dwLength);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecTransparent.push_back(vecData);
    }
    stLink.vecPending.erase(stLink.vecPending.begin(),
                            stLink.vecPending.begin() + kTransparentRecord);
    // The serial port's answer: the same bytes, as the answer to this record.
    const std::vector<uint8_t> vecAnswer =
        TransparentRecord(kTransparentAnswer, dwSequence, vecData.data(), dwLength);
    stLink.pLink->WriteRaw(vecAnswer.data(), static_cast<uint32_t>(vecAnswer.size()));
  }
}

// Links are gathered under the lock and closed after it, for the same reason as in Stop. erase
// returns the next element, so the iterator advances only when nothing was removed.
void CClassicTransferService::CloseKind(eKind eWhat) {
  std::vector<std::shared_ptr<tagLink>> vecClosed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_vecLinks.begin(); it != m_vecLinks.end();) {
      if ((*it)->eWhat == eWhat) {
        vecClosed.push_back(*it);
        it = m_vecLinks.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& pLink : vecClosed) pLink->pLink->Close();
}

std::vector<uint8_t> CClassicTransferService::UploadedFile() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecUploaded;
}

std::vector<CClassicTransferService::tagBlock> CClassicTransferService::UploadBlocks() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecBlocks;
}

std::vector<std::vector<uint8_t>> CClassicTransferService::VoiceFrames() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecVoice;
}

std::vector<std::vector<uint8_t>> CClassicTransferService::TransparentRecords() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecTransparent;
}

// Returns how many open voice links accepted the frame. The lock stays held while writing, so no
// link can leave the list during the loop.
uint32_t CClassicTransferService::PushVoice(const std::vector<uint8_t>& vecFrame) {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwSent = 0;
  for (auto& pLink : m_vecLinks) {
    if (pLink->eWhat != eKind::eVoice || !pLink->pLink->IsOpen()) continue;
    if (pLink->pLink->WriteFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()),
                                 kFragmentSize) == 0)
      ++dwSent;
  }
  return dwSent;
}

// bAnswerMarker picks the marker an echo carries; otherwise the record is marked as data the
// device sends by itself. The result counts the links written to, not bytes.
uint32_t CClassicTransferService::PushTransparent(const std::vector<uint8_t>& vecData,
                                                  bool bAnswerMarker, uint32_t dwSequence) {
  const std::vector<uint8_t> vecRecord =
      TransparentRecord(bAnswerMarker ? kTransparentAnswer : kTransparentDevice, dwSequence,
                        vecData.data(), static_cast<uint32_t>(vecData.size()));
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwSent = 0;
  for (auto& pLink : m_vecLinks) {
    if (pLink->eWhat != eKind::eTransparent || !pLink->pLink->IsOpen()) continue;
    if (pLink->pLink->WriteRaw(vecRecord.data(), static_cast<uint32_t>(vecRecord.size())) == 0)
      ++dwSent;
  }
  return dwSent;
}

// Dropped links stay in the list until a release, a destroy or Stop removes them, which is why the
// counting and pushing methods check IsOpen.
uint32_t CClassicTransferService::DropMediaConnections() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (auto& pLink : m_vecLinks) {
    if (!pLink->pLink->IsOpen()) continue;
    pLink->pLink->Drop();
    ++dwCount;
  }
  return dwCount;
}

uint32_t CClassicTransferService::OpenCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (auto& pLink : m_vecLinks) dwCount += pLink->pLink->IsOpen() ? 1 : 0;
  return dwCount;
}

uint32_t CClassicTransferService::OpenCount(eKind eWhat) {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (auto& pLink : m_vecLinks) dwCount += pLink->eWhat == eWhat && pLink->pLink->IsOpen() ? 1 : 0;
  return dwCount;
}

}  // namespace DeviceSim
