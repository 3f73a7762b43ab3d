#include "CHistoryStreamService.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

#include "CDevicePacketTable.h"
#include "CPacketHisStreamSetLinkIDReply.h"
#include "CPacketHisStreamSetLinkIDRequest.h"
#include "CPacketHistoryStreamCreate.h"
#include "CPacketHistoryStreamCreateMultiType.h"
#include "CPacketHistoryStreamCreateReply.h"
#include "CPacketHistoryStreamCtl.h"
#include "CPacketHistoryStreamCtlReply.h"
#include "CPacketHistoryStreamDestroy.h"
#include "CPacketHistoryStreamDestroyReply.h"
#include "CPacketHistoryStreamInsert.h"
#include "CPacketHistoryStreamInsertReply.h"
#include "CPacketHistoryStreamPos.h"
#include "CPacketHistoryStreamPosReply.h"
#include "CPacketHistoryStreamRemove.h"
#include "CPacketHistoryStreamRemoveReply.h"
#include "CRecordService.h"
#include "CVirtualDevice.h"

namespace DeviceSim {

namespace {

std::mutex& RegistryLock() {
  static std::mutex s_lock;
  return s_lock;
}

std::map<CVirtualDevice*, CHistoryStreamService*>& Registry() {
  static std::map<CVirtualDevice*, CHistoryStreamService*> s_mapServices;
  return s_mapServices;
}

}  // namespace

CHistoryStreamService::CHistoryStreamService() = default;

CHistoryStreamService::~CHistoryStreamService() { Stop(); }

CHistoryStreamService* CHistoryStreamService::Of(CVirtualDevice& cDevice) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(&cDevice);
  return it != Registry().end() ? it->second : nullptr;
}

int CHistoryStreamService::Start(CVirtualDevice& cDevice) {
  m_pDevice = &cDevice;
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry()[&cDevice] = this;
  return 0;
}

void CHistoryStreamService::Stop() {
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    if (m_pDevice != nullptr) Registry().erase(m_pDevice);
  }
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapPlaybacks.clear();
}

void CHistoryStreamService::SessionClosed(uint32_t dwSession) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::erase_if(m_mapPlaybacks,
                [&](const auto& item) { return item.second.stState.dwSession == dwSession; });
}

uint64_t CHistoryStreamService::ToMs(const HistoryStreamTime& stTime) {
  std::tm parts{};
  parts.tm_year = stTime.m_wYear - 1900;
  parts.tm_mon = stTime.m_wMonth - 1;
  parts.tm_mday = stTime.m_wDay;
  parts.tm_hour = stTime.m_wHour;
  parts.tm_min = stTime.m_wMinute;
  parts.tm_sec = stTime.m_wSecond;
  const std::time_t seconds = timegm(&parts);
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * 1000;
}

bool CHistoryStreamService::TakeRequest(uint32_t dwCommandID) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_mapRequestCounts[dwCommandID];
  auto it = m_mapBusyReplies.find(dwCommandID);
  if (it == m_mapBusyReplies.end() || it->second == 0) return false;
  --it->second;
  return true;
}

void CHistoryStreamService::SetBusyReplies(uint32_t dwCommandID, uint32_t dwCount) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapBusyReplies[dwCommandID] = dwCount;
}

uint32_t CHistoryStreamService::RequestCount(uint32_t dwCommandID) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapRequestCounts.find(dwCommandID);
  return it != m_mapRequestCounts.end() ? it->second : 0;
}

bool CHistoryStreamService::GetState(uint32_t dwMediaFlag, tagPlaybackState& stState) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapPlaybacks.find(dwMediaFlag);
  if (it == m_mapPlaybacks.end()) return false;
  stState = it->second.stState;
  return true;
}

std::vector<uint32_t> CHistoryStreamService::MediaFlags() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<uint32_t> vecFlags;
  for (const auto& item : m_mapPlaybacks) vecFlags.push_back(item.first);
  return vecFlags;
}

bool CHistoryStreamService::OpenReader(tagPlayback& stPlayback, uint32_t dwChannel,
                                       uint64_t qwAtMs) {
  CRecordService* pRecords = m_pDevice != nullptr ? CRecordService::Of(*m_pDevice) : nullptr;
  if (pRecords == nullptr) return false;
  tagChannelReader stReader;
  stReader.dwChannel = dwChannel;
  stReader.pReader =
      pRecords->Recordings().OpenStream(dwChannel, stPlayback.qwBeginMs, stPlayback.qwEndMs);
  if (stReader.pReader == nullptr) return false;
  stReader.pReader->Seek(qwAtMs);
  for (tagChannelReader& stOld : stPlayback.vecReaders) {
    if (stOld.dwChannel != dwChannel) continue;
    stOld = std::move(stReader);
    return true;
  }
  stPlayback.vecReaders.push_back(std::move(stReader));
  return true;
}

bool CHistoryStreamService::TakeFrame(uint32_t dwMediaFlag, tagPlaybackFrame& stFrame) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapPlaybacks.find(dwMediaFlag);
  if (it == m_mapPlaybacks.end() || !it->second.stState.bStarted) return false;
  tagPlayback& stPlayback = it->second;
  // The earliest pending frame across the channels goes first.
  tagChannelReader* pEarliest = nullptr;
  for (tagChannelReader& stReader : stPlayback.vecReaders) {
    if (!stReader.bPending) stReader.bPending = stReader.pReader->Next(stReader.stPending);
    if (!stReader.bPending) continue;
    if (pEarliest == nullptr || stReader.stPending.qwTimeMs < pEarliest->stPending.qwTimeMs)
      pEarliest = &stReader;
  }
  if (pEarliest == nullptr) return false;
  stFrame.dwChannel = pEarliest->dwChannel;
  stFrame.dwStreamFlag = stPlayback.stState.dwStreamFlag;
  stFrame.qwTimeMs = pEarliest->stPending.qwTimeMs;
  stFrame.byFrameType = pEarliest->stPending.byFrameType;
  stFrame.vecBytes = pEarliest->stPending.Bytes();
  pEarliest->bPending = false;
  return true;
}

void CHistoryStreamService::RegisterPackets(CDevicePacketTable& table) {
  using namespace StreamPacket;

  auto create = [this](CDeviceRequest& request, CPacketHistoryStreamCreate& create) {
    uint32_t dwCommandID = 0;
    create.GetTypeID(dwCommandID);
    TakeRequest(dwCommandID);
    CPacketHistoryStreamCreateReply reply;
    reply.m_dwVersion = 1;
    const CHistoryStreamPara& para = create.m_cPara;
    tagPlayback stPlayback;
    stPlayback.stState.dwSession = request.SessionIndex();
    stPlayback.stState.dwTaskType = para.m_dwTaskType;
    stPlayback.qwBeginMs = ToMs(para.m_cBeginTime.To());
    stPlayback.qwEndMs = para.m_dwEnableEndTime != 0 ? ToMs(para.m_cEndTime.To())
                                                     : std::numeric_limits<uint64_t>::max();
    if (stPlayback.qwBeginMs == 0 || stPlayback.qwEndMs <= stPlayback.qwBeginMs) {
      reply.m_dwCmdReply = kBadRequest;
      request.Reply(reply);
      return;
    }
    {
      std::lock_guard<std::mutex> guard(m_lock);
      reply.m_dwMediaFlag = m_dwNextMediaFlag++;
      m_mapPlaybacks.emplace(reply.m_dwMediaFlag, std::move(stPlayback));
    }
    reply.m_dwCmdReply = 0;
    request.Reply(reply);
  };
  table.Add<CPacketHistoryStreamCreate>(
      [create](CDeviceRequest& request, CPacketHistoryStreamCreate& packet) {
        create(request, packet);
      });
  table.Add<CPacketHistoryStreamCreateMultiType>(
      [create](CDeviceRequest& request, CPacketHistoryStreamCreateMultiType& packet) {
        create(request, packet);
      });

  // The playback of a request's MediaFlag on the requesting connection, under the lock.
  auto withPlayback = [this](CDeviceRequest& request, uint32_t dwMediaFlag,
                             const std::function<uint32_t(tagPlayback&)>& fnChange) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_mapPlaybacks.find(dwMediaFlag);
    if (it == m_mapPlaybacks.end() || it->second.stState.dwSession != request.SessionIndex())
      return kNoSuchPlayback;
    return fnChange(it->second);
  };

  table.Add<CPacketHistoryStreamDestroy>(
      [this](CDeviceRequest& request, CPacketHistoryStreamDestroy& destroy) {
        TakeRequest(CPacketHistoryStreamDestroy::kCommandID);
        CPacketHistoryStreamDestroyReply reply;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          reply.m_dwCmdReply = m_mapPlaybacks.erase(destroy.m_dwMediaFlag) != 0 ? 0 : kNoSuchPlayback;
        }
        request.Reply(reply);
      });
  table.Add<CPacketHistoryStreamCtl>(
      [this, withPlayback](CDeviceRequest& request, CPacketHistoryStreamCtl& control) {
        CPacketHistoryStreamCtlReply reply;
        reply.m_dwOperation = control.m_dwOperation;
        if (TakeRequest(CPacketHistoryStreamCtl::kCommandID)) {
          reply.m_dwCmdReply = kBusy;
        } else {
          reply.m_dwCmdReply =
              withPlayback(request, control.m_dwMediaFlag, [&](tagPlayback& stPlayback) {
                switch (control.m_dwOperation) {
                  case 1: stPlayback.stState.bStarted = true; return 0u;
                  case 2: stPlayback.stState.bStarted = false; return 0u;
                  case 3: stPlayback.stState.dwSpeed = control.m_dwSpeed; return 0u;
                  default: return kBadRequest;
                }
              });
        }
        request.Reply(reply);
      });
  table.Add<CPacketHistoryStreamInsert>(
      [this, withPlayback](CDeviceRequest& request, CPacketHistoryStreamInsert& insert) {
        CPacketHistoryStreamInsertReply reply;
        if (TakeRequest(CPacketHistoryStreamInsert::kCommandID)) {
          reply.m_dwCmdReply = kBusy;
        } else {
          reply.m_dwCmdReply =
              withPlayback(request, insert.m_dwMediaFlag, [&](tagPlayback& stPlayback) {
                if (!OpenReader(stPlayback, insert.m_dwChannel, stPlayback.qwBeginMs))
                  return kNoSuchPlayback;
                std::vector<uint32_t>& vecChannels = stPlayback.stState.vecChannels;
                if (std::find(vecChannels.begin(), vecChannels.end(), insert.m_dwChannel) ==
                    vecChannels.end())
                  vecChannels.push_back(insert.m_dwChannel);
                return 0u;
              });
        }
        request.Reply(reply);
      });
  table.Add<CPacketHistoryStreamRemove>(
      [this, withPlayback](CDeviceRequest& request, CPacketHistoryStreamRemove& remove) {
        CPacketHistoryStreamRemoveReply reply;
        if (TakeRequest(CPacketHistoryStreamRemove::kCommandID)) {
          reply.m_dwCmdReply = kBusy;
        } else {
          reply.m_dwCmdReply =
              withPlayback(request, remove.m_dwMediaFlag, [&](tagPlayback& stPlayback) {
                std::erase_if(stPlayback.vecReaders, [&](const tagChannelReader& stReader) {
                  return stReader.dwChannel == remove.m_dwChannel;
                });
                std::erase(stPlayback.stState.vecChannels, remove.m_dwChannel);
                return 0u;
              });
        }
        request.Reply(reply);
      });
  table.Add<CPacketHistoryStreamPos>(
      [this, withPlayback](CDeviceRequest& request, CPacketHistoryStreamPos& position) {
        CPacketHistoryStreamPosReply reply;
        if (TakeRequest(CPacketHistoryStreamPos::kCommandID)) {
          reply.m_dwCmdReply = kBusy;
        } else {
          const uint64_t qwAtMs = ToMs(position.m_cPosTime.To());
          reply.m_dwCmdReply =
              withPlayback(request, position.m_dwMediaFlag, [&](tagPlayback& stPlayback) {
                // Frames read from here on carry the new flag; the old pending ones are gone.
                stPlayback.stState.dwStreamFlag = position.m_dwStreamFlag;
                for (tagChannelReader& stReader : stPlayback.vecReaders) {
                  stReader.bPending = false;
                  stReader.pReader->Seek(qwAtMs);
                }
                return 0u;
              });
        }
        request.Reply(reply);
      });
  table.Add<CPacketHisStreamSetLinkIDRequest>(
      [this, withPlayback](CDeviceRequest& request, CPacketHisStreamSetLinkIDRequest& link) {
        TakeRequest(CPacketHisStreamSetLinkIDRequest::kCommandID);
        CPacketHisStreamSetLinkIDReply reply;
        reply.m_dwResult = withPlayback(request, link.m_dwMediaSession, [&](tagPlayback& stPlayback) {
          stPlayback.stState.dwLinkID = link.m_dwLinkID;
          return 0u;
        });
        request.Reply(reply);
      });
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CHistoryStreamService)
