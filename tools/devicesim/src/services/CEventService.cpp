#include "CEventService.h"

#include "CDevicePacketTable.h"
#include "CPacketEventSubscribe.h"
#include "CPacketEventSubscribeReply.h"
#include "CPacketEventUnsubscribe.h"
#include "CPacketEventUnsubscribeReply.h"
#include "CVirtualDevice.h"

namespace DeviceSim {

void CEventService::RegisterPackets(CDevicePacketTable& table) {
  table.Add<NWEventNotice::CPacketEventSubscribe>(
      [](CDeviceRequest& request, NWEventNotice::CPacketEventSubscribe& subscribe) {
        request.State().UpdateSession(request.SessionIndex(),
                                      [&](CDeviceState::tagSession& stSession) {
                                        stSession.dwEventMask |= subscribe.m_dwEventType;
                                      });
        NWEventNotice::CPacketEventSubscribeReply reply;
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
  table.Add<NWEventNotice::CPacketEventUnsubscribe>(
      [](CDeviceRequest& request, NWEventNotice::CPacketEventUnsubscribe& unsubscribe) {
        request.State().UpdateSession(request.SessionIndex(),
                                      [&](CDeviceState::tagSession& stSession) {
                                        stSession.dwEventMask &= ~unsubscribe.m_dwEventType;
                                      });
        NWEventNotice::CPacketEventUnsubscribeReply reply;
        reply.m_dwCmdReply = 0;
        request.Reply(reply);
      });
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CEventService)
