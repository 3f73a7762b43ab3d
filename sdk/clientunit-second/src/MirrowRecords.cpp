/*
 * Converts login, decoder and history-query records field by field between Mirrow's layout and the
 * shared one, which differ in the login block they embed. The templates copy what both forms name
 * alike, and the ToShared and FromShared overloads add the nested parts: a loop configuration goes
 * through its private servers down to the login block. The functions hold no state and report no
 * failure. Passwords are copied as they are, so wiping the shared record stays with the caller, as
 * CSharedRecord does.
 */
#include "MirrowRecords.h"

#include <openssl/crypto.h>

#include <cstring>

namespace Mirrow {

namespace {

// The fields that both login blocks hold under the same names.
template <typename TFrom, typename TTo>
void CopyLogin(const TFrom& stFrom, TTo& stTo) {
  // Sizes come from the destination, so each source array must be at least as long. The whole
  // array is copied, whatever follows a terminator included.
  std::memcpy(stTo.ServerIP, stFrom.ServerIP, sizeof stTo.ServerIP);
  stTo.CommandPort = stFrom.CommandPort;
  std::memcpy(stTo.UName, stFrom.UName, sizeof stTo.UName);
  std::memcpy(stTo.UPass, stFrom.UPass, sizeof stTo.UPass);
  // The protocol sits at byte 324 in Mirrow's block and at 336 in the shared one, so one memcpy of
  // the whole block would misplace it.
  stTo.ProtocolType = stFrom.ProtocolType;
}

// The private-server part around the login block, the same in both forms.
template <typename TFrom, typename TTo>
void CopyPrivateServer(const TFrom& stFrom, TTo& stTo) {
  // Leaves m_stUserLogin untouched; the calling overload must convert it.
  stTo.m_dwEnable = stFrom.m_dwEnable;
  stTo.m_dwDeviceProtocolValue = stFrom.m_dwDeviceProtocolValue;
  stTo.m_dwStreamSourceValue = stFrom.m_dwStreamSourceValue;
  stTo.m_stRealStream = stFrom.m_stRealStream;
  stTo.m_stHistoryStream = stFrom.m_stHistoryStream;
  std::memcpy(stTo.m_abyUnused, stFrom.m_abyUnused, sizeof stTo.m_abyUnused);
}

// Copies all of a loop record except each source's m_stPrivateServer, which the callers convert in
// a second pass.
template <typename TFrom, typename TTo>
void CopyLoop(const TFrom& stFrom, TTo& stTo) {
  stTo.m_dwEnable = stFrom.m_dwEnable;
  stTo.m_dwPoolTime = stFrom.m_dwPoolTime;
  // The destination's array length sets the bound, so the source needs at least as many entries.
  for (std::size_t i = 0; i < sizeof stTo.m_astSource / sizeof stTo.m_astSource[0]; ++i) {
    stTo.m_astSource[i].m_stMediaServer = stFrom.m_astSource[i].m_stMediaServer;
    std::memcpy(stTo.m_astSource[i].m_abyUnused, stFrom.m_astSource[i].m_abyUnused,
                sizeof stTo.m_astSource[i].m_abyUnused);
  }
}

}  // namespace

void ToShared(const MirrowUserLoginPara& stFrom, UserLoginPara& stTo) {
  // Clearing comes first so that nothing stale survives in members CopyLogin does not set. The two
  // records must not overlap, since the source is read afterwards.
  stTo = UserLoginPara{};
  CopyLogin(stFrom, stTo);
}

void FromShared(const UserLoginPara& stFrom, MirrowUserLoginPara& stTo) {
  stTo = MirrowUserLoginPara{};
  CopyLogin(stFrom, stTo);
}

void ToShared(const MirrowDecoderPrivateServerInfo& stFrom, DecoderPrivateServerInfo& stTo) {
  CopyPrivateServer(stFrom, stTo);
  // Overload resolution on the member's type picks the login conversion here.
  ToShared(stFrom.m_stUserLogin, stTo.m_stUserLogin);
}

void FromShared(const DecoderPrivateServerInfo& stFrom, MirrowDecoderPrivateServerInfo& stTo) {
  CopyPrivateServer(stFrom, stTo);
  FromShared(stFrom.m_stUserLogin, stTo.m_stUserLogin);
}

void ToShared(const MirrowDecoderLoopConfig& stFrom, DecoderLoopConfig& stTo) {
  CopyLoop(stFrom, stTo);
  // This pass and CopyLoop write different members of the same entries, so neither undoes the
  // other.
  for (std::size_t i = 0; i < sizeof stTo.m_astSource / sizeof stTo.m_astSource[0]; ++i)
    ToShared(stFrom.m_astSource[i].m_stPrivateServer, stTo.m_astSource[i].m_stPrivateServer);
}

void FromShared(const DecoderLoopConfig& stFrom, MirrowDecoderLoopConfig& stTo) {
  CopyLoop(stFrom, stTo);
  for (std::size_t i = 0; i < sizeof stTo.m_astSource / sizeof stTo.m_astSource[0]; ++i)
    FromShared(stFrom.m_astSource[i].m_stPrivateServer, stTo.m_astSource[i].m_stPrivateServer);
}

void ToShared(const MirrowDecoderDynamicConnectPara& stFrom, DecoderDynamicConnectPara& stTo) {
  stTo.m_stMediaServer = stFrom.m_stMediaServer;
  ToShared(stFrom.m_stPrivateServer, stTo.m_stPrivateServer);
  stTo.m_stLocalHistory = stFrom.m_stLocalHistory;
}

// KestoClient_DecoderGetChannelInformation calls this only on result 0, so a failed get leaves the
// caller's record as it was.
void FromShared(const DecoderChannelInfo& stFrom, MirrowDecoderChannelInfo& stTo) {
  stTo.m_dwDecoderState = stFrom.m_dwDecoderState;
  stTo.m_dwGetStreamMode = stFrom.m_dwGetStreamMode;
  stTo.m_dwConnectState = stFrom.m_dwConnectState;
  stTo.m_stMediaServer = stFrom.m_stMediaServer;
  FromShared(stFrom.m_stPrivateServer, stTo.m_stPrivateServer);
  stTo.m_stLocalHistory = stFrom.m_stLocalHistory;
  std::memcpy(stTo.m_abyUnused, stFrom.m_abyUnused, sizeof stTo.m_abyUnused);
  stTo.m_dwTransferMode = stFrom.m_dwTransferMode;
  stTo.m_dwStreamSourceValue = stFrom.m_dwStreamSourceValue;
  stTo.m_dwVideoCodecValue = stFrom.m_dwVideoCodecValue;
  stTo.m_dwVoiceCodecValue = stFrom.m_dwVoiceCodecValue;
  stTo.m_dwResolutionValue = stFrom.m_dwResolutionValue;
  stTo.m_dwOsdEnable = stFrom.m_dwOsdEnable;
  std::memcpy(stTo.m_szOsdText, stFrom.m_szOsdText, sizeof stTo.m_szOsdText);
}

// The server address and login fields lie directly in this record under their own names, so
// CopyLogin cannot serve it.
void ToShared(const MirrowTransmitHistoryQueryPara& stFrom, TransmitHistoryQueryPara& stTo) {
  // Any member not assigned below stays zero.
  stTo = TransmitHistoryQueryPara{};
  std::memcpy(stTo.m_szServerIP, stFrom.m_szServerIP, sizeof stTo.m_szServerIP);
  stTo.m_dwCommandPort = stFrom.m_dwCommandPort;
  std::memcpy(stTo.m_szUserName, stFrom.m_szUserName, sizeof stTo.m_szUserName);
  std::memcpy(stTo.m_szPassword, stFrom.m_szPassword, sizeof stTo.m_szPassword);
  stTo.m_dwDevProtocolType = stFrom.m_dwDevProtocolType;
  stTo.m_dwChannel = stFrom.m_dwChannel;
  stTo.m_dwDiskGroup = stFrom.m_dwDiskGroup;
  stTo.m_dwStreamType = stFrom.m_dwStreamType;
  std::memcpy(stTo.m_szBeginTime, stFrom.m_szBeginTime, sizeof stTo.m_szBeginTime);
  std::memcpy(stTo.m_szEndTime, stFrom.m_szEndTime, sizeof stTo.m_szEndTime);
  std::memcpy(stTo.m_abyUnused2, stFrom.m_abyUnused2, sizeof stTo.m_abyUnused2);
}

}  // namespace Mirrow
