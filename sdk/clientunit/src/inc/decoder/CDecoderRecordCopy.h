#pragma once

// Field-by-field copies between the caller's decoder records (ClientApiTypes.h, the caller's
// memory layout) and the decoder packets. A set copies only what the packet carries or holds; a
// get writes only what the record names, so bytes the record leaves unused stay as the caller had
// them. Texts from a caller's record are cut on a character boundary before their field's last
// byte, so every text the packets send is terminated.

#include "CHistoryStreamPara.h"
#include "CPacketDecoderChannelConfig.h"
#include "CPacketDecoderChannelInformation.h"
#include "CPacketDecoderChannelSourceConfig.h"
#include "CPacketDecoderChannelStatusInfo.h"
#include "CPacketDecoderDisplayConfig.h"
#include "CPacketDecoderDisplayStatus.h"
#include "CPacketDecoderPlayStatusParameter.h"
#include "CPacketDecoderSetPlayStatusParameter.h"
#include "CPacketLocalHistoryInformation.h"
#include "CPacketMediaServerInformation.h"
#include "CPacketQWPrivateServerInformation.h"
#include "CPacketRealStreamPara.h"
#include "CPacketUserLoginPara.h"
#include "CTimeInfo.h"
#include "ClientApiTypes.h"

namespace NWRemoteCommand {

class CDecoderRecordCopy {
 public:
  static void FromRecord(const HistoryStreamTime& stRecord, CTimeInfo& cPacket);
  static void ToRecord(const CTimeInfo& cPacket, HistoryStreamTime& stRecord);

  // The task type is no field of the record: the packet's stays 0.
  static void FromRecord(const DecoderHistoryStreamPara& stRecord, CHistoryStreamPara& cPacket);
  static void ToRecord(const CHistoryStreamPara& cPacket, DecoderHistoryStreamPara& stRecord);

  static void FromRecord(const DecoderMediaServerInfo& stRecord,
                         CPacketMediaServerInformation& cPacket);
  static void ToRecord(const CPacketMediaServerInformation& cPacket,
                       DecoderMediaServerInfo& stRecord);

  static void FromRecord(const UserLoginPara& stRecord, CPacketUserLoginPara& cPacket);
  static void ToRecord(const CPacketUserLoginPara& cPacket, UserLoginPara& stRecord);

  static void FromRecord(const DecoderRealStreamPara& stRecord, CPacketRealStreamPara& cPacket);
  static void ToRecord(const CPacketRealStreamPara& cPacket, DecoderRealStreamPara& stRecord);

  // The record's last 24 bytes are not used in either direction.
  static void FromRecord(const DecoderPrivateServerInfo& stRecord,
                         CPacketQWPrivateServerInformation& cPacket);
  static void ToRecord(const CPacketQWPrivateServerInformation& cPacket,
                       DecoderPrivateServerInfo& stRecord);

  static void FromRecord(const DecoderLocalHistoryInfo& stRecord,
                         CPacketLocalHistoryInformation& cPacket);
  static void ToRecord(const CPacketLocalHistoryInformation& cPacket,
                       DecoderLocalHistoryInfo& stRecord);

  static void FromRecord(const DecoderSourceConfig& stRecord,
                         CPacketDecoderChannelSourceConfig& cPacket);
  static void ToRecord(const CPacketDecoderChannelSourceConfig& cPacket,
                       DecoderSourceConfig& stRecord);

  static void ToRecord(const CPacketDecoderChannelInformation& cPacket,
                       DecoderChannelInfo& stRecord);

  static void FromRecord(const DecoderChannelConfigPara& stRecord,
                         CPacketDecoderChannelConfig& cPacket);
  static void ToRecord(const CPacketDecoderChannelConfig& cPacket,
                       DecoderChannelConfigPara& stRecord);

  // The entry's last 12 bytes are written as 0.
  static void ToRecord(const CPacketDecoderChannelStatusInfo& cPacket,
                       DecoderChannelStatusEntry& stRecord);
  static void ToRecord(const CPacketDecoderPlayStatusParameter& cPacket,
                       DecoderPlayStatusEntry& stRecord);

  static void FromRecord(const DecoderPlayControlPara& stRecord,
                         CPacketDecoderSetPlayStatusParameter& cPacket);

  static void FromRecord(const DecoderDisplayConfigPara& stRecord,
                         CPacketDecoderDisplayConfig& cPacket);
  static void ToRecord(const CPacketDecoderDisplayConfig& cPacket,
                       DecoderDisplayConfigPara& stRecord);

  static void FromRecord(const DecoderDisplayControlPara& stRecord,
                         CPacketDecoderDisplayStatus& cPacket);
};

}  // namespace NWRemoteCommand
