#include "CDeviceConfigStore.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "CCfgIdTable.h"
#include "CCfgInfoTranslation.h"
#include "CSerializeXML.h"
#include "CXmlNumberText.h"
#include "CXmlTextCodec.h"
#include "tinyxml.h"
#include "TinyXmlText.h"

namespace DeviceSim {

namespace {

using CmdPacket::CCfgIdTable;
using CmdPacket::eCfgDirection;
using CmdPacket::tagCfgIdEntry;
using CmdPacket::tagCfgIdPart;
using SerializeObject::CXmlNumberText;
using SerializeObject::CXmlTextCodec;

constexpr const char* kGetRequestId = "14";
constexpr const char* kSetRequestId = "12";

std::string NumberText(uint32_t dwValue) {
  char acText[CXmlNumberText::kTextSize];
  CXmlNumberText::FormatInt32(static_cast<int32_t>(dwValue), acText);
  return acText;
}

uint32_t NumberAttribute(const TiXmlElement* pElement, const char* pszName, uint32_t dwMissing) {
  const char* pszText = pElement != nullptr ? pElement->Attribute(pszName) : nullptr;
  if (pszText == nullptr) return dwMissing;
  return static_cast<uint32_t>(CXmlNumberText::ParseInt32(pszText));
}

// A copy of the tree with every attribute's text converted between UTF-8 and the wire.
std::unique_ptr<TiXmlElement> ConvertedCopy(const TiXmlElement& source, const CXmlTextCodec& codec,
                                            bool bToWire) {
  auto pCopy = std::make_unique<TiXmlElement>(source.Value());
  for (const TiXmlAttribute* pAttribute = source.FirstAttribute(); pAttribute != nullptr;
       pAttribute = pAttribute->Next()) {
    std::string strText;
    if (bToWire) {
      codec.ToWire(pAttribute->Value(), std::strlen(pAttribute->Value()), strText);
    } else {
      codec.FromWire(pAttribute->Value(), strText);
    }
    pCopy->SetAttribute(pAttribute->Name(), strText.c_str());
  }
  for (const TiXmlElement* pChild = source.FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    pCopy->LinkEndChild(ConvertedCopy(*pChild, codec, bToWire).release());
  }
  return pCopy;
}

// The first element of that name at or below the root, nearest the root first.
TiXmlElement* FindNearest(TiXmlElement* pRoot, const char* pszName) {
  std::deque<TiXmlElement*> queue{pRoot};
  while (!queue.empty()) {
    TiXmlElement* pElement = queue.front();
    queue.pop_front();
    if (std::strcmp(pElement->Value(), pszName) == 0) return pElement;
    for (TiXmlElement* pChild = pElement->FirstChildElement(); pChild != nullptr;
         pChild = pChild->NextSiblingElement()) {
      queue.push_back(pChild);
    }
  }
  return nullptr;
}

// Whether an element carries any value: an attribute of its own or below it.
bool CarriesValues(const TiXmlElement& element) {
  if (element.FirstAttribute() != nullptr) return true;
  for (const TiXmlElement* pChild = element.FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    if (CarriesValues(*pChild)) return true;
  }
  return false;
}

// The n-th child element of that name (0 first), or null.
TiXmlElement* NthChild(TiXmlElement& parent, const char* pszName, int n) {
  for (TiXmlElement* pChild = parent.FirstChildElement(pszName); pChild != nullptr;
       pChild = pChild->NextSiblingElement(pszName)) {
    if (n-- == 0) return pChild;
  }
  return nullptr;
}

// Merges an incoming element (UTF-8 texts) into the stored one; see the class comment.
void Merge(TiXmlElement& stored, const TiXmlElement& incoming) {
  for (const TiXmlAttribute* pAttribute = incoming.FirstAttribute(); pAttribute != nullptr;
       pAttribute = pAttribute->Next()) {
    stored.SetAttribute(pAttribute->Name(), pAttribute->Value());
  }
  std::map<std::string, int> occurrences;
  for (const TiXmlElement* pChild = incoming.FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    int n = occurrences[pChild->Value()]++;
    if (!CarriesValues(*pChild)) continue;
    TiXmlElement* pStoredChild = NthChild(stored, pChild->Value(), n);
    if (pStoredChild == nullptr) {
      pStoredChild =
          static_cast<TiXmlElement*>(stored.LinkEndChild(new TiXmlElement(pChild->Value())));
    }
    Merge(*pStoredChild, *pChild);
  }
}

std::string Print(const TiXmlNode& node) {
  TiXmlPrinter printer;
  node.Accept(&printer);
  return printer.CStr();
}

// The whole reply document around one element: declaration, Command with its ID, the reply.
std::string ReplyBody(const char* pszId, std::unique_ptr<TiXmlElement> pReply) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", "yes"));
  auto* pCommand = new TiXmlElement("Command");
  pCommand->SetAttribute("ID", pszId);
  pCommand->LinkEndChild(pReply.release());
  document.LinkEndChild(pCommand);
  return Print(document);
}

enum eAddress {
  eAddressRefused,  // the block does not serve it in this direction
  eAddressElement,  // the whole block or a part, by its element
  eAddressNothing,  // a part that carries nothing in this direction: answered, nothing changes
};

// What a request of this block and assist value addresses: the whole block or a part with an
// element name.
eAddress Address(const tagCfgIdEntry& entry, uint32_t dwAssistCommand, eCfgDirection eDirection,
                 const char*& pszElement) {
  if (entry.eAssistRule == CmdPacket::eCfgAssistAny ||
      dwAssistCommand == CmdPacket::kCfgWholeBlock) {
    pszElement = entry.pszElement;
    return eAddressElement;
  }
  if (entry.eAssistRule != CmdPacket::eCfgAssistDispatch) return eAddressRefused;
  const tagCfgIdPart* pPart = CCfgIdTable::FindPart(entry, dwAssistCommand);
  if (pPart == nullptr) return eAddressRefused;
  if ((pPart->dwDirections & CCfgIdTable::NothingBit(eDirection)) != 0) return eAddressNothing;
  if (pPart->pszElement == nullptr ||
      (pPart->dwDirections & CCfgIdTable::DirectionBit(eDirection)) == 0) {
    return eAddressRefused;
  }
  pszElement = pPart->pszElement;
  return eAddressElement;
}

// Where the whole block keeps a part whose element is not an element of the block's tree.
enum ePlace {
  ePlaceRenamed,      // the block's element of another name
  ePlaceArray,        // the block's array of another name, its entries renamed alike
  ePlaceUserInfo,     // one entry of the user list: got as the first named user, set by its name
  ePlaceUserCreate,   // a new entry of the user list, in the first one without a name
  ePlaceUserRemove,   // the named entry of the user list, emptied
  ePlaceOnlineUser,   // an entry of the online-user list, by its user id or the first free one
};

struct tagPartPlace {
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  // The element of the whole block that holds the part (the array for the list places).
  const char* pszBlockElement;
  ePlace ePlaceOf;
};

constexpr tagPartPlace kPartPlaces[] = {
    {105, 0x4, "ChName", ePlaceArray},
    {105, 0x80, "ChName_1", ePlaceArray},
    {105, 0x100, "ChNames_2", ePlaceArray},
    {121, 0x1, "UserArray", ePlaceUserInfo},
    {121, 0x2, "UserArray", ePlaceUserCreate},
    {121, 0x4, "UserArray", ePlaceUserRemove},
    {121, 0x10, "UserOnlineArrary", ePlaceOnlineUser},
    {121, 0x40, "WhiteIP", ePlaceArray},
    {308, 1, "GB28181DVRRegister", ePlaceRenamed},
    {308, 2, "GB28181DVRCatalog", ePlaceRenamed},
    {308, 3, "Channel", ePlaceArray},
    {308, 4, "Alarmin", ePlaceArray},
    {308, 5, "Alarmout", ePlaceArray},
};

const tagPartPlace* FindPlace(uint32_t dwGetCommand, uint32_t dwAssistCommand) {
  for (const tagPartPlace& place : kPartPlaces) {
    if (place.dwGetCommand == dwGetCommand && place.dwAssistCommand == dwAssistCommand)
      return &place;
  }
  return nullptr;
}

// A copy of the element under another name; with bEntries its children named "<from>_<n>" are
// named "<to>_<n>" too (the entries of an array).
std::unique_ptr<TiXmlElement> Renamed(const TiXmlElement& element, const char* pszTo,
                                      bool bEntries) {
  std::unique_ptr<TiXmlElement> pCopy(static_cast<TiXmlElement*>(element.Clone()));
  const std::string strFrom = std::string(element.Value()) + "_";
  pCopy->SetValue(pszTo);
  if (!bEntries) return pCopy;
  for (TiXmlElement* pChild = pCopy->FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    const std::string strName = pChild->Value();
    const std::string strIndex = strName.substr(std::min(strFrom.size(), strName.size()));
    if (strName.compare(0, strFrom.size(), strFrom) != 0 || strIndex.empty() ||
        strIndex.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    pChild->SetValue((std::string(pszTo) + "_" + strIndex).c_str());
  }
  return pCopy;
}

// The entry of a list whose attribute has the value; with an empty value the first entry whose
// attribute is empty or missing. Null when none.
TiXmlElement* EntryWith(TiXmlElement& list, const char* pszAttribute, const std::string& strValue) {
  for (TiXmlElement* pEntry = list.FirstChildElement(); pEntry != nullptr;
       pEntry = pEntry->NextSiblingElement()) {
    const char* pszHeld = pEntry->Attribute(pszAttribute);
    if ((pszHeld != nullptr ? std::string(pszHeld) : std::string()) == strValue) return pEntry;
  }
  return nullptr;
}

// Empties an element: no attributes, no children.
void Clear(TiXmlElement& element) {
  while (const TiXmlAttribute* pAttribute = element.FirstAttribute())
    element.RemoveAttribute(pAttribute->Name());
  element.Clear();
}

// Merges a part into its place in the whole block (UTF-8 texts). kReplyNotServed when the place
// cannot take it: no user of that name, no free entry, a name given twice.
uint32_t MergeIntoPlace(TiXmlElement& root, const tagPartPlace& place,
                        const TiXmlElement& incoming) {
  TiXmlElement* pHolder = FindNearest(&root, place.pszBlockElement);
  if (pHolder == nullptr) {
    // Only a list needs its entries: renamed parts and arrays are made as they come.
    if (place.ePlaceOf != ePlaceRenamed && place.ePlaceOf != ePlaceArray) return CDeviceConfigStore::kReplyNotServed;
    pHolder =
        static_cast<TiXmlElement*>(root.LinkEndChild(new TiXmlElement(place.pszBlockElement)));
  }
  const char* pszName = incoming.Attribute("UserName");
  const std::string strName = pszName != nullptr ? pszName : "";
  TiXmlElement* pEntry = nullptr;
  switch (place.ePlaceOf) {
    case ePlaceRenamed:
    case ePlaceArray:
      Merge(*pHolder, *Renamed(incoming, place.pszBlockElement, place.ePlaceOf == ePlaceArray));
      return 0;
    case ePlaceUserInfo:
      pEntry = strName.empty() ? nullptr : EntryWith(*pHolder, "UserName", strName);
      break;
    case ePlaceUserCreate:
      if (strName.empty() || EntryWith(*pHolder, "UserName", strName) != nullptr)
        return CDeviceConfigStore::kReplyNotServed;
      pEntry = EntryWith(*pHolder, "UserName", "");
      if (pEntry != nullptr) {
        const std::string strEntry = pEntry->Value();
        Clear(*pEntry);
      }
      break;
    case ePlaceUserRemove:
      pEntry = strName.empty() ? nullptr : EntryWith(*pHolder, "UserName", strName);
      if (pEntry == nullptr) return CDeviceConfigStore::kReplyNotServed;
      Clear(*pEntry);
      pEntry->SetAttribute("UserName", "");
      return 0;
    case ePlaceOnlineUser: {
      const char* pszID = incoming.Attribute("UserID");
      pEntry = pszID != nullptr ? EntryWith(*pHolder, "UserID", pszID) : nullptr;
      if (pEntry == nullptr) pEntry = EntryWith(*pHolder, "UserName", "");
      break;
    }
  }
  if (pEntry == nullptr) return CDeviceConfigStore::kReplyNotServed;
  Merge(*pEntry, *Renamed(incoming, pEntry->Value(), false));
  return 0;
}

// The part's element as a get answers it, out of its place in the whole block; null when the
// block holds none.
std::unique_ptr<TiXmlElement> PartOfPlace(TiXmlElement& root, const tagPartPlace& place,
                                          const char* pszPartElement) {
  TiXmlElement* pHolder = FindNearest(&root, place.pszBlockElement);
  if (pHolder == nullptr) return nullptr;
  switch (place.ePlaceOf) {
    case ePlaceRenamed:
    case ePlaceArray:
      return Renamed(*pHolder, pszPartElement, place.ePlaceOf == ePlaceArray);
    case ePlaceUserInfo:
      // A get names no user: the device answers with its first account.
      for (TiXmlElement* pEntry = pHolder->FirstChildElement(); pEntry != nullptr;
           pEntry = pEntry->NextSiblingElement()) {
        const char* pszName = pEntry->Attribute("UserName");
        if (pszName != nullptr && pszName[0] != '\0')
          return Renamed(*pEntry, pszPartElement, false);
      }
      return nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

CDeviceConfigStore::CDeviceConfigStore(uint32_t dwVersion) : m_dwVersion(dwVersion) {}

CDeviceConfigStore::~CDeviceConfigStore() = default;

bool CDeviceConfigStore::IsEmpty() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_blocks.empty();
}

void CDeviceConfigStore::CopyBlocksFrom(const CDeviceConfigStore& other) {
  if (&other == this) return;
  BlockMap copies;
  {
    std::lock_guard<std::mutex> guard(other.m_lock);
    for (const auto& [dwId, pTree] : other.m_blocks)
      copies[dwId].reset(static_cast<TiXmlElement*>(pTree->Clone()));
  }
  std::lock_guard<std::mutex> guard(m_lock);
  for (auto& [dwId, pTree] : copies) m_blocks[dwId] = std::move(pTree);
}

int CDeviceConfigStore::SetBlock(uint32_t dwGetCommand, const std::string& strXml) {
  const tagCfgIdEntry* pEntry = CCfgIdTable::Find(dwGetCommand, CmdPacket::eCfgGet);
  if (pEntry == nullptr) return 1;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  const TiXmlElement* pRoot = document.RootElement();
  if (document.Error() || pRoot == nullptr ||
      std::strcmp(pRoot->Value(), pEntry->pszElement) != 0) {
    return 1;
  }
  std::unique_ptr<TiXmlElement> pCopy(static_cast<TiXmlElement*>(pRoot->Clone()));
  std::lock_guard<std::mutex> guard(m_lock);
  m_blocks[dwGetCommand] = std::move(pCopy);
  return 0;
}

int CDeviceConfigStore::GetBlock(uint32_t dwGetCommand, std::string& strXml) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_blocks.find(dwGetCommand);
  if (it == m_blocks.end()) return 1;
  strXml = Print(*it->second);
  return 0;
}

int CDeviceConfigStore::RemoveBlock(uint32_t dwGetCommand) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_blocks.erase(dwGetCommand) == 1 ? 0 : 1;
}

int CDeviceConfigStore::HandleRequest(const char* pBody, std::size_t length,
                                      std::string& strReplyBody) {
  if (pBody == nullptr || length == 0 || length > UINT32_MAX) return 1;
  // The serialiser parses with the client's rules: the nesting limit, the declared code page.
  std::vector<char> text(pBody, pBody + length);
  text.push_back('\0');
  SerializeObject::CSerializeXML xml;
  if (xml.Initialize(text.data(), static_cast<uint32_t>(text.size()),
                     SerializeObject::CSerializeXML::eModeDecode) != 0) {
    return 1;
  }
  char acId[SerializeObject::CSerializeXML::kIdTextSize];
  if (xml.GetAttributeValue(acId) != 0) return 1;
  const TiXmlElement* pCommand = xml.GetDocument().FirstChildElement("Command");

  if (std::strcmp(acId, kGetRequestId) == 0) {
    const TiXmlElement* pGetCfg = pCommand->FirstChildElement("GetCfg");
    if (pGetCfg == nullptr) return 1;
    return AnswerGet(NumberAttribute(pGetCfg, "MainCmd", CmdPacket::kCfgWholeBlock),
                     NumberAttribute(pGetCfg, "AssistCmd", CmdPacket::kCfgWholeBlock),
                     strReplyBody);
  }
  if (std::strcmp(acId, kSetRequestId) == 0) {
    const TiXmlElement* pSetCfg = pCommand->FirstChildElement("SetCfg");
    if (pSetCfg == nullptr) return 1;
    const TiXmlElement* pCfgInfo = pSetCfg->FirstChildElement("CfgInfo");
    uint32_t dwReplyMsg =
        ApplySet(NumberAttribute(pCfgInfo, "MainCommand", 0),
                 NumberAttribute(pCfgInfo, "AssistCommand", CmdPacket::kCfgWholeBlock), pSetCfg,
                 xml.GetTextCodec().GetWireText() == CXmlTextCodec::eWireUtf8);
    auto pReply = std::make_unique<TiXmlElement>("SetCfgReply");
    pReply->SetAttribute("ReplyMsg", NumberText(dwReplyMsg).c_str());
    pReply->SetAttribute("Version", NumberText(m_dwVersion).c_str());
    strReplyBody = ReplyBody("13", std::move(pReply));
    return 0;
  }
  return 1;
}

int CDeviceConfigStore::AnswerGet(uint32_t dwMainCommand, uint32_t dwAssistCommand,
                                  std::string& strReplyBody) const {
  auto pReply = std::make_unique<TiXmlElement>("GetCfgReply");
  std::unique_ptr<TiXmlElement> pElement;
  const tagCfgIdEntry* pEntry = CCfgIdTable::Find(dwMainCommand, CmdPacket::eCfgGet);
  const char* pszElement = nullptr;
  const eAddress eAddressed =
      pEntry != nullptr ? Address(*pEntry, dwAssistCommand, CmdPacket::eCfgGet, pszElement)
                        : eAddressRefused;
  if (eAddressed == eAddressNothing) {
    // Listed, and nothing to read: an answer without the part's element and of no length.
    pReply->SetAttribute("CmdReply", "0");
    pReply->SetAttribute("Version", NumberText(m_dwVersion).c_str());
    pReply->SetAttribute("ConfigLen", "0");
    auto* pCfgInfo = new TiXmlElement("CfgInfo");
    pCfgInfo->SetAttribute("MainCommand", NumberText(dwMainCommand).c_str());
    pCfgInfo->SetAttribute("AssistCommand", NumberText(dwAssistCommand).c_str());
    pReply->LinkEndChild(pCfgInfo);
    strReplyBody = ReplyBody("15", std::move(pReply));
    return 0;
  }
  if (eAddressed == eAddressElement) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_blocks.find(dwMainCommand);
    if (it != m_blocks.end()) {
      // A part the block keeps under another name is answered as the part's element.
      const tagPartPlace* pPlace = dwAssistCommand != CmdPacket::kCfgWholeBlock
                                       ? FindPlace(dwMainCommand, dwAssistCommand)
                                       : nullptr;
      std::unique_ptr<TiXmlElement> pPart =
          pPlace != nullptr ? PartOfPlace(*it->second, *pPlace, pszElement) : nullptr;
      const TiXmlElement* pFound =
          pPlace != nullptr ? pPart.get() : FindNearest(it->second.get(), pszElement);
      if (pFound != nullptr) pElement = ConvertedCopy(*pFound, CXmlTextCodec(), true);
    }
  }
  if (pElement == nullptr) {
    pReply->SetAttribute("CmdReply", NumberText(kReplyNotServed).c_str());
    pReply->SetAttribute("Version", NumberText(m_dwVersion).c_str());
    strReplyBody = ReplyBody("15", std::move(pReply));
    return 0;
  }
  pReply->SetAttribute("CmdReply", "0");
  pReply->SetAttribute("Version", NumberText(m_dwVersion).c_str());
  pReply->SetAttribute("ConfigLen", NumberText(CmdPacket::CCfgInfoTranslation::GetRecordSize(
                                                   dwMainCommand, dwAssistCommand))
                                        .c_str());
  auto* pCfgInfo = new TiXmlElement("CfgInfo");
  pCfgInfo->SetAttribute("MainCommand", NumberText(dwMainCommand).c_str());
  pCfgInfo->SetAttribute("AssistCommand", NumberText(dwAssistCommand).c_str());
  pReply->LinkEndChild(pCfgInfo);
  pReply->LinkEndChild(pElement.release());
  strReplyBody = ReplyBody("15", std::move(pReply));
  return 0;
}

uint32_t CDeviceConfigStore::ApplySet(uint32_t dwMainCommand, uint32_t dwAssistCommand,
                                      const TiXmlElement* pSetCfg, bool bWireIsUtf8) {
  const tagCfgIdEntry* pEntry = CCfgIdTable::Find(dwMainCommand, CmdPacket::eCfgSet);
  const char* pszElement = nullptr;
  const eAddress eAddressed =
      pEntry != nullptr ? Address(*pEntry, dwAssistCommand, CmdPacket::eCfgSet, pszElement)
                        : eAddressRefused;
  // Listed, and carrying nothing: accepted, and nothing changes.
  if (eAddressed == eAddressNothing) return 0;
  if (eAddressed != eAddressElement) return kReplyNotServed;
  const TiXmlElement* pIncoming = pSetCfg->FirstChildElement(pszElement);
  if (pIncoming == nullptr) return kReplyNotServed;
  CXmlTextCodec codec;
  codec.SetWireText(bWireIsUtf8 ? CXmlTextCodec::eWireUtf8 : CXmlTextCodec::eWireGbk);
  std::unique_ptr<TiXmlElement> pUtf8 = ConvertedCopy(*pIncoming, codec, false);

  std::lock_guard<std::mutex> guard(m_lock);
  std::unique_ptr<TiXmlElement>& pRoot = m_blocks[pEntry->dwGetCommand];
  if (pRoot == nullptr) pRoot = std::make_unique<TiXmlElement>(pEntry->pszElement);
  // A part the block keeps under another name goes into its place in the block.
  if (const tagPartPlace* pPlace = dwAssistCommand != CmdPacket::kCfgWholeBlock
                                       ? FindPlace(pEntry->dwGetCommand, dwAssistCommand)
                                       : nullptr) {
    return MergeIntoPlace(*pRoot, *pPlace, *pUtf8);
  }
  TiXmlElement* pStored = FindNearest(pRoot.get(), pszElement);
  if (pStored == nullptr) {
    pStored = static_cast<TiXmlElement*>(pRoot->LinkEndChild(new TiXmlElement(pszElement)));
  }
  Merge(*pStored, *pUtf8);
  return 0;
}

}  // namespace DeviceSim
