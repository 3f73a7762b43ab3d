#pragma once

// The conversions between Mirrow's records, whose login block is 336 bytes, and the 340-byte form
// that the shared code reads and fills. Every field is copied by name; the bytes of the login
// block that neither form reads are zero.

#include "ClientApiTypes.h"
#include "Mirrow.h"

namespace Mirrow {

void ToShared(const MirrowUserLoginPara& stFrom, UserLoginPara& stTo);
void FromShared(const UserLoginPara& stFrom, MirrowUserLoginPara& stTo);
void ToShared(const MirrowDecoderPrivateServerInfo& stFrom, DecoderPrivateServerInfo& stTo);
void FromShared(const DecoderPrivateServerInfo& stFrom, MirrowDecoderPrivateServerInfo& stTo);
void ToShared(const MirrowDecoderLoopConfig& stFrom, DecoderLoopConfig& stTo);
void FromShared(const DecoderLoopConfig& stFrom, MirrowDecoderLoopConfig& stTo);
void ToShared(const MirrowDecoderDynamicConnectPara& stFrom, DecoderDynamicConnectPara& stTo);
void FromShared(const DecoderChannelInfo& stFrom, MirrowDecoderChannelInfo& stTo);
void ToShared(const MirrowTransmitHistoryQueryPara& stFrom, TransmitHistoryQueryPara& stTo);

}  // namespace Mirrow
