#include "CTransparentChannelManager.h"

namespace NWTransparentChannel {

int CTransparentChannelManager::StopTable(bool bKeepStreams) {
  // A reconnection keeps the handles (their writes fail until the caller disconnects); a stop
  // for good releases every channel while the command connection still carries the release.
  ForEachUsed([bKeepStreams](uint32_t, CTransparentChannel& cChannel) {
    if (bKeepStreams)
      cChannel.StopMedia();
    else
      cChannel.TransparentChannelDisconnect();
  });
  return 0;
}

}  // namespace NWTransparentChannel
