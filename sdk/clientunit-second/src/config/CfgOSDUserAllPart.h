#pragma once

// The camera's user-defined on-screen texts as one part (105/106, assist 0x2, element
// "OsdUserAllCfg"): of the 16 wide texts the first 8 are exchanged with the record, each beside its
// added-text place, so the record in use is the first 61,764 bytes of OSDUserAllCfgStruct; a set
// sends the other 8 with their defaults, and a get leaves their words in the record as they were.
// Both builds of the client library carry the part; each get and set logs its trace line.

#include <cstddef>
#include <cstring>
#include <memory>

#include "CCfgBlockCodecs.h"
#include "CPacketOSDUserAllCfg.h"
#include "SdkLog.h"

namespace CmdPacket {

struct tagOSDUserAllPart {
  static int32_t Word(const uint8_t* pRecord, uint32_t dwWord) {
    int32_t iValue = 0;
    std::memcpy(&iValue, pRecord + 4 * dwWord, sizeof iValue);
    return iValue;
  }

  static constexpr std::size_t kExchanged =
      offsetof(OSDUserAllCfgStruct, OSDUserDef_1) + 8 * sizeof(OSDUserDef1Struct);

  static int PacketToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pRecord) {
    auto pElement = std::make_unique<CPacketOSDUserAllCfg>();
    if (pszElement != nullptr) pElement->SetCaption(pszElement);
    if (xml.Serialize(*pElement) != 0) pElement->ResetRecord();
    std::memcpy(pRecord, &pElement->m_record, kExchanged);
    ::SdkLog("%s,struAddInfo[0].nAddInfoLeftX:%d\n", "CmdPacket::CCfgInfoTranslation::CfgPacketToStruct", Word(pRecord, 2));
    return 0;
  }

  static int StructToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pRecord) {
    auto pElement = std::make_unique<CPacketOSDUserAllCfg>();
    pElement->ResetRecord();
    if (pszElement != nullptr) pElement->SetCaption(pszElement);
    std::memcpy(&pElement->m_record, pRecord, kExchanged);
    const OSDUserAllCfgStruct& stRecord = pElement->m_record;
    ::SdkLog("%s,cOSDUserAllCfg.m_cOSDCfgArray[0].m_struOSDAddInfoCfg.nAddInfoLeftX:%d,"
             "cOSDUserAllCfg.m_cOSDUserDefArray[0].m_nLatticeLen:%d,"
             "cOSDUserAllCfg.m_cOSDUserDefArray[0].m_cFontInfo.m_struFontInfoszFontName:%.*s.\n",
             "CmdPacket::CCfgInfoTranslation::CfgStructToPacket", stRecord.OSDCfg[0].AddInfoLeftX, stRecord.OSDUserDef[0].LatticeLen,
             static_cast<int>(strnlen(stRecord.OSDUserDef[0].FontInfo.FontName,
                                      sizeof stRecord.OSDUserDef[0].FontInfo.FontName)),
             stRecord.OSDUserDef[0].FontInfo.FontName);
    xml.Serialize(*pElement);
    return 0;
  }

  static constexpr tagCfgCodecPart Part() {
    return {0x2, 0, static_cast<uint32_t>(sizeof(OSDUserAllCfgStruct)), &PacketToStruct, &StructToPacket};
  }
};

}  // namespace CmdPacket
