#pragma once

// The bodies of the exports whose caller records differ between the library's builds. Each
// build's edition file defines the exported function: KestoClientUnit's hands the caller's record
// on as it stands, Mirrow's first converts its shorter login block into this form.

#include <cstdint>

#include "ClientApiTypes.h"

namespace ApplicationLayer {

// KestoClient_UserLogin on the 340-byte login block.
int32_t UserLogin(int32_t* phUser, const UserLoginPara* pPara);
// The exports whose records embed the login block, on this form of it.
int32_t DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                              const DecoderDynamicConnectPara* pPara);
int32_t DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                    DecoderLoopConfig* pConfig);
int32_t DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                    const DecoderLoopConfig* pConfig);
int32_t DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel, DecoderChannelInfo* pInfo);
int32_t TransmitHistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                          const TransmitHistoryQueryPara* pPara);

}  // namespace ApplicationLayer
