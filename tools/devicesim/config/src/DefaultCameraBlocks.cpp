#include "DefaultCameraBlocks.h"

#include <memory>
#include <string>
#include <string_view>

#include "CCfgIdTable.h"
#include "DefaultDeviceBlocks.h"
#include "MirrowConfig.h"
#include "tinyxml.h"
#include "TinyXmlText.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kDeviceSettingsBlock = 125;
constexpr uint32_t kCompressBlock = 107;
constexpr uint32_t kImageProcessorBlock = 145;
constexpr uint32_t kGB28181Block = 203;
constexpr uint32_t kImageModeBlock = 207;

constexpr tagCameraPart kParts[] = {
    {105, 0x2, 61764},
    {105, 0x200, 708},
    {107, 0x8, 3332},
    {101, 0x100000, 40},
    {113, 0x4, 36},
};

// The part's element, empty, as a child of the block's root, so that the store holds the part and
// a set of it lands there.
int AddPartElement(CDeviceConfigStore& store, const tagCameraPart& stPart) {
  const CmdPacket::tagCfgIdEntry* pEntry =
      CmdPacket::CCfgIdTable::Find(stPart.dwGetCommand, CmdPacket::eCfgGet);
  const CmdPacket::tagCfgIdPart* pPart =
      pEntry != nullptr ? CmdPacket::CCfgIdTable::FindPart(*pEntry, stPart.dwAssistCommand) : nullptr;
  std::string strXml;
  if (pPart == nullptr || pPart->pszElement == nullptr || store.GetBlock(stPart.dwGetCommand, strXml) != 0)
    return 1;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) return 1;
  if (pRoot->FirstChildElement(pPart->pszElement) == nullptr) {
    TiXmlElement part(pPart->pszElement);
    part.InsertEndChild(TiXmlElement("Block"));
    pRoot->InsertEndChild(part);
  }
  TiXmlPrinter printer;
  pRoot->Accept(&printer);
  return store.SetBlock(stPart.dwGetCommand, printer.CStr());
}

// The camera's default records, every entry valid: P2P on, the user texts empty at the top left,
// the user image modes and the regions of interest all zero, and the lens of a 20x positioning
// camera at home (a 1/2.8" sensor, 4.7 to 94 mm, north at 0).
int SeedPart(CDeviceConfigStore& store, const tagCameraPart& stPart) {
  if (AddPartElement(store, stPart) != 0) return 1;
  const uint32_t dwSet = stPart.dwGetCommand + 1;
  switch (stPart.dwGetCommand << 24 | (stPart.dwAssistCommand & 0xFFFFFF)) {
    case 105u << 24 | 0x2: {
      auto pTexts = std::make_unique<OSDUserAllCfgStruct>();
      pTexts->Valid = 1;
      for (OSDAddInfoCfgStruct& place : pTexts->OSDCfg) place.Valid = 1;
      for (OSDUserDefStruct& text : pTexts->OSDUserDef) text.Valid = text.FontInfo.Valid = 1;
      for (OSDUserDef1Struct& text : pTexts->OSDUserDef_1) text.Valid = text.FontInfo.Valid = 1;
      return ApplyRecord(store, dwSet, stPart.dwAssistCommand, pTexts.get(), sizeof(OSDUserAllCfgStruct));
    }
    case 105u << 24 | 0x200: {
      ImageUserDefModeCfgStruct stModes{};
      stModes.Valid = 1;
      for (ImageUserDefModeStruct& mode : stModes.UserDefMode) mode.Valid = 1;
      return ApplyRecord(store, dwSet, stPart.dwAssistCommand, &stModes, sizeof stModes);
    }
    case 107u << 24 | 0x8: {
      CompressROICfgStruct stRegions{};
      stRegions.Valid = 1;
      for (CompressROIChannelStruct& channel : stRegions.RecordROI) {
        channel.Valid = channel.RecordROIArea.Valid = 1;
        for (MosaicInfoStruct& area : channel.RecordROIArea.MosaicInfo) area.Valid = 1;
      }
      return ApplyRecord(store, dwSet, stPart.dwAssistCommand, &stRegions, sizeof stRegions);
    }
    case 101u << 24 | 0x100000: {
      P2PCfgStruct stP2P{};
      stP2P.Valid = 1;
      stP2P.Enable = 1;
      return ApplyRecord(store, dwSet, stPart.dwAssistCommand, &stP2P, sizeof stP2P);
    }
    case 113u << 24 | 0x4: {
      PTZAbsCoordCfgStruct stLens{};
      stLens.Valid = 1;
      stLens.SensorWidth = kSeededSensorWidth;
      stLens.SensorHeight = kSeededSensorHeight;
      stLens.SensorMinF = kSeededMinFocal;
      stLens.SensorMaxF = kSeededMaxFocal;
      return ApplyRecord(store, dwSet, stPart.dwAssistCommand, &stLens, sizeof stLens);
    }
    default:
      return 1;
  }
}

// Edits the root element of a held block and stores the block again; 1 when it is not held or
// cannot be parsed.
template <typename TEdit>
int EditBlock(CDeviceConfigStore& store, uint32_t dwGetCommand, TEdit&& fnEdit) {
  std::string strXml;
  if (store.GetBlock(dwGetCommand, strXml) != 0) return 1;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) return 1;
  fnEdit(*pRoot);
  TiXmlPrinter printer;
  pRoot->Accept(&printer);
  return store.SetBlock(dwGetCommand, printer.CStr());
}

// The device settings' NTP settings, which only a camera reports: off, with a server and the
// first interval, unless the block already has them.
void AddNtpSettings(TiXmlElement& root) {
  if (root.FirstChildElement("NTPSetting") != nullptr) return;
  TiXmlElement ntp("NTPSetting");
  ntp.SetAttribute("EnableNTP", 0);
  ntp.SetAttribute("TimeSvr", kSeededNtpServer);
  TiXmlElement interval("NTPInterval");
  interval.SetAttribute("NTPIntv", 0);
  ntp.InsertEndChild(interval);
  root.InsertEndChild(ntp);
}

// Every stream's group of pictures, which only a camera reports, under each stream's settings (the
// elements with a frame rate) of the compression block, unless it has one.
void AddGroupsOfPictures(TiXmlElement& element) {
  if (element.Attribute("VideoFrameRate") != nullptr && element.FirstChildElement("ExCompressInfo") == nullptr) {
    TiXmlElement group("ExCompressInfo");
    group.SetAttribute("GovLength", kSeededGovLength);
    element.InsertEndChild(group);
  }
  for (TiXmlElement* pChild = element.FirstChildElement(); pChild != nullptr; pChild = pChild->NextSiblingElement())
    if (std::string_view(pChild->Value()) != "ExCompressInfo") AddGroupsOfPictures(*pChild);
}

// A child with one attribute under every element of that name, unless it has one.
void AddChildUnder(TiXmlElement& element, const char* pszParent, const char* pszChild, const char* pszAttribute,
                   int nValue) {
  if (std::string_view(element.Value()) == pszParent && element.FirstChildElement(pszChild) == nullptr) {
    TiXmlElement child(pszChild);
    child.SetAttribute(pszAttribute, nValue);
    element.InsertEndChild(child);
  }
  for (TiXmlElement* pChild = element.FirstChildElement(); pChild != nullptr; pChild = pChild->NextSiblingElement())
    AddChildUnder(*pChild, pszParent, pszChild, pszAttribute, nValue);
}

// The image processor's parts of a camera: the electronic PTZ switch (off) and every template's
// lens level.
void AddImageProcessorParts(TiXmlElement& root) {
  AddChildUnder(root, "ISPCommon", "EPTZ", "EnableEPTZ", 0);
  AddChildUnder(root, "ExposalCfg", "LensLevel", "LensLevel", kSeededLensLevel);
}

// The camera's own words that the block's element has no child for, as the child the client
// library reads them from, unless the block has them.
void AddCameraTail(TiXmlElement& root, std::span<const uint32_t> words) {
  if (root.FirstChildElement("CameraTail") != nullptr) return;
  TiXmlElement tail("CameraTail");
  for (std::size_t i = 0; i < words.size(); ++i)
    tail.SetAttribute(("CameraTail_" + std::to_string(i)).c_str(), static_cast<int>(words[i]));
  root.InsertEndChild(tail);
}

// The device settings of a camera: its NTP settings and its encoding profile.
void AddDeviceSettingsParts(TiXmlElement& root) {
  AddNtpSettings(root);
  const uint32_t adwProfile[] = {1, static_cast<uint32_t>(kSeededVideoProfile)};
  AddCameraTail(root, adwProfile);
}

}  // namespace

std::span<const tagCameraPart> DefaultCameraParts() { return kParts; }

int SeedDefaultCameraBlocks(CDeviceConfigStore& store) {
  int iFailed = 0;
  for (const tagCameraPart& stPart : kParts) iFailed |= SeedPart(store, stPart);
  // A store without the image processor block (the default blocks only) has nothing to add to.
  std::string strHeld;
  if (store.GetBlock(kImageProcessorBlock, strHeld) == 0)
    iFailed |= EditBlock(store, kImageProcessorBlock, AddImageProcessorParts);
  for (uint32_t dwBlock : {kGB28181Block, kImageModeBlock})
    if (store.GetBlock(dwBlock, strHeld) == 0)
      iFailed |= EditBlock(store, dwBlock, [](TiXmlElement& root) { AddCameraTail(root, kSeededCameraTail); });
  iFailed |= EditBlock(store, kDeviceSettingsBlock, AddDeviceSettingsParts);
  return iFailed | EditBlock(store, kCompressBlock, AddGroupsOfPictures);
}

}  // namespace DeviceSim
