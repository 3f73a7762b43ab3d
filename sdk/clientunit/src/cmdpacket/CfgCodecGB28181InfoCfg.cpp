// The GB28181 platform information block's codec (main command 203/204): the whole block only.
// Every identifier counts as valid both ways, and each exchange dumps the identifiers to the log;
// the server password is never part of the dump.

#include <cstring>
#include <memory>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketGB28181InfoCfg.h"
#include "SdkLog.h"
#include "TCfgCameraTailCodec.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

// The identifier's text, terminated even when the caller's field is full.
struct tagIdText {
  explicit tagIdText(const GB28181IDInfoStruct& entry) {
    std::memcpy(acText, entry.sID, sizeof(entry.sID));
    acText[sizeof(entry.sID)] = '\0';
  }
  char acText[sizeof(GB28181IDInfoStruct::sID) + 1];
};

void DumpIdentifiers(const char* pszBanner, const GB28181InfoCfgStruct& record) {
  SdkLog("%s", pszBanner);
  SdkLog("cDeviceID.sID: %s \n ", tagIdText(record.cDeviceID).acText);
  SdkLog("cServerID.sID: %s \n ", tagIdText(record.cServerID).acText);
  int i = 0;
  for (const GB28181IDInfoStruct& entry : record.cChannelID) {
    SdkLog("cChannelID[%d].sID: %s \n ", i++, tagIdText(entry).acText);
  }
  i = 0;
  for (const GB28181IDInfoStruct& entry : record.cAlarminID) {
    SdkLog("cAlarminID[%d].sID: %s \n ", i++, tagIdText(entry).acText);
  }
  i = 0;
  for (const GB28181IDInfoStruct& entry : record.cAlarmoutID) {
    SdkLog("cAlarmoutID[%d].sID: %s \n ", i++, tagIdText(entry).acText);
  }
}

constexpr const char* kGetBanner =
    "********************************** get *****************************************\n";
constexpr const char* kSetBanner =
    "********************************** set *****************************************\n";

int InfoPacketToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement,
                       uint8_t* pRecord) {
  SDK_LOG_TRACK();
  auto pElement = std::make_unique<CPacketGB28181InfoCfg>();
  if (pszElement != nullptr) pElement->SetCaption(pszElement);
  if (xml.Serialize(*pElement) != 0) pElement->ResetRecord();
  pElement->MarkIdentifiersValid();
  std::memcpy(pRecord, &pElement->m_record, sizeof(GB28181InfoCfgStruct));
  DumpIdentifiers(kGetBanner, pElement->m_record);
  return 0;
}

// The entries' own valid words are not looked at: every identifier is sent.
void PrepareSet(CPacketGB28181InfoCfg& element) {
  element.MarkIdentifiersValid();
  DumpIdentifiers(kSetBanner, element.m_record);
}

int InfoStructToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement,
                       const uint8_t* pRecord) {
  auto pElement = std::make_unique<CPacketGB28181InfoCfg>();
  if (pszElement != nullptr) pElement->SetCaption(pszElement);
  std::memcpy(&pElement->m_record, pRecord, sizeof(GB28181InfoCfgStruct));
  PrepareSet(*pElement);
  xml.Serialize(*pElement);
  SDK_LOG_TRACK();
  return 0;
}

// A camera's record carries 12 bytes of its own behind the library's.
using GB28181InfoCfgCameraTail = TCfgCameraTailCodec<CPacketGB28181InfoCfg, &InfoPacketToStruct, &InfoStructToPacket, &PrepareSet>;

constexpr tagCfgCodecPart kGB28181InfoCfgParts[] = {
    WithCameraForm({kCfgWholeBlock, 0, sizeof(GB28181InfoCfgStruct), &InfoPacketToStruct, &InfoStructToPacket},
                   &GB28181InfoCfgCameraTail::PacketToBytes, &GB28181InfoCfgCameraTail::BytesToPacket),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecGB28181InfoCfg{203, kGB28181InfoCfgParts};

}  // namespace CmdPacket
