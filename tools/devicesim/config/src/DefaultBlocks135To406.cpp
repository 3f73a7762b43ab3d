/*
 * Fills a device config store with default blocks, so that gets have an answer before any set has
 * arrived. A table pairs each get command with its root element and a fill function, and the
 * seeding loop builds the tree, prints it to XML text and hands that to SetBlock, which parses it
 * again and keeps its own copy. The fill functions append elements through the same few helpers
 * and share no state, so their order does not matter. Element and attribute names are the
 * contract: the store finds parts and merges later sets by them.
 */
#include "DefaultBlocks135To406.h"

#include <cstdio>
#include <string>
#include <utility>

#include "CCfgIdTable.h"
#include "tinyxml.h"

namespace DeviceSim {

namespace {

// A GB28181 identifier: the region 3402000000, the kind of the thing, a serial.
std::string GbId(int iKind, int iSerial) {
  char acId[32];
  // The widths give 10 + 3 + 7 = 20 digits: GbId(131, 2) is 34020000001310000002. They are minimum
  // widths, so a kind above 999 or a serial above 9999999 would lengthen the identifier.
  std::snprintf(acId, sizeof(acId), "3402000000%03d%07d", iKind, iSerial);
  return acId;
}

// Names a list entry, such as Channel_0. The store renames the entries of an array only when the
// list's name is followed by an underscore and digits, so this form has to stay.
std::string Indexed(const char* pszName, int i) {
  return std::string(pszName) + "_" + std::to_string(i);
}

// Appends a new element and returns it for filling. The parent owns it, so the reference lives
// only as long as the parent's tree. It does not look for an existing child: a second call with
// the same name adds a sibling.
TiXmlElement& Child(TiXmlElement& parent, const std::string& name) {
  return *static_cast<TiXmlElement*>(parent.LinkEndChild(new TiXmlElement(name)));
}

// Prints the element and all below it. The printer's buffer ends with this function, so the text
// is returned as a string of its own.
std::string Text(const TiXmlElement& element) {
  TiXmlPrinter printer;
  element.Accept(&printer);
  return printer.CStr();
}

void Vedo(TiXmlElement& root) {
  // A literal 0 selects the integer overload and is stored as the text 0, not taken as a null
  // string.
  Child(root, "NATStatus").SetAttribute("NAT", 0);
  TiXmlElement& voice = Child(root, "VoiceParam");
  voice.SetAttribute("AudioEncoder", "G711A");
  voice.SetAttribute("Channel", 1);
  voice.SetAttribute("BitsPerSample", 16);
  voice.SetAttribute("SamplesPerSec", 8000);
  TiXmlElement& host = Child(root, "CMSStorage");
  host.SetAttribute("ManageHostAddress", "");
  host.SetAttribute("ManageHostPort", 0);
  Child(root, "DeviceID").SetAttribute("DeviceID", "");
}

void SourceDevices(TiXmlElement& root) {
  // The list and its entries share a base name; only the numeric suffix tells SourceDevInfo from
  // SourceDevInfo_0.
  TiXmlElement& list = Child(root, "SourceDevInfo");
  for (int i = 0; i < 16; ++i) {
    TiXmlElement& device = Child(list, Indexed("SourceDevInfo", i));
    device.SetAttribute("Enable", 0);
    device.SetAttribute("VideoInNumber", 1);
    TiXmlElement& login = Child(device, "UserLoginInfo");
    login.SetAttribute("ServerIP", "");
    login.SetAttribute("CommandPort", 5050);
    login.SetAttribute("UName", "admin");
    login.SetAttribute("UPass", "");
    login.SetAttribute("ProtocolType", 0);
  }
}

void DisplayDevices(TiXmlElement& root) {
  TiXmlElement& vga = Child(root, "VGAParaCfg");
  // The count is 1 while the list below has all eight entries; DeviceIndex repeats the entry's
  // position. The TV outputs further down follow the same pattern.
  vga.SetAttribute("VGACount", 1);
  TiXmlElement& vgaList = Child(vga, "VGAPara");
  for (int i = 0; i < 8; ++i) {
    TiXmlElement& output = Child(vgaList, Indexed("VGAPara", i));
    output.SetAttribute("Resolution", 0);
    output.SetAttribute("ResolutionCap", 0);
    output.SetAttribute("DeviceIndex", i);
  }
  TiXmlElement& tv = Child(root, "VOOutCfg");
  tv.SetAttribute("TVCount", 1);
  TiXmlElement& tvList = Child(tv, "VOOut");
  for (int i = 0; i < 8; ++i) {
    TiXmlElement& output = Child(tvList, Indexed("VOOut", i));
    for (const char* pszName : {"VideoFormat", "Leftffset", "Rightffset", "Topffset",
                                "Bottomffset", "ResolutionCap"}) {
      output.SetAttribute(pszName, 0);
    }
    output.SetAttribute("DeviceIndex", i);
  }
}

// Appends the same four zeroed settings wherever it is called: once in each of the six templates
// and once in DeNoiseCfgEx.
void NoiseReduction(TiXmlElement& parent) {
  TiXmlElement& noise = Child(parent, "DeNosieCfg");
  for (const char* pszName : {"WorkMode", "YStrength", "CbStrength", "CrStrength"}) {
    noise.SetAttribute(pszName, 0);
  }
}

void ImageSignal(TiXmlElement& root) {
  TiXmlElement& common = Child(root, "ISPCommon");
  common.SetAttribute("WorkMode", 0);
  common.SetAttribute("VideoColor", 0);
  common.SetAttribute("VideoOrientation", 0);
  common.SetAttribute("InputFrequency", 50);
  TiXmlElement& templates = Child(root, "Template");
  for (int t = 0; t < 6; ++t) {
    TiXmlElement& entry = Child(templates, Indexed("Template", t));
    TiXmlElement& windows = Child(entry, "AEWindow");
    for (int w = 0; w < 6; ++w) {
      TiXmlElement& window = Child(windows, Indexed("AEWindow", w));
      for (const char* pszName : {"Open", "X", "Y", "Width", "Height"}) {
        window.SetAttribute(pszName, 0);
      }
      window.SetAttribute("Weighting", 1);
    }
    TiXmlElement& exposure = Child(entry, "ExposalCfg");
    exposure.SetAttribute("LensType", 0);
    exposure.SetAttribute("TargetLumiance", 50);
    for (const char* pszName : {"Offset", "MinShutterSpeed", "MaxShutterSpeed", "MinAutoGain",
                                "MaxAutoGain"}) {
      exposure.SetAttribute(pszName, 0);
    }
    TiXmlElement& balance = Child(entry, "WhiteBalanceCfg");
    balance.SetAttribute("WorkMode", 0);
    for (const char* pszGain : {"RedGain", "BlueGain"}) {
      TiXmlElement& gains = Child(balance, pszGain);
      // The six gains are numbered attributes of one element, RedGain_0 to RedGain_5, not child
      // elements as in the lists.
      for (int g = 0; g < 6; ++g) gains.SetAttribute(Indexed(pszGain, g), 128);
    }
    NoiseReduction(entry);
    Child(entry, "AEMode").SetAttribute("Mode", 0);
  }
  TiXmlElement& extended = Child(root, "DeNoiseCfgEx");
  extended.SetAttribute("EdgeSensitivity", 0);
  extended.SetAttribute("EdgeStrength", 0);
  NoiseReduction(extended);
  // The identity matrix without offsets.
  TiXmlElement& matrix = Child(root, "ColorMatrixCfg");
  for (const char* pszName : {"Coeff_RR", "Coeff_GR", "Coeff_BR", "Coeff_RG", "Coeff_GG",
                              "Coeff_BG", "Coeff_RB", "Coeff_GB", "Coeff_BB", "Offset_R",
                              "Offset_G", "Offset_B"}) {
    // Compared as strings, because == on two const char pointers would compare addresses. The
    // values are written as text to keep their six decimals.
    bool bDiagonal = std::string(pszName) == "Coeff_RR" || std::string(pszName) == "Coeff_GG" ||
                     std::string(pszName) == "Coeff_BB";
    matrix.SetAttribute(pszName, bDiagonal ? "1.000000" : "0.000000");
  }
  // A linear gamma: three table bytes per output level.
  std::string table;
  char acPair[4];
  // 768 is 3 * 256, so i / 3 runs from 0 to 255: entries 0 to 2 are 00, 3 to 5 are 01 and 765 to
  // 767 are ff. Two hex digits and the terminator fit the four-byte buffer, and the space goes
  // before each entry but the first, so none trails.
  for (int i = 0; i < 768; ++i) {
    std::snprintf(acPair, sizeof(acPair), "%02x", i / 3);
    if (i > 0) table += ' ';
    table += acPair;
  }
  Child(root, "GammaCfg").SetAttribute("GammaTbl", table);
}

void AppFeatures(TiXmlElement& root) {
  Child(root, "AppFeature").SetAttribute("AppFeature", "");
}

void GB28181Info(TiXmlElement& root) {
  root.SetAttribute("ServerPassword", "");
  root.SetAttribute("Owner", "");
  root.SetAttribute("CivilCode", "340200");
  root.SetAttribute("Address", "");
  root.SetAttribute("Block", "");
  Child(root, "DeviceID").SetAttribute("ID", GbId(111, 1));
  Child(root, "ServerID").SetAttribute("ID", GbId(200, 1));
  struct {
    const char* pszName;
    int iCount;
    int iKind;
  } const kLists[] = {{"ChannelID", 16, 131}, {"AlarminID", 16, 134}, {"AlarmoutID", 8, 135}};
  for (const auto& list : kLists) {
    TiXmlElement& node = Child(root, list.pszName);
    for (int i = 0; i < list.iCount; ++i) {
      // Element names count from 0 but serials from 1: ChannelID_0 gets 34020000001310000001. The
      // recorder block builds its identifiers from the same kinds and serials, so both blocks name
      // the same channels and alarms; change them together.
      Child(node, Indexed(list.pszName, i)).SetAttribute("ID", GbId(list.iKind, i + 1));
    }
  }
}

void ImageModes(TiXmlElement& root) {
  TiXmlElement& list = Child(root, "ImageModeInfo");
  for (int i = 0; i < 16; ++i) {
    TiXmlElement& mode = Child(list, Indexed("ImageModeInfo", i));
    mode.SetAttribute("Enable", 0);
    // Each entry spans the whole day, 00:00:00 to 23:59:59, but is disabled.
    TiXmlElement& begin = Child(mode, "BeginTime");
    begin.SetAttribute("Hour", 0);
    begin.SetAttribute("Minute", 0);
    begin.SetAttribute("Second", 0);
    TiXmlElement& end = Child(mode, "EndTime");
    end.SetAttribute("Hour", 23);
    end.SetAttribute("Minute", 59);
    end.SetAttribute("Second", 59);
    for (const char* pszName : {"Brightness", "Contrast", "Saturation", "Hue"}) {
      mode.SetAttribute(pszName, 50);
    }
  }
}

// One disk of 1 TB with one partition, its group recording every channel. Capacities and free
// space are in megabytes, as devices report them in this block; partition bounds are sectors of
// 512 bytes.
void ExtendedStorage(TiXmlElement& root) {
  Child(root, "WorkMode").SetAttribute("WorkMode", 0);
  // One disk in slot 0. The 31 slots without a disk are entries without fields: the device
  // answers every entry, and a record it did not fill reads as not valid.
  TiXmlElement& disks = Child(root, "DiskArray");
  {
    TiXmlElement& disk = Child(disks, Indexed("DiskArray", 0));
    disk.SetAttribute("Enable", 1);
    disk.SetAttribute("RestState", 0);
    disk.SetAttribute("WriteState", 1);
    disk.SetAttribute("SerialNum", "VSIM-0001");
    disk.SetAttribute("TypeName", "SATA");
    disk.SetAttribute("BusNum", 0);
    // 953869 * 1048576 bytes is about 1.0002 * 10^12, the 1 TB disk.
    disk.SetAttribute("Capacity", "953869");
    disk.SetAttribute("PartitionCount", 1);
    Child(disk, "DiskMark").SetAttribute("VerifyMark", 1);
    TiXmlElement& partitions = Child(disk, "PartitionInfoArray");
    for (int p = 0; p < 16; ++p) {
      TiXmlElement& partition = Child(partitions, Indexed("PartitionInfoArray", p));
      // Only partition 0 is in use, yet the other 15 carry every field too, with zeros and an
      // empty node, unlike the empty disk slots. The first sector, 2048, lies 2048 * 512 bytes = 1
      // MiB into the disk.
      bool bUsed = p == 0;
      partition.SetAttribute("iReserved", 0);
      partition.SetAttribute("Capacity", bUsed ? "953866" : "0");
      partition.SetAttribute("Spare", bUsed ? "911360" : "0");
      partition.SetAttribute("DevNode", bUsed ? "/dev/sda1" : "");
      partition.SetAttribute("StartCHS", bUsed ? "2048" : "0");
      partition.SetAttribute("EndtCHS", bUsed ? "1953523711" : "0");
    }
    Child(disk, "DiskType").SetAttribute("Type", 0);
  }
  // A later set with values for one of these slots finds the empty entry by its name and fills it,
  // rather than appending another.
  for (int i = 1; i < 32; ++i) Child(disks, Indexed("DiskArray", i));
  TiXmlElement& groups = Child(root, "DiskGroupArray");
  for (int g = 0; g < 32; ++g) {
    TiXmlElement& group = Child(groups, Indexed("DiskGroupArray", g));
    bool bUsed = g == 0;
    group.SetAttribute("Enable", bUsed ? 1 : 0);
    // -1 has all bits of the mask set, which binds every channel.
    group.SetAttribute("BindChannelMask", bUsed ? -1 : 0);
    group.SetAttribute("DataKeepTime", 0);
    group.SetAttribute("GroupType", 0);
    group.SetAttribute("PartitionCount", bUsed ? 1 : 0);
    for (int k = 0; k < 32; ++k) {
      char acName[24];
      // These names have two digits and no underscore, PartitionList00 to PartitionList31, so
      // Indexed cannot make them. The sda1 put in the first one is the used partition's device
      // node without its directory.
      std::snprintf(acName, sizeof(acName), "PartitionList%02d", k);
      group.SetAttribute(acName, bUsed && k == 0 ? "sda1" : "");
    }
  }
  // The disk-type list's entries all carry the list's name.
  TiXmlElement& types = Child(Child(root, "DiskTypeCfg"), "DiskType");
  // With equal names, position is the only identity: Merge pairs the n-th incoming DiskType with
  // the n-th stored one, so the number and order of entries matter.
  for (int t = 0; t < 32; ++t) Child(types, "DiskType").SetAttribute("Type", 0);
}

void AlarmServer(TiXmlElement& root) {
  Child(root, "DefenceState").SetAttribute("State", 0);
  // Two levels with nearly the same name: DefenceAreasState wraps the list DefenceAreaState, whose
  // entries are DefenceAreaState_0 to DefenceAreaState_15.
  TiXmlElement& areas = Child(Child(root, "DefenceAreasState"), "DefenceAreaState");
  for (int i = 0; i < 16; ++i) Child(areas, Indexed("DefenceAreaState", i)).SetAttribute("State", 0);
  Child(root, "AlarmSignalControl").SetAttribute("Control", 0);
  Child(root, "RelayControl").SetAttribute("Control", 0);
}

// Writes one catalogue record as attributes of the given element. The recorder uses it for itself,
// enabled, and for its channels and alarms, disabled.
void Catalog(TiXmlElement& entry, int iEnable, const std::string& id) {
  entry.SetAttribute("Enable", iEnable);
  entry.SetAttribute("ID", id);
  entry.SetAttribute("Owner", "");
  entry.SetAttribute("CivilCode", "340200");
  entry.SetAttribute("Address", "");
  entry.SetAttribute("Block", "");
  entry.SetAttribute("Secrecy", 0);
  entry.SetAttribute("Longitude", "0.000000");
  entry.SetAttribute("Latitude", "0.000000");
}

// The five elements directly under the root are the places that the store's part table names for
// command 308, assist values 1 to 5. If one were renamed here alone, a get of that part would be
// answered as not served, and a set would add a second element beside the renamed one.
void GB28181Recorder(TiXmlElement& root) {
  TiXmlElement& registration = Child(root, "GB28181DVRRegister");
  registration.SetAttribute("ServerID", GbId(200, 1));
  registration.SetAttribute("Username", GbId(118, 1));
  registration.SetAttribute("Password", "");
  registration.SetAttribute("Domain", "3402000000");
  registration.SetAttribute("HeartBeats", 60);
  registration.SetAttribute("RTPPort", 30000);
  registration.SetAttribute("SIPPort", 5060);
  Catalog(Child(root, "GB28181DVRCatalog"), 1, GbId(118, 1));
  struct {
    const char* pszName;
    int iCount;
    int iKind;
  } const kLists[] = {{"Channel", 16, 131}, {"Alarmin", 16, 134}, {"Alarmout", 8, 135}};
  for (const auto& list : kLists) {
    TiXmlElement& node = Child(root, list.pszName);
    for (int i = 0; i < list.iCount; ++i) {
      Catalog(Child(node, Indexed(list.pszName, i)), 0, GbId(list.iKind, i + 1));
    }
  }
}

void QuorraGuard(TiXmlElement& root) {
  Child(root, "Device").SetAttribute("status", 0);
  // Class template deduction turns each name into a const char pointer, so the three pairs have
  // one type, as the braced list requires despite the names' different lengths.
  for (const auto& [pszName, iCount] :
       {std::pair{"Channel", 16}, std::pair{"Alarmin", 16}, std::pair{"Alarmout", 8}}) {
    TiXmlElement& node = Child(root, pszName);
    for (int i = 0; i < iCount; ++i) Child(node, Indexed(pszName, i)).SetAttribute("status", 0);
  }
}

void QuorraFTP(TiXmlElement& root) {
  TiXmlElement& list = Child(root, "ftp");
  for (int i = 0; i < 16; ++i) {
    TiXmlElement& server = Child(list, Indexed("ftp", i));
    server.SetAttribute("sAddress", "");
    // 21 is the standard FTP control port.
    server.SetAttribute("nPort", 21);
    server.SetAttribute("sUsername", "");
    server.SetAttribute("sPassword", "");
    server.SetAttribute("sPath", "/");
  }
}

void QuorraTime(TiXmlElement& root) { root.SetAttribute("nMode", 0); }

}  // namespace

// Returns 0 when every block tried was stored, 1 when SetBlock refused at least one; the rest are
// still seeded. A block already in the store is replaced, so seed before loading settings that
// must be kept. The store locks for each block separately, so a request handled meanwhile can see
// only some of them.
int SeedDefaultBlocks135To406(CDeviceConfigStore& store) {
  struct {
    uint32_t dwGetCommand;
    // Must equal the element the id table lists for this get command, or SetBlock refuses the
    // block.
    const char* pszElement;
    // A plain function pointer; the lambda for 137 converts to it only because it captures
    // nothing.
    void (*pfnFill)(TiXmlElement&);
  } const kBlocks[] = {
      {135, "Vedo", &Vedo},
      {137, "Protocol", [](TiXmlElement& root) { root.SetAttribute("ProtocolName", 0); }},
      {139, "SourceDevInfoCfg", &SourceDevices},
      {143, "DispDevCfg", &DisplayDevices},
      {145, "NXP8850ISPCfg", &ImageSignal},
      {200, "AppFeatureConfig", &AppFeatures},
      {203, "GB28181InfoCfg", &GB28181Info},
      {207, "ImageMode", &ImageModes},
      {221, "StorageCfg", &ExtendedStorage},
      {231, "AlarmServerCfg", &AlarmServer},
      {308, "GB28181DVR", &GB28181Recorder},
      {402, "QuorraGuard", &QuorraGuard},
      {404, "QuorraFTP", &QuorraFTP},
      {406, "QuorraTime", &QuorraTime},
  };
  int iResult = 0;
  for (const auto& block : kBlocks) {
    // A device of a catalogue without the block (Mirrow's has no 231, 308, 402 to 406) has none.
    if (CmdPacket::CCfgIdTable::Find(block.dwGetCommand, CmdPacket::eCfgGet) == nullptr) continue;
    // A fresh root for each block, freed with its children at the end of the round; the store
    // keeps only what it parsed from the text.
    TiXmlElement root(block.pszElement);
    block.pfnFill(root);
    if (store.SetBlock(block.dwGetCommand, Text(root)) != 0) iResult = 1;
  }
  return iResult;
}

}  // namespace DeviceSim
