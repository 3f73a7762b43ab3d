// The user block's codec (main command 121/122): the whole block and its parts by direction (see
// CfgUser.h). Creating, removing and announcing a user exist only as sets, the online-user list
// only as a get (the other direction of each is listed as doing nothing, in the id table). Every
// other assist value is refused before anything is sent: an unknown value is not taken as a
// change of the white-list switch.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketUser.h"
#include "CPacketUserCfg.h"
#include "CPacketUserOnline.h"
#include "CPacketUserOnlineCfg.h"
#include "CPacketWhiteIP.h"
#include "CPacketWhiteIPEnable.h"
#include "CSerializeXML.h"
#include "TCfgArrayPart.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

// A set whose element is built from the caller's record and then adjusted.
template <typename TElement, void (*pfnAdjust)(typename TElement::Record&)>
int AdjustedStructToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement,
                           const uint8_t* pRecord) {
  auto pElement = std::make_unique<TElement>();
  if (pszElement != nullptr) pElement->SetCaption(pszElement);
  std::memcpy(&pElement->m_record, pRecord, sizeof(pElement->m_record));
  pfnAdjust(pElement->m_record);
  xml.Serialize(*pElement);
  return 0;
}

// The device reports who is logged in and never takes it: a whole-block set sends the element
// empty, whatever the caller's online-user words hold.
void WithoutOnlineUsers(UserCfgStruct& record) {
  std::memset(&record.UserOnlineCfg, 0, sizeof(record.UserOnlineCfg));
}

// Removing a user names the account; its enable is not part of the request.
void WithoutEnable(UserStruct& record) {
  std::memset(&record.UserEnable, 0, sizeof(record.UserEnable));
}

// Announcing an online user takes its id, kind, name and login time; the connection is sent as
// 0, and the protocol, address and bit rate as not given.
void AnnouncedOnlineUser(UserOnlineStruct& record) {
  record.Connect = 0;
  record.ProtocolID = 0xFFFFFFFF;
  record.IPAddress = 0xFFFFFFFF;
  record.Bitrate = 0xFFFFFFFF;
}

constexpr tagCfgCodecPart kUserCfgParts[] = {
    {kCfgWholeBlock, 0, sizeof(UserCfgStruct), &TCfgSummaryCodec<CPacketUserCfg>::PacketToStruct,
     &AdjustedStructToPacket<CPacketUserCfg, &WithoutOnlineUsers>},
    TCfgSummaryCodec<CPacketUser>::Part(0x1),
    TCfgSummaryCodec<CPacketUser>::SetOnlyPart(0x2),
    {0x4, 0, sizeof(UserStruct), nullptr, &AdjustedStructToPacket<CPacketUser, &WithoutEnable>},
    TCfgSummaryCodec<CPacketUserOnlineCfg>::GetOnlyPart(0x8),
    {0x10, 0, sizeof(UserOnlineStruct), nullptr,
     &AdjustedStructToPacket<CPacketUserOnline, &AnnouncedOnlineUser>},
    TCfgSummaryCodec<CPacketWhiteIPEnable>::Part(0x20),
    TCfgArrayPart<CPacketWhiteIP, 10, offsetof(UserCfgStruct, WhiteIP)>::Part(0x40),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecUserCfg{121, kUserCfgParts};

}  // namespace CmdPacket
