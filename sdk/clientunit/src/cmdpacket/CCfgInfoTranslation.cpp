#include "CCfgInfoTranslation.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "CCfgBlockCodecs.h"
#include "CCfgCatalogue.h"
#include "CCfgIdTable.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

// The element objects are built per call and hold no state across calls; the lock keeps one
// translation at a time, as callers of the configuration functions have always had it.
std::mutex& TranslationLock() {
  static std::mutex lock;
  return lock;
}

// The log lines name the direction's operation.
const char* OperationName(eCfgDirection eDirection) {
  return eDirection == eCfgGet ? "CmdPacket::CCfgInfoTranslation::CfgPacketToStruct"
                               : "CmdPacket::CCfgInfoTranslation::CfgStructToPacket";
}

enum eRoute {
  eRouteNoBlock = 0,    // no configuration block has this main id
  eRouteTranslate = 1,  // the codec part below carries it
  eRouteRefused = 2,    // the block cannot carry it
  eRouteNothing = 3,    // a listed part that carries nothing in this direction
};

struct tagRoute {
  const tagCfgCodecPart* pCodecPart = nullptr;
  const char* pszElement = nullptr;
};

// Finds what carries a request; logs a refusal as the block's table entry says.
eRoute Resolve(uint32_t dwMainCommand, uint32_t dwAssistCommand, eCfgDirection eDirection,
               tagRoute& route) {
  const tagCfgIdEntry* pEntry = CCfgIdTable::Find(dwMainCommand, eDirection);
  if (pEntry == nullptr) {
    if (!CCfgCatalogue::Active().bRefuseUnknownIds) return eRouteNoBlock;
    SDK_LOG_WORD_AS(OperationName(eDirection), "Failed");
    return eRouteRefused;
  }

  bool bWhole = pEntry->eAssistRule == eCfgAssistAny || dwAssistCommand == kCfgWholeBlock;
  bool bOtherValues = false;
  const tagCfgIdPart* pPart = nullptr;
  if (!bWhole) {
    if (pEntry->eAssistRule == eCfgAssistDispatch) {
      pPart = CCfgIdTable::FindPart(*pEntry, dwAssistCommand);
    }
    if (pPart == nullptr) {
      eCfgUnlisted eUnlisted = eDirection == eCfgGet ? pEntry->eUnlistedGet : pEntry->eUnlistedSet;
      if (eUnlisted != eCfgUnlistedSentAsPart) {
        // A value the block does not list is refused: an empty record or an empty set must not
        // pass for a success.
        if (eUnlisted == eCfgUnlistedLogged) SDK_LOG_WORD_AS(OperationName(eDirection), "Failed");
        return eRouteRefused;
      }
      bOtherValues = true;
    } else if ((pPart->dwDirections & CCfgIdTable::NothingBit(eDirection)) != 0) {
      // Listed as doing nothing in this direction (reading a user's creation, writing the online
      // list): it succeeds and nothing is translated.
      return eRouteNothing;
    } else if ((pPart->dwDirections & CCfgIdTable::DirectionBit(eDirection)) == 0) {
      // A part of the other direction only (the access points in range are reported, never
      // written): refused, without a line, as the table lists it.
      return eRouteRefused;
    }
  }

  const tagCfgBlockCodec* pCodec = CCfgBlockCodecs::Find(pEntry->dwGetCommand);
  const tagCfgCodecPart* pCodecPart = nullptr;
  if (pCodec != nullptr) {
    pCodecPart = bWhole         ? pCodec->FindPart(kCfgWholeBlock)
                 : bOtherValues ? pCodec->FindOtherValuesPart()
                                : pCodec->FindPart(dwAssistCommand);
  }
  bool bHasFunction = pCodecPart != nullptr &&
                      (eDirection == eCfgGet ? pCodecPart->CanGet() : pCodecPart->CanSet());
  // The part's record must lie inside the buffer; the sum is taken in 64 bits.
  if (!bHasFunction || static_cast<uint64_t>(pCodecPart->dwRecordOffset) +
                               pCodecPart->dwRecordSize >
                           CPacketCfgInfo::kConfigSize) {
    SDK_LOG_WORD_AS(OperationName(eDirection), "Failed");
    return eRouteRefused;
  }
  route.pCodecPart = pCodecPart;
  route.pszElement = bWhole ? pEntry->pszElement : pPart != nullptr ? pPart->pszElement : nullptr;
  return eRouteTranslate;
}

// The part's record as the set encodes it. The caller's record is m_dwConfigLen bytes long: a
// part that reaches past it (an older caller's shorter record) is encoded from a copy whose bytes
// past the caller's are zero, so its missing elements go out empty and no byte beyond the caller's
// length is read.
const uint8_t* CallersRecord(const CPacketCfgInfo& cfgInfo, const tagCfgCodecPart& part,
                             std::unique_ptr<uint8_t[]>& pBounded) {
  const uint8_t* pRecord =
      reinterpret_cast<const uint8_t*>(cfgInfo.m_acConfig) + part.dwRecordOffset;
  uint64_t qwEnd = static_cast<uint64_t>(part.dwRecordOffset) + part.dwRecordSize;
  if (cfgInfo.m_dwConfigLen >= qwEnd) return pRecord;
  pBounded = std::make_unique<uint8_t[]>(part.dwRecordSize);
  if (cfgInfo.m_dwConfigLen > part.dwRecordOffset) {
    std::memcpy(pBounded.get(), pRecord, cfgInfo.m_dwConfigLen - part.dwRecordOffset);
  }
  return pBounded.get();
}

}  // namespace

int CCfgInfoTranslation::CfgPacketToStruct(SerializeObject::CSerializeXML& xml,
                                           CPacketCfgInfo& cfgInfo, void* pUnused) {
  (void)pUnused;
  if (cfgInfo.m_acConfig == nullptr) {
    SdkLog("CCfgInfoTranslation::CfgPacketToStruct m_acConfig is NULL\n");
    return 1;
  }
  std::lock_guard<std::mutex> guard(TranslationLock());
  int iResult = 0;
  // The get reply is decoded on the command session's receive thread: nothing may leave here.
  try {
    tagRoute route;
    switch (Resolve(cfgInfo.m_dwMainCommand, cfgInfo.m_dwAssistCommand, eCfgGet, route)) {
      case eRouteNoBlock:
      case eRouteNothing:
        break;
      case eRouteTranslate: {
        uint8_t* pRecord =
            reinterpret_cast<uint8_t*>(cfgInfo.m_acConfig) + route.pCodecPart->dwRecordOffset;
        if (route.pCodecPart->pfnPacketToBytes != nullptr) {
          iResult = route.pCodecPart->pfnPacketToBytes(
              xml, route.pszElement, pRecord,
              CPacketCfgInfo::kConfigSize - route.pCodecPart->dwRecordOffset,
              cfgInfo.m_dwConfigLen);
        } else {
          iResult = route.pCodecPart->pfnPacketToStruct(xml, route.pszElement, pRecord);
        }
        break;
      }
      case eRouteRefused:
        iResult = 1;
        break;
    }
  } catch (...) {
    SDK_LOG_WORD_AS(OperationName(eCfgGet), "Failed");
    iResult = 1;
  }
  if (cfgInfo.m_dwMainCommand != kMainCommandWithoutLength) {
    xml.Attribute("ConfigLen", cfgInfo.m_dwConfigLen);
  }
  return iResult;
}

int CCfgInfoTranslation::CfgStructToPacket(SerializeObject::CSerializeXML& xml,
                                           CPacketCfgInfo& cfgInfo) {
  if (cfgInfo.m_acConfig == nullptr) {
    SdkLog("CCfgInfoTranslation::CfgStructToPacket m_acConfig is NULL\n");
    return 1;
  }
  std::lock_guard<std::mutex> guard(TranslationLock());
  int iResult = 0;
  std::unique_ptr<uint8_t[]> pBounded;
  try {
    tagRoute route;
    switch (Resolve(cfgInfo.m_dwMainCommand, cfgInfo.m_dwAssistCommand, eCfgSet, route)) {
      case eRouteNoBlock:
      case eRouteNothing:
        break;
      case eRouteTranslate: {
        const uint8_t* pRecord = reinterpret_cast<const uint8_t*>(cfgInfo.m_acConfig) +
                                 route.pCodecPart->dwRecordOffset;
        if (route.pCodecPart->pfnBytesToPacket != nullptr) {
          // A byte string of the caller's length must end inside the buffer (64-bit sum).
          if (static_cast<uint64_t>(route.pCodecPart->dwRecordOffset) + cfgInfo.m_dwConfigLen >
              CPacketCfgInfo::kConfigSize) {
            SDK_LOG_WORD_AS(OperationName(eCfgSet), "Failed");
            iResult = 1;
          } else {
            iResult = route.pCodecPart->pfnBytesToPacket(xml, route.pszElement, pRecord,
                                                         cfgInfo.m_dwConfigLen);
          }
        } else {
          iResult = route.pCodecPart->pfnStructToPacket(
              xml, route.pszElement, CallersRecord(cfgInfo, *route.pCodecPart, pBounded));
        }
        break;
      }
      case eRouteRefused:
        iResult = 1;
        break;
    }
  } catch (...) {
    SDK_LOG_WORD_AS(OperationName(eCfgSet), "Failed");
    iResult = 1;
  }
  xml.Attribute("ConfigLen", cfgInfo.m_dwConfigLen);
  return iResult;
}

int CCfgInfoTranslation::CheckCommand(uint32_t dwMainCommand, uint32_t dwAssistCommand) {
  eCfgDirection eDirection = eCfgGet;
  // An id of neither direction is looked up as a get id: refused or carried alone as the
  // catalogue says.
  CCfgIdTable::FindAny(dwMainCommand, eDirection);
  tagRoute route;
  return Resolve(dwMainCommand, dwAssistCommand, eDirection, route) == eRouteRefused ? 1 : 0;
}

bool CCfgInfoTranslation::CarriesNothing(uint32_t dwMainCommand, uint32_t dwAssistCommand) {
  eCfgDirection eDirection = eCfgGet;
  if (CCfgIdTable::FindAny(dwMainCommand, eDirection) == nullptr) return false;
  tagRoute route;
  return Resolve(dwMainCommand, dwAssistCommand, eDirection, route) == eRouteNothing;
}

uint32_t CCfgInfoTranslation::GetRecordSize(uint32_t dwGetCommand, uint32_t dwAssistCommand) {
  const tagCfgIdEntry* pEntry = CCfgIdTable::Find(dwGetCommand, eCfgGet);
  if (pEntry == nullptr) return 0;
  bool bWhole = pEntry->eAssistRule == eCfgAssistAny || dwAssistCommand == kCfgWholeBlock;
  if (const tagCfgBlockCodec* pCodec = CCfgBlockCodecs::Find(dwGetCommand)) {
    if (const tagCfgCodecPart* pPart =
            pCodec->FindPart(bWhole ? kCfgWholeBlock : dwAssistCommand)) {
      return pPart->dwRecordSize;
    }
  }
  return bWhole ? pEntry->dwRecordSize : 0;
}

}  // namespace CmdPacket
