#include "CCfgIdTable.h"

#include "CCfgCatalogue.h"

namespace CmdPacket {

namespace {

constexpr eCfgAssistRule kDispatch = eCfgAssistDispatch;
constexpr eCfgAssistRule kWholeOnly = eCfgAssistWholeOnly;
constexpr eCfgAssistRule kAny = eCfgAssistAny;
constexpr eCfgUnlisted kLogged = eCfgUnlistedLogged;
constexpr eCfgUnlisted kSilent = eCfgUnlistedSilent;
constexpr eCfgUnlisted kSentAsPart = eCfgUnlistedSentAsPart;

constexpr tagCfgIdPart kNetCfgParts[] = {
    {0x1, "DHCPCfg", kCfgPartBoth},
    {0x2, "DHCPState", kCfgPartBoth},
    {0x4, "NetEth", kCfgPartBoth},
    {0x8, "PPPoECfg", kCfgPartBoth},
    {0x10, "PPPoEIF", kCfgPartBoth},
    {0x20, "DNSCfg", kCfgPartBoth},
    {0x40, "DDNSCfg", kCfgPartBoth},
    {0x80, "HttpCfg", kCfgPartBoth},
    {0x100, "ListenPortCfg", kCfgPartBoth},
    {0x200, "MobileCfg", kCfgPartBoth},
    {0x400, "AutoDetect", kCfgPartBoth},
    {0x800, "WIFINetEth", kCfgPartBoth},
    {0x1000, "WIFIDHCPCfg", kCfgPartBoth},
    {0x2000, "WIFIDHCPState", kCfgPartBoth},
    {0x4000, "WIFIDNSCfg", kCfgPartBoth},
    // The access points in range are reported by the device and never written.
    {0x8000, "WIFIAccessPointCFG", kCfgPartGet},
    {0x10000, "WIFIConnect", kCfgPartBoth},
    {0x20000, "WIFIStatus", kCfgPartBoth},
    {0x40000, "UPNPConfig", kCfgPartBoth},
    // The camera edition's P2P settings.
    {0x100000, "P2PConfig", kCfgPartBoth},
};

constexpr tagCfgIdPart kNetManagerParts[] = {
    {0x1, "NetNMS", kCfgPartBoth},
    {0x2, "NetNMSStatus", kCfgPartBoth},
    {0x4, "Ferrow", kCfgPartBoth},
    {0x8, "NetNTP", kCfgPartBoth},
    {0x10, "NetEML", kCfgPartBoth},
    {0x20, "NetEML_1", kCfgPartBoth},
    {0x40, "NetCMSForProtocol", kCfgPartBoth},
    {0x80, "SHFerrow", kCfgPartBoth},
};

constexpr tagCfgIdPart kPicCfgParts[] = {
    {0x4, "AliasArray", kCfgPartBoth},
    {0x80, "AliasArray", kCfgPartBoth},
    {0x100, "ChNamesArray_2", kCfgPartBoth},
    // The camera edition's user texts and user-defined image modes.
    {0x2, "OsdUserAllCfg", kCfgPartBoth},
    {0x200, "UserDefModeCfg", kCfgPartBoth},
};

// The camera edition's regions of interest of the encoder.
constexpr tagCfgIdPart kCompressCfgParts[] = {
    {0x8, "RecordROICfg", kCfgPartBoth},
};

constexpr tagCfgIdPart kRecordScheduleParts[] = {
    {0x1, "RecordCtlState", kCfgPartBoth},
    {0x2, "RecordStream", kCfgPartBoth},
};

constexpr tagCfgIdPart kPTZProCfgParts[] = {
    {0x1, "PTZProChCfg", kCfgPartBoth},
    // The positioning camera's absolute position and lens data.
    {0x4, "PTZAbsCfg", kCfgPartBoth},
};

// Ordinals, not bits.
constexpr tagCfgIdPart kDecoderCfgParts[] = {
    {1, "PtzElc", kCfgPartBoth},
    {2, "PtzReplenish_1", kCfgPartBoth},
    {3, "PtzShield", kCfgPartBoth},
    {4, "PtzRegion", kCfgPartBoth},
    {5, "CPacketPTZCoodinate", kCfgPartBoth},
};

// Creating, removing and announcing a user are operations the device takes; the users logged in
// it only reports. Reading a creation, a removal or an announcement, and writing the online
// list, are listed and do nothing: they succeed without a record.
constexpr tagCfgIdPart kUserCfgParts[] = {
    {0x1, "UserInfoRight", kCfgPartBoth},
    {0x2, "CreateUser", kCfgPartSet | kCfgPartGetsNothing},
    {0x4, "RemoveUser", kCfgPartSet | kCfgPartGetsNothing},
    {0x8, "UserOnlineCfg", kCfgPartGet | kCfgPartSetsNothing},
    {0x10, "UserOnline", kCfgPartSet | kCfgPartGetsNothing},
    {0x20, "WhiteIPEnable", kCfgPartBoth},
    {0x40, "WhiteIPArray", kCfgPartBoth},
};

// The set side takes "CMSStorage" only; "VoiceParam" is read, and a set of it sends nothing and
// succeeds.
constexpr tagCfgIdPart kVedoParts[] = {
    {0x1, "NATStatus", kCfgPartGet},
    {0x2, "VoiceParam", kCfgPartGet | kCfgPartSetsNothing},
    {0x4, "CMSStorage", kCfgPartBoth},
    {0x8, "DeviceID", kCfgPartGet},
};

constexpr tagCfgIdPart kDispDevCfgParts[] = {
    {0x1, "VGAParaCfg", kCfgPartBoth},
    {0x2, "VOOutCfg", kCfgPartBoth},
};

constexpr tagCfgIdPart kAlarmServerCfgParts[] = {
    {0x1, "DefenceState", kCfgPartBoth},
    {0x2, "DefenceAreasState", kCfgPartBoth},
    {0x4, "AlarmSignalControl", kCfgPartBoth},
    {0x8, "RelayControl", kCfgPartBoth},
};

// Ordinals, not bits.
constexpr tagCfgIdPart kGB28181DVRParts[] = {
    {1, "Register", kCfgPartBoth},     {2, "Catalog", kCfgPartBoth},
    {3, "VideoInArray", kCfgPartBoth}, {4, "AlamInArray", kCfgPartBoth},
    {5, "AlamOutArray", kCfgPartBoth},
};

// get id, element, assist rule, unlisted value on get, on set, whole record bytes, parts
constexpr tagCfgIdEntry kEntries[] = {
    {101, "NetCfg", kDispatch, kLogged, kLogged, 20152, kNetCfgParts},
    {103, "NetManager", kDispatch, kLogged, kLogged, 2412, kNetManagerParts},
    {105, "PicCfg", kDispatch, kLogged, kLogged, 138572, kPicCfgParts},
    {107, "CompressCfg", kDispatch, kLogged, kLogged, 3024, kCompressCfgParts},
    {109, "RecordSchedule", kDispatch, kLogged, kLogged, 32524, kRecordScheduleParts},
    {111, "SySTime", kWholeOnly, kLogged, kLogged, 24, {}},
    {113, "PTZProCfg", kDispatch, kLogged, kLogged, 30728, kPTZProCfgParts},
    {115, "DecoderCfg", kDispatch, kLogged, kLogged, 8848, kDecoderCfgParts},
    {117, "AlarmCfg", kWholeOnly, kLogged, kLogged, 91608, {}},
    {119, "VedioCfg", kWholeOnly, kLogged, kLogged, 12, {}},
    // A set with a value the block does not list is refused like any other, not sent as the
    // white-list switch.
    {121, "UserCfg", kDispatch, kLogged, kLogged, 14952, kUserCfgParts},
    {123, "DeviceInfo", kWholeOnly, kLogged, kLogged, 148, {}},
    {125, "DeviceCfg", kWholeOnly, kLogged, kLogged, 1740, {}},
    {127, "StorageCfg", kWholeOnly, kLogged, kLogged, 9552, {}},
    {129, "DeviceState", kWholeOnly, kLogged, kLogged, 712, {}},
    // The extended form of the storage block: the same element, a larger record.
    {221, "StorageCfg", kWholeOnly, kLogged, kLogged, 49680, {}},
    {131, "Maintenance", kWholeOnly, kSilent, kSilent, 44, {}},
    {133, "DeviceCustom", kWholeOnly, kSilent, kSilent, 112, {}},
    {135, "Vedo", kDispatch, kSilent, kSilent, 360, kVedoParts},
    {137, "Protocol", kWholeOnly, kSilent, kSilent, 8, {}},
    {139, "SourceDevInfoCfg", kWholeOnly, kSilent, kSilent, 5892, {}},
    {143, "DispDevCfg", kDispatch, kSilent, kSilent, 660, kDispDevCfgParts},
    {145, "NXP8850ISPCfg", kWholeOnly, kSilent, kSilent, 2608, {}},
    // The application features are a byte string of the caller's length.
    {200, "AppFeatureConfig", kAny, kSilent, kSilent, 0, {}},
    {203, "GB28181InfoCfg", kWholeOnly, kSilent, kSilent, 2596, {}},
    {207, "ImageMode", kWholeOnly, kSilent, kSilent, 964, {}},
    {231, "AlarmServerCfg", kDispatch, kLogged, kLogged, 160, kAlarmServerCfgParts},
    {308, "GB28181DVR", kDispatch, kSilent, kSilent, 23556, kGB28181DVRParts},
    {402, "QuorraGuard", kWholeOnly, kSilent, kSilent, 332, {}},
    {404, "QuorraFTP", kWholeOnly, kSilent, kSilent, 10372, {}},
    {406, "QuorraTime", kWholeOnly, kSilent, kSilent, 8, {}},
};

}  // namespace

std::span<const tagCfgIdEntry> CCfgIdTable::StandardEntries() { return kEntries; }

std::span<const tagCfgIdEntry> CCfgIdTable::Entries() { return CCfgCatalogue::Active().entries; }

const tagCfgIdEntry* CCfgIdTable::Find(uint32_t dwMainCommand, eCfgDirection eDirection) {
  for (const tagCfgIdEntry& entry : Entries()) {
    uint32_t dwCommand = eDirection == eCfgGet ? entry.dwGetCommand : entry.SetCommand();
    if (dwCommand == dwMainCommand) return &entry;
  }
  return nullptr;
}

const tagCfgIdEntry* CCfgIdTable::FindAny(uint32_t dwMainCommand, eCfgDirection& eDirection) {
  for (eCfgDirection eCandidate : {eCfgGet, eCfgSet}) {
    if (const tagCfgIdEntry* pEntry = Find(dwMainCommand, eCandidate)) {
      eDirection = eCandidate;
      return pEntry;
    }
  }
  return nullptr;
}

const tagCfgIdPart* CCfgIdTable::FindPart(const tagCfgIdEntry& entry, uint32_t dwAssistCommand) {
  if (dwAssistCommand == kCfgWholeBlock) return nullptr;
  for (const tagCfgIdPart& part : entry.parts) {
    if (part.dwAssistCommand == dwAssistCommand) return &part;
  }
  return nullptr;
}

}  // namespace CmdPacket
