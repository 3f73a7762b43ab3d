/*
 * Plays the decoder side of the device by remembering what clients send and giving it back. The
 * four register methods fill the packet table with handlers; a set handler puts its values into a
 * map, by channel or display number, or into the decode fields, and a get handler copies held
 * values into a fresh reply. The connections map is shared beyond its own group: channel
 * information, on-screen time, decoder status and play status read it. m_lock guards this state,
 * as handlers may run at the same time. A get for a channel that was never set still answers with
 * verdict 0.
 */
#include "CDecoderService.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "CDevicePacketTable.h"
#include "CPacketDecoderChannelDisplayControl.h"
#include "CPacketDecoderChannelDisplayControlReply.h"
#include "CPacketDecoderChannelLogoSwitch.h"
#include "CPacketDecoderChannelLogoSwitchReply.h"
#include "CPacketDecoderDynamicDisconnect.h"
#include "CPacketDecoderDynamicDisconnectReply.h"
#include "CPacketDecoderDynamicInformationReply.h"
#include "CPacketDevicePlaybackGetOSD.h"
#include "CPacketDevicePlaybackGetOSDReply.h"
#include "CPacketGetDecoderChannelConfig.h"
#include "CPacketGetDecoderChannelConfigReply.h"
#include "CPacketGetDecoderChannelInformation.h"
#include "CPacketGetDecoderChannelInformationReply.h"
#include "CPacketGetDecoderChannelLoopConfig.h"
#include "CPacketGetDecoderChannelLoopConfigReply.h"
#include "CPacketGetDecoderChannelPlayStatus.h"
#include "CPacketGetDecoderChannelPlayStatusReply.h"
#include "CPacketGetDecoderChannelStatus.h"
#include "CPacketGetDecoderChannelStatusReply.h"
#include "CPacketGetDecoderConfig.h"
#include "CPacketGetDecoderConfigReply.h"
#include "CPacketGetDecoderDisplayConfig.h"
#include "CPacketGetDecoderDisplayConfigReply.h"
#include "CPacketGetDecoderLoopStatus.h"
#include "CPacketGetDecoderLoopStatusReply.h"
#include "CPacketGetDecoderStatus.h"
#include "CPacketGetDecoderStatusReply.h"
#include "CPacketGetDecoderVideoStandard.h"
#include "CPacketGetDecoderVideoStandardReply.h"
#include "CPacketSetDecoderChannelConfig.h"
#include "CPacketSetDecoderChannelConfigReply.h"
#include "CPacketSetDecoderChannelLoopConfigReply.h"
#include "CPacketSetDecoderChannelPlayStatus.h"
#include "CPacketSetDecoderChannelPlayStatusReply.h"
#include "CPacketSetDecoderChannelStatus.h"
#include "CPacketSetDecoderChannelStatusReply.h"
#include "CPacketSetDecoderConfig.h"
#include "CPacketSetDecoderConfigReply.h"
#include "CPacketSetDecoderDisplayConfig.h"
#include "CPacketSetDecoderDisplayConfigReply.h"
#include "CPacketSetDecoderVideoStandard.h"
#include "CPacketSetDecoderVideoStandardReply.h"
#include "CVirtualDevice.h"

namespace DeviceSim {

using namespace NWRemoteCommand;

namespace {

// Fills in the current time as UTC, through gmtime_r. The struct tm offsets are undone here:
// tm_year 124 becomes 2024 and tm_mon 11 becomes 12.
void SetNow(CTimeInfo& cTime) {
  std::time_t now = std::time(nullptr);
  std::tm stNow{};
  gmtime_r(&now, &stNow);
  cTime.m_wYear = static_cast<uint16_t>(stNow.tm_year + 1900);
  cTime.m_wMonth = static_cast<uint16_t>(stNow.tm_mon + 1);
  cTime.m_wDay = static_cast<uint16_t>(stNow.tm_mday);
  cTime.m_wHour = static_cast<uint16_t>(stNow.tm_hour);
  cTime.m_wMinute = static_cast<uint16_t>(stNow.tm_min);
  cTime.m_wSecond = static_cast<uint16_t>(stNow.tm_sec);
}

// The answer of a request the decoder carried out.
template <typename TReply>
void Accept(CDeviceRequest& request) {
  // Works for reply types that need nothing but their verdict set. Handlers call it after their
  // guard has gone out of scope, so m_lock is not held while the reply is sent.
  TReply reply;
  reply.m_dwCmdReply = 0;
  request.Reply(reply);
}

}  // namespace

void CDecoderService::RegisterPackets(CDevicePacketTable& table) {
  // The handlers these four calls add capture this, so the service must outlive the table's use of
  // them and stay at its address.
  RegisterConnections(table);
  RegisterLoops(table);
  RegisterSettings(table);
  RegisterStates(table);
}

void CDecoderService::RegisterConnections(CDevicePacketTable& table) {
  table.Add<CPacketDecoderDynamicInformation>(
      [this](CDeviceRequest& request, CPacketDecoderDynamicInformation& connect) {
        CPacketDecoderDynamicInformationReply reply;
        // A task type other than 0 is refused before the map is touched, so a stream already held
        // for the channel stays.
        if (connect.m_cPrivateServerInformation.m_cHistoryStreamPara.m_dwTaskType != 0) {
          reply.m_dwCmdReply = kVerdictRefused;
        } else {
          std::lock_guard<std::mutex> guard(m_lock);
          // The whole request is kept, since later replies take the media server, private server
          // and history parts from it. A second connect for the same channel overwrites the first
          // without a disconnect in between.
          m_mapConnections[connect.m_dwChannel] = connect;
          reply.m_dwCmdReply = 0;
        }
        request.Reply(reply);
      });
  table.Add<CPacketDecoderDynamicDisconnect>([this](CDeviceRequest& request,
                                                    CPacketDecoderDynamicDisconnect& disconnect) {
    CPacketDecoderDynamicDisconnectReply reply;
    std::lock_guard<std::mutex> guard(m_lock);
    // erase returns how many entries it removed, 1 or 0 for a map. Disconnecting channel 5 twice
    // thus gives 0 the first time and 38 the second. The guard is still held during Reply here, so
    // Reply must not lead back into a handler that takes m_lock: std::mutex is not recursive.
    reply.m_dwCmdReply =
        m_mapConnections.erase(disconnect.m_dwDecoderChannel) != 0 ? 0 : kVerdictNothingConnected;
    request.Reply(reply);
  });
  table.Add<CPacketGetDecoderChannelInformation>(
      [this](CDeviceRequest& request, CPacketGetDecoderChannelInformation& get) {
        auto pReply = std::make_unique<CPacketGetDecoderChannelInformationReply>();
        CPacketDecoderChannelInformation& cInfo = pReply->m_cDecoderChannelInformation;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapConnections.find(get.m_dwChannel);
          // A channel without a connection leaves these fields as the reply was constructed. The
          // copies are made inside the guard because another handler may erase or overwrite the
          // entry once it is released.
          if (it != m_mapConnections.end()) {
            cInfo.m_dwDecoderState = 1;
            cInfo.m_dwGetStreamMode = 1;
            cInfo.m_dwConnectState = 2;
            cInfo.m_cMediaServerInformation = it->second.m_cMediaServerInformation;
            cInfo.m_cPrivateServerInformation = it->second.m_cPrivateServerInformation;
            cInfo.m_cLocalHistoryInformation = it->second.m_cLocalHistoryInformation;
          }
        }
        // The transfer part does not depend on the connection. The codes are the same for each
        // channel; the text tells channels apart, as channel 7 answers with "Decoder channel 7".
        // snprintf cuts the text to the buffer and terminates it.
        CPacketStreamTransferPara& cTransfer = cInfo.m_cStreamTransferPara;
        cTransfer.m_dwTransferMode = 1;
        cTransfer.m_dwStreamSourceValue = 2;
        cTransfer.m_dwVideoCodecValue = 3;
        cTransfer.m_dwVoiceCodecValue = 4;
        cTransfer.m_dwResolutionValue = 5;
        cTransfer.m_cOSDInformation.m_dwEnable = 1;
        std::snprintf(cTransfer.m_cOSDInformation.m_szOSDText,
                      sizeof cTransfer.m_cOSDInformation.m_szOSDText, "Decoder channel %u",
                      static_cast<unsigned>(get.m_dwChannel));
        pReply->m_dwCmdReply = 0;
        request.Reply(*pReply);
      });
  table.Add<NWDeviceUIControl::CPacketDevicePlaybackGetOSD>(
      [this](CDeviceRequest& request, NWDeviceUIControl::CPacketDevicePlaybackGetOSD& get) {
        // A channel that plays a recording shows its position; it is taken as the start of the
        // recording. Others show the device's clock.
        NWDeviceUIControl::CPacketDevicePlaybackGetOSDReply reply;
        // The guard has to last until the begin time is copied, since the iterator points into the
        // map. Repeated requests for a connected channel give the same position until its
        // connection is replaced or removed.
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_mapConnections.find(get.m_dwChannel);
        if (it != m_mapConnections.end())
          reply.m_cTime = it->second.m_cLocalHistoryInformation.m_cBeginTime;
        else
          SetNow(reply.m_cTime);
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
}

void CDecoderService::RegisterLoops(CDevicePacketTable& table) {
  table.Add<CPacketSetDecoderChannelLoopConfig>(
      [this](CDeviceRequest& request, CPacketSetDecoderChannelLoopConfig& set) {
        // The copy is made before the lock is taken, so the guard covers little more than handing
        // over the pointer. The map owns the copy; a tour stored earlier for the channel is
        // destroyed by the assignment.
        auto pKept = std::make_unique<CPacketSetDecoderChannelLoopConfig>(set);
        {
          std::lock_guard<std::mutex> guard(m_lock);
          m_mapLoops[set.m_dwChannel] = std::move(pKept);
        }
        Accept<CPacketSetDecoderChannelLoopConfigReply>(request);
      });
  table.Add<CPacketGetDecoderChannelLoopConfig>(
      [this](CDeviceRequest& request, CPacketGetDecoderChannelLoopConfig& get) {
        auto pReply = std::make_unique<CPacketGetDecoderChannelLoopConfigReply>();
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapLoops.find(get.m_dwDecoderChannel);
          if (it != m_mapLoops.end()) {
            pReply->m_dwEnable = it->second->m_dwEnable;
            pReply->m_dwPoolTime = it->second->m_dwPoolTime;
            // The reply's own array sets the bound, so the stored packet's array needs at least as
            // many slots. A channel without a stored tour skips this and answers with the reply's
            // initial values.
            for (int i = 0; i < pReply->m_arrSource.Count(); ++i)
              pReply->m_arrSource[i] = it->second->m_arrSource[i];
          }
        }
        pReply->m_dwCmdReply = 0;
        request.Reply(*pReply);
      });
  table.Add<CPacketSetDecoderChannelStatus>(
      [this](CDeviceRequest& request, CPacketSetDecoderChannelStatus& set) {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          // The switch is kept apart from the loop settings: it can be set for a channel that has
          // none, and it does not change the m_dwEnable stored with them.
          m_mapLoopEnable[set.m_dwDecoderChannel] = set.m_dwDecoderChannelStatus;
        }
        Accept<CPacketSetDecoderChannelStatusReply>(request);
      });
  table.Add<CPacketGetDecoderChannelStatus>(
      [this](CDeviceRequest& request, CPacketGetDecoderChannelStatus& get) {
        CPacketGetDecoderChannelStatusReply reply;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapLoopEnable.find(get.m_dwDecoderChannel);
          // Looked up with find because operator[] would add an entry for a channel that was
          // merely asked about; one never switched reads as 0.
          reply.m_dwDecoderChannelStatus = it != m_mapLoopEnable.end() ? it->second : 0;
        }
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
  table.Add<CPacketGetDecoderLoopStatus>(
      [this](CDeviceRequest& request, CPacketGetDecoderLoopStatus&) {
        CPacketGetDecoderLoopStatusReply reply;
        // The count is capped at 64: 16 channels give 16, 100 give 64. It does not bound the loop
        // below, which fills the whole array, with 0 for channels that were never switched.
        reply.m_dwChannelNumber = std::min(request.State().Settings().dwChannels, kChannelSlots);
        {
          std::lock_guard<std::mutex> guard(m_lock);
          for (int i = 0; i < reply.m_arrChannel.Count(); ++i) {
            auto it = m_mapLoopEnable.find(static_cast<uint32_t>(i));
            reply.m_arrChannel[i] = it != m_mapLoopEnable.end() ? it->second : 0;
          }
        }
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
}

void CDecoderService::RegisterSettings(CDevicePacketTable& table) {
  table.Add<CPacketSetDecoderConfig>([this](CDeviceRequest& request, CPacketSetDecoderConfig& set) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_dwDecodeMode = set.m_dwDecodeMode;
      // m_adwDecChNum has 16 entries, so the packet's array must not have more. Mode and numbers
      // change under one guard, so a get cannot see the mode of one set with the numbers of
      // another.
      for (int i = 0; i < set.m_arrDecChNum.Count(); ++i) m_adwDecChNum[i] = set.m_arrDecChNum[i];
    }
    Accept<CPacketSetDecoderConfigReply>(request);
  });
  table.Add<CPacketGetDecoderConfig>([this](CDeviceRequest& request, CPacketGetDecoderConfig&) {
    CPacketGetDecoderConfigReply reply;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      reply.m_dwDecodeMode = m_dwDecodeMode;
      for (int i = 0; i < reply.m_arrDecChNum.Count(); ++i)
        reply.m_arrDecChNum[i] = m_adwDecChNum[i];
    }
    // The device's own figures: its capacity, and the channels it decodes per mode.
    reply.m_dwDecodeCapacity = kDecodeCapacity;
    // Slot 0 reports 100 and slot 3 reports 103, whatever was set; the capacity above is likewise
    // fixed, at 16.
    for (int i = 0; i < reply.m_arrChannelNum.Count(); ++i)
      reply.m_arrChannelNum[i] = 100 + static_cast<uint32_t>(i);
    reply.m_dwCmdReply = 0;
    request.Reply(reply);
  });
  table.Add<CPacketSetDecoderChannelConfig>(
      [this](CDeviceRequest& request, CPacketSetDecoderChannelConfig& set) {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          m_mapChannelConfigs[set.m_dwChannel] = set.m_cDecoderChannelConfig;
        }
        Accept<CPacketSetDecoderChannelConfigReply>(request);
      });
  table.Add<CPacketGetDecoderChannelConfig>(
      [this](CDeviceRequest& request, CPacketGetDecoderChannelConfig& get) {
        CPacketGetDecoderChannelConfigReply reply;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapChannelConfigs.find(get.m_dwChannel);
          if (it != m_mapChannelConfigs.end()) reply.m_cDecoderChannelConfig = it->second;
        }
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
  table.Add<CPacketSetDecoderVideoStandard>([this](CDeviceRequest& request,
                                                   CPacketSetDecoderVideoStandard& set) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // Just the number for the standard is kept, so the get below fills in that one member and
      // leaves the rest of the configuration as constructed.
      m_mapVideoStandards[set.m_dwChannel] = set.m_cDecoderVideoStandardConfig.m_dwVideoStandard;
    }
    Accept<CPacketSetDecoderVideoStandardReply>(request);
  });
  table.Add<CPacketGetDecoderVideoStandard>(
      [this](CDeviceRequest& request, CPacketGetDecoderVideoStandard& get) {
        CPacketGetDecoderVideoStandardReply reply;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapVideoStandards.find(get.m_dwChannel);
          if (it != m_mapVideoStandards.end())
            reply.m_cDecoderVideoStandardConfig.m_dwVideoStandard = it->second;
        }
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
  table.Add<CPacketSetDecoderDisplayConfig>(
      [this](CDeviceRequest& request, CPacketSetDecoderDisplayConfig& set) {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          // The key here is the display number, so display 2 and decoder channel 2 have separate
          // entries in separate maps.
          m_mapDisplayConfigs[set.m_dwDisplay] = set.m_cDecoderDisplayConfig;
        }
        Accept<CPacketSetDecoderDisplayConfigReply>(request);
      });
  table.Add<CPacketGetDecoderDisplayConfig>(
      [this](CDeviceRequest& request, CPacketGetDecoderDisplayConfig& get) {
        CPacketGetDecoderDisplayConfigReply reply;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapDisplayConfigs.find(get.m_dwDisplay);
          if (it != m_mapDisplayConfigs.end()) reply.m_cDecoderDisplayConfig = it->second;
        }
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
}

void CDecoderService::RegisterStates(CDevicePacketTable& table) {
  table.Add<CPacketGetDecoderStatus>([this](CDeviceRequest& request, CPacketGetDecoderStatus&) {
    auto pReply = std::make_unique<CPacketGetDecoderStatusReply>();
    CPacketDecoderChannelStatus& cStatus = pReply->m_cDecoderChannelStatus;
    cStatus.m_dwChannelNumber = std::min(request.State().Settings().dwChannels, kChannelSlots);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // Fills each slot of the array, also those past m_dwChannelNumber. Only the state comes from
      // the held connections; the source type and bit rate are made from the index: slot 5 gives 5
      // % 3 = 2 and 1005. The picture size is the same for all slots.
      for (int i = 0; i < cStatus.m_arrDecoderChannelStatusInfo.Count(); ++i) {
        CPacketDecoderChannelStatusInfo& cEntry = cStatus.m_arrDecoderChannelStatusInfo[i];
        const uint32_t dwChannel = static_cast<uint32_t>(i);
        cEntry.m_dwDecChStatus = m_mapConnections.count(dwChannel) != 0 ? 1 : 0;
        cEntry.m_dwStreamSourceTypeValue = dwChannel % 3;
        cEntry.m_dwStreamBitrate = 1000 + dwChannel;
        cEntry.m_dwVideoWidth = 704;
        cEntry.m_dwVideoHeight = 576;
      }
    }
    pReply->m_dwCmdReply = 0;
    request.Reply(*pReply);
  });
  table.Add<CPacketSetDecoderChannelPlayStatus>(
      [this](CDeviceRequest& request, CPacketSetDecoderChannelPlayStatus& set) {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          m_mapPlayControls[set.m_dwChannel] = set.m_cDecoderSetPlayStatusParameter;
        }
        Accept<CPacketSetDecoderChannelPlayStatusReply>(request);
      });
  table.Add<CPacketGetDecoderChannelPlayStatus>(
      [this](CDeviceRequest& request, CPacketGetDecoderChannelPlayStatus&) {
        auto pReply = std::make_unique<CPacketGetDecoderChannelPlayStatusReply>();
        CPacketDecoderGetPlayStatusParameter& cStatus = pReply->m_cDecoderGetPlayStatusParameter;
        cStatus.m_dwChannelNumber = std::min(request.State().Settings().dwChannels, kChannelSlots);
        {
          std::lock_guard<std::mutex> guard(m_lock);
          // Joins two maps by slot index. Controls and connection are looked up separately, so a
          // slot may have either, both or neither, and what is missing keeps its initial values.
          // One guard spans the loop, so the reply shows the state of a single moment.
          for (int i = 0; i < cStatus.m_arrDecoderPlayStatusParameter.Count(); ++i) {
            CPacketDecoderPlayStatusParameter& cEntry = cStatus.m_arrDecoderPlayStatusParameter[i];
            const uint32_t dwChannel = static_cast<uint32_t>(i);
            cEntry.m_dwStreamSourceTypeValue = dwChannel % 3;
            auto itControl = m_mapPlayControls.find(dwChannel);
            if (itControl != m_mapPlayControls.end()) {
              cEntry.m_dwPlayControlStatus = itControl->second.m_dwPlayControlStatus;
              for (int j = 0; j < cEntry.m_arrPara.Count(); ++j)
                cEntry.m_arrPara[j] = itControl->second.m_arrParameter[j];
            }
            auto itConnection = m_mapConnections.find(dwChannel);
            if (itConnection != m_mapConnections.end()) {
              const CPacketLocalHistoryInformation& cLocal =
                  itConnection->second.m_cLocalHistoryInformation;
              cEntry.m_dwEnableEndTime = cLocal.m_dwEnableEndTime;
              cEntry.m_cBeginTime = cLocal.m_cBeginTime;
              cEntry.m_cEndTime = cLocal.m_cEndTime;
              // The current position is reported as the begin time and so does not move on while
              // the recording plays, in step with the on-screen time request.
              cEntry.m_cCurrentTime = cLocal.m_cBeginTime;
            }
          }
        }
        pReply->m_dwCmdReply = 0;
        request.Reply(*pReply);
      });
  table.Add<CPacketDecoderChannelLogoSwitch>(
      [this](CDeviceRequest& request, CPacketDecoderChannelLogoSwitch& logo) {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          // Keeps the last operation code for the channel; a repeated request overwrites it, so
          // the map holds one code per channel.
          m_mapLogoSwitches[logo.m_dwChannel] = logo.m_dwOperationCode;
        }
        Accept<CPacketDecoderChannelLogoSwitchReply>(request);
      });
  table.Add<CPacketDecoderChannelDisplayControl>(
      [this](CDeviceRequest& request, CPacketDecoderChannelDisplayControl& control) {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          m_mapDisplayControls[control.m_dwDisplayChannel] = control.m_cDecoderDisplayStatus;
        }
        Accept<CPacketDecoderChannelDisplayControlReply>(request);
      });
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CDecoderService)
