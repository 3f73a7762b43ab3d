/*
 * Copies decoder settings and states field by field between plain records and the packet objects
 * that are serialized as XML. FromRecord fills a packet from a record and ToRecord goes the other
 * way, with the overload picked by the argument types. Compound types hand their parts to the
 * overloads for those parts: a source configuration goes through the media server and private
 * server copies, and the latter through login, real stream and history, down to the single time.
 * The functions work on their two arguments alone, report no failure and check no value ranges.
 */
#include "CDecoderRecordCopy.h"

#include <cstddef>
#include <cstring>

#include "CXmlTextCodec.h"

namespace NWRemoteCommand {

namespace {

// A caller's text may fill its whole field without a terminator: at most N-1 bytes are taken,
// never half a character.
template <std::size_t N>
void CopyText(char (&acTarget)[N], const char (&acSource)[N]) {
  // The scan stops at N, so a source with no NUL gives length N instead of running past the field.
  std::size_t length = strnlen(acSource, N);
  // With N = 32 and a full 32-byte source the limit is 31. If a three-byte character begins at
  // byte 29, its last byte would not fit, so the cut falls back to 29 and the text keeps only
  // whole characters.
  length = SerializeObject::CXmlTextCodec::CutUtf8(acSource, length, N - 1);
  std::memcpy(acTarget, acSource, length);
  // Since length is at most N - 1, at least one zero is written, which ends the text. Clearing the
  // whole tail also removes what a longer earlier text left in the target.
  std::memset(acTarget + length, 0, N - length);
}

// One T and one N are deduced from both arrays, so a pair that differs in element type or size
// does not compile. A size changed on one side is therefore caught here, unlike in the loops with
// a literal count further down.
template <typename T, std::size_t N>
void CopyWords(T (&aTarget)[N], const T (&aSource)[N]) {
  for (std::size_t i = 0; i < N; ++i) aTarget[i] = aSource[i];
}

}  // namespace

// Values are taken over as they are: a month of 13 or an all-zero time passes through unchanged.
void CDecoderRecordCopy::FromRecord(const HistoryStreamTime& stRecord, CTimeInfo& cPacket) {
  cPacket.m_wYear = stRecord.m_wYear;
  cPacket.m_wMonth = stRecord.m_wMonth;
  cPacket.m_wDay = stRecord.m_wDay;
  cPacket.m_wHour = stRecord.m_wHour;
  cPacket.m_wMinute = stRecord.m_wMinute;
  cPacket.m_wSecond = stRecord.m_wSecond;
}

// Mirror of the copy above; a field added to one direction has to be added to the other, or a
// round trip loses it.
void CDecoderRecordCopy::ToRecord(const CTimeInfo& cPacket, HistoryStreamTime& stRecord) {
  stRecord.m_wYear = cPacket.m_wYear;
  stRecord.m_wMonth = cPacket.m_wMonth;
  stRecord.m_wDay = cPacket.m_wDay;
  stRecord.m_wHour = cPacket.m_wHour;
  stRecord.m_wMinute = cPacket.m_wMinute;
  stRecord.m_wSecond = cPacket.m_wSecond;
}

void CDecoderRecordCopy::FromRecord(const DecoderHistoryStreamPara& stRecord,
                                    CHistoryStreamPara& cPacket) {
  cPacket.m_dwDiskGroup = stRecord.m_dwDiskGroup;
  cPacket.m_dwChannel = stRecord.m_dwChannel;
  cPacket.m_dwEnableEndTime = stRecord.m_dwEnableEndTime;
  FromRecord(stRecord.m_stBeginTime, cPacket.m_cBeginTime);
  FromRecord(stRecord.m_stEndTime, cPacket.m_cEndTime);
  cPacket.m_dwStreamType = stRecord.m_dwStreamType;
  cPacket.m_dwTransportType = stRecord.m_dwTransportType;
  // No task type is taken from the record, so the packet gets a fixed 0 and a reused packet does
  // not keep its old one. CHistoryStreamPara still serializes the field, so its XML attribute is
  // then 0.
  cPacket.m_dwTaskType = 0;
}

// m_dwTaskType is not copied: a packet with task type 2 that goes to a record and back returns
// with 0.
void CDecoderRecordCopy::ToRecord(const CHistoryStreamPara& cPacket,
                                  DecoderHistoryStreamPara& stRecord) {
  stRecord.m_dwDiskGroup = cPacket.m_dwDiskGroup;
  stRecord.m_dwChannel = cPacket.m_dwChannel;
  stRecord.m_dwEnableEndTime = cPacket.m_dwEnableEndTime;
  ToRecord(cPacket.m_cBeginTime, stRecord.m_stBeginTime);
  ToRecord(cPacket.m_cEndTime, stRecord.m_stEndTime);
  stRecord.m_dwStreamType = cPacket.m_dwStreamType;
  stRecord.m_dwTransportType = cPacket.m_dwTransportType;
}

// User name and password have different member names on the two sides (m_szUserName and m_szUName,
// m_szPassword and m_szUPass), so they have to be paired by hand.
void CDecoderRecordCopy::FromRecord(const DecoderMediaServerInfo& stRecord,
                                    CPacketMediaServerInformation& cPacket) {
  cPacket.m_dwEnable = stRecord.m_dwEnable;
  cPacket.m_dwServerPort = stRecord.m_dwServerPort;
  cPacket.m_dwRTPStreamTransferValue = stRecord.m_dwRTPStreamTransferValue;
  CopyText(cPacket.m_szServerIP, stRecord.m_szServerIP);
  CopyText(cPacket.m_szUName, stRecord.m_szUserName);
  CopyText(cPacket.m_szUPass, stRecord.m_szPassword);
  CopyText(cPacket.m_szChannel, stRecord.m_szChannel);
  // The packet's reserve bytes are kept in the record under m_abyCarried, so a configuration that
  // is read, changed and written back does not lose them.
  CopyWords(cPacket.m_abyReserve, stRecord.m_abyCarried);
}

void CDecoderRecordCopy::ToRecord(const CPacketMediaServerInformation& cPacket,
                                  DecoderMediaServerInfo& stRecord) {
  stRecord.m_dwEnable = cPacket.m_dwEnable;
  stRecord.m_dwServerPort = cPacket.m_dwServerPort;
  stRecord.m_dwRTPStreamTransferValue = cPacket.m_dwRTPStreamTransferValue;
  CopyText(stRecord.m_szServerIP, cPacket.m_szServerIP);
  CopyText(stRecord.m_szUserName, cPacket.m_szUName);
  CopyText(stRecord.m_szPassword, cPacket.m_szUPass);
  CopyText(stRecord.m_szChannel, cPacket.m_szChannel);
  CopyWords(stRecord.m_abyCarried, cPacket.m_abyReserve);
}

void CDecoderRecordCopy::FromRecord(const UserLoginPara& stRecord, CPacketUserLoginPara& cPacket) {
  cPacket.m_dwCommandPort = stRecord.CommandPort;
  CopyText(cPacket.m_szServerIP, stRecord.ServerIP);
  CopyText(cPacket.m_szUName, stRecord.UName);
  CopyText(cPacket.m_szUPass, stRecord.UPass);
  CopyWords(cPacket.m_abyReserved, stRecord.Reserved);
  cPacket.m_dwProtocolType = stRecord.ProtocolType;
}

void CDecoderRecordCopy::ToRecord(const CPacketUserLoginPara& cPacket, UserLoginPara& stRecord) {
  stRecord.CommandPort = cPacket.m_dwCommandPort;
  CopyText(stRecord.ServerIP, cPacket.m_szServerIP);
  CopyText(stRecord.UName, cPacket.m_szUName);
  CopyText(stRecord.UPass, cPacket.m_szUPass);
  CopyWords(stRecord.Reserved, cPacket.m_abyReserved);
  stRecord.ProtocolType = cPacket.m_dwProtocolType;
}

void CDecoderRecordCopy::FromRecord(const DecoderRealStreamPara& stRecord,
                                    CPacketRealStreamPara& cPacket) {
  cPacket.m_dwChannel = stRecord.m_dwChannel;
  cPacket.m_dwMediaType = stRecord.m_dwMediaType;
  cPacket.m_dwTransferMode = stRecord.m_dwTransferMode;
  // These words are not interpreted here; they travel in m_adwCarried, and the way back restores
  // them to m_adwReserve.
  CopyWords(cPacket.m_adwReserve, stRecord.m_adwCarried);
}

void CDecoderRecordCopy::ToRecord(const CPacketRealStreamPara& cPacket,
                                  DecoderRealStreamPara& stRecord) {
  stRecord.m_dwChannel = cPacket.m_dwChannel;
  stRecord.m_dwMediaType = cPacket.m_dwMediaType;
  stRecord.m_dwTransferMode = cPacket.m_dwTransferMode;
  CopyWords(stRecord.m_adwCarried, cPacket.m_adwReserve);
}

// Three plain values are copied here; login, real stream and history are handled by the overloads
// for their types. All three parts are copied even when m_dwEnable is 0.
void CDecoderRecordCopy::FromRecord(const DecoderPrivateServerInfo& stRecord,
                                    CPacketQWPrivateServerInformation& cPacket) {
  cPacket.m_dwEnable = stRecord.m_dwEnable;
  cPacket.m_dwDeviceProtocolValue = stRecord.m_dwDeviceProtocolValue;
  cPacket.m_dwStreamSourceValue = stRecord.m_dwStreamSourceValue;
  FromRecord(stRecord.m_stUserLogin, cPacket.m_cUserLoginPara);
  FromRecord(stRecord.m_stRealStream, cPacket.m_cRealStreamPara);
  FromRecord(stRecord.m_stHistoryStream, cPacket.m_cHistoryStreamPara);
}

void CDecoderRecordCopy::ToRecord(const CPacketQWPrivateServerInformation& cPacket,
                                  DecoderPrivateServerInfo& stRecord) {
  stRecord.m_dwEnable = cPacket.m_dwEnable;
  stRecord.m_dwDeviceProtocolValue = cPacket.m_dwDeviceProtocolValue;
  stRecord.m_dwStreamSourceValue = cPacket.m_dwStreamSourceValue;
  ToRecord(cPacket.m_cUserLoginPara, stRecord.m_stUserLogin);
  ToRecord(cPacket.m_cRealStreamPara, stRecord.m_stRealStream);
  ToRecord(cPacket.m_cHistoryStreamPara, stRecord.m_stHistoryStream);
}

void CDecoderRecordCopy::FromRecord(const DecoderLocalHistoryInfo& stRecord,
                                    CPacketLocalHistoryInformation& cPacket) {
  cPacket.m_dwEnable = stRecord.m_dwEnable;
  cPacket.m_dwEnableEndTime = stRecord.m_dwEnableEndTime;
  FromRecord(stRecord.m_stBeginTime, cPacket.m_cBeginTime);
  FromRecord(stRecord.m_stEndTime, cPacket.m_cEndTime);
  cPacket.m_dwStreamType = stRecord.m_dwStreamType;
}

void CDecoderRecordCopy::ToRecord(const CPacketLocalHistoryInformation& cPacket,
                                  DecoderLocalHistoryInfo& stRecord) {
  stRecord.m_dwEnable = cPacket.m_dwEnable;
  stRecord.m_dwEnableEndTime = cPacket.m_dwEnableEndTime;
  ToRecord(cPacket.m_cBeginTime, stRecord.m_stBeginTime);
  ToRecord(cPacket.m_cEndTime, stRecord.m_stEndTime);
  stRecord.m_dwStreamType = cPacket.m_dwStreamType;
}

// Both parts are copied whether or not their enable flags are set, so the packet holds the full
// configuration.
void CDecoderRecordCopy::FromRecord(const DecoderSourceConfig& stRecord,
                                    CPacketDecoderChannelSourceConfig& cPacket) {
  FromRecord(stRecord.m_stMediaServer, cPacket.m_cMediaServerInformation);
  FromRecord(stRecord.m_stPrivateServer, cPacket.m_cPrivateServerInformation);
}

void CDecoderRecordCopy::ToRecord(const CPacketDecoderChannelSourceConfig& cPacket,
                                  DecoderSourceConfig& stRecord) {
  ToRecord(cPacket.m_cMediaServerInformation, stRecord.m_stMediaServer);
  ToRecord(cPacket.m_cPrivateServerInformation, stRecord.m_stPrivateServer);
}

void CDecoderRecordCopy::ToRecord(const CPacketDecoderChannelInformation& cPacket,
                                  DecoderChannelInfo& stRecord) {
  stRecord.m_dwDecoderState = cPacket.m_dwDecoderState;
  stRecord.m_dwGetStreamMode = cPacket.m_dwGetStreamMode;
  stRecord.m_dwConnectState = cPacket.m_dwConnectState;
  ToRecord(cPacket.m_cMediaServerInformation, stRecord.m_stMediaServer);
  ToRecord(cPacket.m_cPrivateServerInformation, stRecord.m_stPrivateServer);
  ToRecord(cPacket.m_cLocalHistoryInformation, stRecord.m_stLocalHistory);
  // The record is flatter than the packet: members of the stream transfer part, and of the OSD
  // part inside it, become direct fields of stRecord. The reference avoids a copy and shortens the
  // names.
  const CPacketStreamTransferPara& cTransfer = cPacket.m_cStreamTransferPara;
  stRecord.m_dwTransferMode = cTransfer.m_dwTransferMode;
  stRecord.m_dwStreamSourceValue = cTransfer.m_dwStreamSourceValue;
  stRecord.m_dwVideoCodecValue = cTransfer.m_dwVideoCodecValue;
  stRecord.m_dwVoiceCodecValue = cTransfer.m_dwVoiceCodecValue;
  stRecord.m_dwResolutionValue = cTransfer.m_dwResolutionValue;
  stRecord.m_dwOsdEnable = cTransfer.m_cOSDInformation.m_dwEnable;
  CopyText(stRecord.m_szOsdText, cTransfer.m_cOSDInformation.m_szOSDText);
}

void CDecoderRecordCopy::FromRecord(const DecoderChannelConfigPara& stRecord,
                                    CPacketDecoderChannelConfig& cPacket) {
  cPacket.m_dwDecChanScaleStatus = stRecord.m_dwDecChanScaleStatus;
  // Chroma values keep their index across the copy, and CPacketChannelChromaConfig names them by
  // it: 0 is brightness, 1 contrast, 2 saturation and 3 hue.
  CopyWords(cPacket.m_cChannelChromaConfig.m_adwChroma, stRecord.m_adwChroma);
}

void CDecoderRecordCopy::ToRecord(const CPacketDecoderChannelConfig& cPacket,
                                  DecoderChannelConfigPara& stRecord) {
  stRecord.m_dwDecChanScaleStatus = cPacket.m_dwDecChanScaleStatus;
  CopyWords(stRecord.m_adwChroma, cPacket.m_cChannelChromaConfig.m_adwChroma);
}

void CDecoderRecordCopy::ToRecord(const CPacketDecoderChannelStatusInfo& cPacket,
                                  DecoderChannelStatusEntry& stRecord) {
  stRecord.m_dwDecChStatus = cPacket.m_dwDecChStatus;
  stRecord.m_dwStreamSourceTypeValue = cPacket.m_dwStreamSourceTypeValue;
  stRecord.m_dwStreamBitrate = cPacket.m_dwStreamBitrate;
  stRecord.m_dwVideoWidth = cPacket.m_dwVideoWidth;
  stRecord.m_dwVideoHeight = cPacket.m_dwVideoHeight;
  // Nothing in the packet feeds this field, so it is cleared; otherwise a reused record would pass
  // on old bytes.
  std::memset(stRecord.m_abyZero, 0, sizeof stRecord.m_abyZero);
}

void CDecoderRecordCopy::ToRecord(const CPacketDecoderPlayStatusParameter& cPacket,
                                  DecoderPlayStatusEntry& stRecord) {
  stRecord.m_dwStreamSourceTypeValue = cPacket.m_dwStreamSourceTypeValue;
  stRecord.m_dwPlayControlStatus = cPacket.m_dwPlayControlStatus;
  // m_arrPara is a class object with its own caption, not a plain array, so CopyWords cannot take
  // it. The 6 must fit the size of both sides and has to change with them.
  for (int i = 0; i < 6; ++i) stRecord.m_adwPara[i] = cPacket.m_arrPara[i];
  stRecord.m_dwEnableEndTime = cPacket.m_dwEnableEndTime;
  ToRecord(cPacket.m_cBeginTime, stRecord.m_stBeginTime);
  ToRecord(cPacket.m_cEndTime, stRecord.m_stEndTime);
  ToRecord(cPacket.m_cCurrentTime, stRecord.m_stCurrentTime);
}

void CDecoderRecordCopy::FromRecord(const DecoderPlayControlPara& stRecord,
                                    CPacketDecoderSetPlayStatusParameter& cPacket) {
  cPacket.m_dwPlayControlStatus = stRecord.m_dwPlayControlStatus;
  for (int i = 0; i < 6; ++i) cPacket.m_arrParameter[i] = stRecord.m_adwParameter[i];
}

void CDecoderRecordCopy::FromRecord(const DecoderDisplayConfigPara& stRecord,
                                    CPacketDecoderDisplayConfig& cPacket) {
  cPacket.m_dwVGAResolution = stRecord.m_dwVGAResolution;
  cPacket.m_dwScreenControlStatusValue = stRecord.m_dwScreenControlStatusValue;
  // The 64 is again a literal count for an array object: indexes 0 to 63 are copied on each call,
  // whatever the resolution or screen control value says.
  for (int i = 0; i < 64; ++i) cPacket.m_arrChannel[i] = stRecord.m_adwChannel[i];
  cPacket.m_dwEnlargeWindow = stRecord.m_dwEnlargeWindow;
}

void CDecoderRecordCopy::ToRecord(const CPacketDecoderDisplayConfig& cPacket,
                                  DecoderDisplayConfigPara& stRecord) {
  stRecord.m_dwVGAResolution = cPacket.m_dwVGAResolution;
  stRecord.m_dwScreenControlStatusValue = cPacket.m_dwScreenControlStatusValue;
  for (int i = 0; i < 64; ++i) stRecord.m_adwChannel[i] = cPacket.m_arrChannel[i];
  stRecord.m_dwEnlargeWindow = cPacket.m_dwEnlargeWindow;
}

// Fills the window and control value; the display channel that CPacketDecoderChannelDisplayControl
// serializes beside a display status is not set here.
void CDecoderRecordCopy::FromRecord(const DecoderDisplayControlPara& stRecord,
                                    CPacketDecoderDisplayStatus& cPacket) {
  cPacket.m_dwWindow = stRecord.m_dwWindow;
  cPacket.m_dwDisplayControlStatusValue = stRecord.m_dwDisplayControlStatusValue;
}

}  // namespace NWRemoteCommand
