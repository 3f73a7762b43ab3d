/*
 * Fills a CDeviceConfigStore with the settings a new device starts from. A typical seeding
 * function builds a typed record in memory, marks its entries valid and hands it to ApplyBlock,
 * which empties the block's tree and passes the record to ApplyRecord; that encodes it as a set
 * request and lets the store handle it like a request from a client. What a record cannot carry,
 * such as the online list and the empty disk slots, is edited afterwards into the stored XML.
 * SeedDefaultDeviceBlocks runs these steps in an order that matters, because a whole block wipes
 * the parts set before it. SeedDefaultSettings is the outer entry and keeps finished stores, so
 * that a second device with equal defaults and version is copied, not encoded again.
 */
#include "DefaultDeviceBlocks.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CPacketRender.h"
#include "CPacketSetCfg.h"
#include "CSerializeXML.h"
#include "DefaultBlocks135To406.h"
#include "CameraElcRecords.h"
#include "ClientConfigTypes.h"
#include "tinyxml.h"
#include "TinyXmlText.h"

namespace DeviceSim {

namespace {

// The largest tree (the 8,192 entries of the per-channel PTZ lists) prints to about 600 KB.
constexpr uint32_t kBodyCapacity = 2 * 1024 * 1024;

}  // namespace

// Sends one record through the same path as a client's set: request packet, XML encoding,
// HandleRequest, reply. Returns 0 only when each of these steps succeeds, otherwise 1.
// dwSetCommand is the set command, one above the get command of the block (106 for block 105), and
// dwAssistCommand picks the part or, with KESTO_CFG_WHOLE_BLOCK, the whole block.
int ApplyRecord(CDeviceConfigStore& store, uint32_t dwSetCommand, uint32_t dwAssistCommand,
                const void* pRecord, uint32_t dwSize) {
  auto pRequest = std::make_unique<CmdPacket::CPacketSetCfg>();
  if (pRequest->m_cfgInfo.m_acConfig == nullptr) return 1;
  pRequest->m_cfgInfo.m_dwMainCommand = dwSetCommand;
  pRequest->m_cfgInfo.m_dwAssistCommand = dwAssistCommand;
  pRequest->m_cfgInfo.m_dwConfigLen = dwSize;
  // The record is copied as raw bytes, so it has to be plain data without pointers to own, and
  // dwSize has to fit the request's config buffer.
  std::memcpy(pRequest->m_cfgInfo.m_acConfig, pRecord, dwSize);
  // Room for the largest body, left unfilled: the encoder writes what it sends, and filling 2 MB
  // for each of the dozens of blocks a new device seeds cost more than the rest of the seeding.
  const std::unique_ptr<char[]> body = std::make_unique_for_overwrite<char[]>(kBodyCapacity);
  SerializeObject::CSerializeXML xml;
  if (xml.Initialize(body.get(), kBodyCapacity, SerializeObject::CSerializeXML::eModeEncode) !=
      0) {
    return 1;
  }
  NWCommunicationEngine::CPacketRender render;
  uint32_t dwLength = 0;
  // The encoder can return 0 while the record itself was not translated, so m_iTranslationResult
  // is tested as well. The test for a zero length also keeps dwLength - 1 below from wrapping
  // round to a huge value.
  if (render.Encoder(xml, dwLength, pRequest.get()) != 0 || dwLength == 0 ||
      pRequest->m_iTranslationResult != 0) {
    return 1;
  }
  std::string strReply;
  if (store.HandleRequest(body.get(), dwLength - 1, strReply) != 0) return 1;
  // A return of 0 from HandleRequest is not enough: the set counts as accepted only when the reply
  // carries the message code 0.
  return strReply.find("ReplyMsg=\"0\"") != std::string::npos ? 0 : 1;
}

namespace {

// Loop bound and index for the per-channel arrays of PicCfgStruct and DecoderCfgStruct; it must
// not exceed their lengths.
constexpr int kChannels = 16;

// A whole block from an empty tree, so that nothing of an earlier tree stays.
template <typename TRecord>
int ApplyBlock(CDeviceConfigStore& store, uint32_t dwGetCommand, const char* pszElement,
               const TRecord& record) {
  if (store.SetBlock(dwGetCommand, std::string("<") + pszElement + " />") != 0) return 1;
  // Get and set commands come in pairs, the set being the get plus one: block 105 is set with 106,
  // block 127 with 128.
  return ApplyRecord(store, dwGetCommand + 1, KESTO_CFG_WHOLE_BLOCK, &record, sizeof(record));
}

// Copies at most N - 1 bytes and ends the field with a zero; longer text is cut without an error.
// "ALARMIN01" in a field of 8 would become "ALARMIN". The cut counts bytes, so it can fall inside
// a multi-byte character. Bytes behind the zero keep what they held.
template <std::size_t N>
void CopyText(char (&acField)[N], const std::string& strText) {
  std::size_t length = strText.size() < N - 1 ? strText.size() : N - 1;
  std::memcpy(acField, strText.data(), length);
  acField[length] = '\0';
}
// ASCII text as 16-bit units.
template <std::size_t N>
void CopyUnits(char16_t (&aUnits)[N], const std::string& strText) {
  // Stops one unit short of the end and writes no terminator, so the array must be zero
  // beforehand. The callers meet this by using freshly value-initialised records.
  for (std::size_t i = 0; i < N - 1 && i < strText.size(); ++i) {
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended where
    // char is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
    aUnits[i] = static_cast<char16_t>(static_cast<unsigned char>(strText[i]));
  }
}
// Formats one int into a short name, for example "CH%02d" with 1 gives "CH01". The format must
// take exactly one int, and a result longer than 31 characters is cut.
std::string Numbered(const char* pszFormat, int iNumber) {
  char acText[32];
  std::snprintf(acText, sizeof(acText), pszFormat, iNumber);
  return acText;
}

void SetWorkMode(WorkModeStruct& workMode, int32_t iMode) {
  workMode.Valid = 1;
  workMode.WorkMode = iMode;
}
// Every slot of the week set to one value.
void SetSchedule(TimeSchedule& schedule, uint8_t bySlot, uint8_t byState) {
  schedule.Valid = 1;
  std::memset(schedule.Schedule, bySlot, sizeof(schedule.Schedule));
  schedule.State = byState;
}
// A linkage that triggers nothing.
void SetQuietLinkage(HandleExceptionStruct& linkage) {
  // The clearing has to come first, as it also resets Valid.
  std::memset(&linkage, 0, sizeof(linkage));
  linkage.Valid = 1;
}
void SetFont(FontInfoStruct& font) {
  font.Valid = 1;
  CopyText(font.FontName, "Song");
  font.FontStyle = 0;
  font.FontSize = 16;
}
// A name without a bitmap: the device draws it itself.
void SetName(AliasNameStruct& name, const std::string& strName) {
  name.Valid = 1;
  CopyText(name.Name, strName);
  SetFont(name.FontInfo);
}
// The overload for names held as 16-bit units. Records that carry a name in both forms call
// SetName or CopyUnits for each with the same text, so that both forms agree.
void SetName(AliasName1Struct& name, const std::string& strName) {
  name.Valid = 1;
  CopyUnits(name.Name, strName);
  SetFont(name.FontInfo);
}

// Every channel offers QCIF (0x1), CIF (0x2), 2CIF (0x4, and 0x20 unset) and D1 (0x8 and 0x10)
// and, as a recorder of that kind does, encodes at D1, the largest of them: the streams keep the
// protocol's code of D1, 1.
constexpr uint32_t kChannelResolutionCap = 0x1F;
constexpr int32_t kD1Resolution = 1;

// Fills one stream; iBitrate goes to VideoBitrateH and a quarter of it to VideoBitrateL, so 4096
// gives 4096 and 1024, and 2048 gives 2048 and 512. Integer division drops a remainder.
void SetStream(CompressInfoStruct& stream, int32_t iFrameRate, int32_t iBitrate) {
  stream.Valid = 1;
  stream.VideoFrameRate = iFrameRate;
  stream.VideoBitrateH = iBitrate;
  stream.VideoBitrateL = iBitrate / 4;
  stream.Resolution = kD1Resolution;
  stream.PicQuality = 3;
}

// Block 105: names, picture, signal loss, motion and masks of every channel.
int SeedPicture(CDeviceConfigStore& store) {
  // Value-initialised on the heap: the fields not set below keep their initial value, and
  // CopyUnits depends on the zeroed name arrays.
  auto pRecord = std::make_unique<PicCfgStruct>();
  PicCfgStruct& record = *pRecord;
  record.Valid = 1;
  SetWorkMode(record.WorkMode, 0);
  for (int k = 0; k < kChannels; ++k) {
    std::string strName = Numbered("CH%02d", k + 1);
    record.OSDCfg[k] = {1, 1, 10, 10, 10, 40};
    SetName(record.ChName[k], strName);
    record.Chroma[k].Valid = 1;
    for (ChromaSecStruct& segment : record.Chroma[k].ChromaSec) {
      segment = {1, 0, 0, 0, 128, 128, 128, 128};
    }
    // One segment over the whole day.
    record.Chroma[k].ChromaSec[0].TimeSegEnable = 1;
    // 1439 is 23 * 60 + 59, the last minute of a day counted from 0. The loop above has switched
    // every segment off, so only this first one is active.
    record.Chroma[k].ChromaSec[0].StopTime = 1439;
    VILostStruct& lost = record.VILost[k];
    lost.Valid = 1;
    SetQuietLinkage(lost.HandleException);
    SetSchedule(lost.VILostTime, 1, 0);
    MotionStruct& motion = record.Motion[k];
    motion.Valid = 1;
    motion.Senstive = 3;
    motion.XScope = 32;
    motion.YScope = 32;
    std::memset(motion.MotionScope, 1, sizeof(motion.MotionScope));
    SetQuietLinkage(motion.HandleException);
    SetSchedule(motion.MotionTime, 1, 0);
    record.Mosaic[k].Valid = 1;
    for (MosaicInfoStruct& mask : record.Mosaic[k].MosaicInfo) mask.Valid = 1;
    SetName(record.ChName_1[k], strName);
    record.Mode[k] = {1, 0};
    record.ChNames_2[k].Valid = 1;
    for (ChannelInfoStruct& info : record.ChNames_2[k].ChannelInfo) info.Valid = 1;
    // Each channel has several name entries; all are marked valid, but only the first gets text,
    // the same "CHnn" as in ChName and ChName_1.
    CopyUnits(record.ChNames_2[k].ChannelInfo[0].Name, strName);
  }
  return ApplyBlock(store, 105, "PicCfg", record);
}

// Block 107: every stream of every channel runs at 25 frames and 4096, the VGANet streams at 25
// and 2048. The capability mask offered to the client is kChannelResolutionCap, and it has to
// include the resolution that SetStream selects.
int SeedCompression(CDeviceConfigStore& store) {
  CompressCfgStruct record{};
  record.Valid = 1;
  SetWorkMode(record.WorkMode, 0);
  for (CompressChannelStruct& channel : record.CompressChannel) {
    channel.Valid = 1;
    channel.DelayRecordTime = 30;
    channel.PreRecordTime = 5;
    channel.CompressCapability = {1, 1, {kChannelResolutionCap, 0}};
    channel.AuxCompressInfo = {1, 1, 15, 512};
    for (CompressInfoStruct& stream : channel.RecordPara) SetStream(stream, 25, 4096);
  }
  record.VGANetCfg.Valid = 1;
  for (CompressInfoStruct& stream : record.VGANetCfg.VGANet) SetStream(stream, 25, 2048);
  return ApplyBlock(store, 107, "CompressCfg", record);
}

// Block 109. Unlike the motion and alarm schedules, which use state 0, these schedules get state 1
// along with every slot set.
int SeedRecordSchedule(CDeviceConfigStore& store) {
  auto pRecord = std::make_unique<RecordScheduleStruct>();
  RecordScheduleStruct& record = *pRecord;
  record.Valid = 1;
  // Recording all week, the main stream.
  for (TimeSchedule& schedule : record.RecordTime) SetSchedule(schedule, 1, 1);
  record.RecordCtlState.Valid = 1;
  record.RecordStream.Valid = 1;
  return ApplyBlock(store, 109, "RecordSchedule", record);
}

// The protocols offered; every one of the 512 entries travels, the unused ones unusable.
void SetProtocols(PTZProCfgStruct& list) {
  static const char* const kProtocols[] = {"PELCO-D", "PELCO-P", "NEUTRAL"};
  list.Valid = 1;
  // Must agree with the length of kProtocols and with the i < 3 test below; a new protocol needs
  // all three changed.
  list.PtzCount = 3;
  for (int i = 0; i < 512; ++i) {
    PTZProStruct& entry = list.PTZPro[i];
    entry.Valid = 1;
    if (i < 3) {
      entry.Useable = 1;
      // System numbers start at 1, so PELCO-D is 1, PELCO-P 2 and NEUTRAL 3; the unused entries
      // keep 0.
      entry.System = i + 1;
      CopyText(entry.PTZName, kProtocols[i]);
    }
  }
}

// Stores the protocol list twice: as the whole of block 113, then as part 0x1 with one copy of the
// list for each channel.
int SeedPtzProtocols(CDeviceConfigStore& store) {
  auto pList = std::make_unique<PTZProCfgStruct>();
  SetProtocols(*pList);
  if (ApplyBlock(store, 113, "PTZProCfg", *pList) != 0) return 1;
  auto pChannels = std::make_unique<PTZProChCfgStruct>();
  pChannels->Valid = 1;
  for (PTZProCfgStruct& list : pChannels->PTZProtocolCh) list = *pList;
  // Uses ApplyRecord, not ApplyBlock, because ApplyBlock would first replace block 113 with an
  // empty root and lose the list just stored.
  return ApplyRecord(store, 114, 0x1, pChannels.get(), sizeof(*pChannels));
}

// Block 115: the whole block first, then parts 3, 4 and 5 through set command 116. The order
// cannot be turned round, since ApplyBlock starts from an empty tree.
int SeedDecoder(CDeviceConfigStore& store) {
  auto pRecord = std::make_unique<DecoderCfgStruct>();
  DecoderCfgStruct& record = *pRecord;
  record.Valid = 1;
  for (int k = 0; k < kChannels; ++k) {
    DecoderChannelStruct& decoder = record.Decoder[k];
    decoder.Valid = 1;
    // Has to be one of the names that SetProtocols offers as usable.
    CopyText(decoder.PTZName, "PELCO-D");
    // The seventh value follows the channel, so that each decoder gets a different one: 1 for the
    // first channel, 16 for the last.
    decoder.Serial = {1, 9600, 8, 1, 0, 0, k + 1, 0};
  }
  record.PTZActionCfg.Valid = 1;
  for (PTZActionStruct& action : record.PTZActionCfg.PTZAction) action.Valid = 1;
  record.PtzElc.Valid = 1;
  for (PtzElcChannelStruct& channel : record.PtzElc.PtzElcCh) {
    channel.Valid = 1;
    channel.PtzElcSony.Valid = 1;
  }
  for (PtzElcTemperatureStruct& temperature : record.PtzElc.PtzElcTemperature) {
    temperature.Valid = 1;
    for (PtzTemperatureDeviceStruct& device : temperature.TemperatureDevice) device.Valid = 1;
  }
  record.PtzReplenish_1.Valid = 1;
  for (PtzReplenishContentStruct& content : record.PtzReplenish_1.Content1) content.Valid = 1;
  if (ApplyBlock(store, 115, "DecoderCfg", record) != 0) return 1;

  // The parts the whole block does not hold.
  PtzShieldStruct shield{};
  shield.Valid = 1;
  for (PtzShieldContentStruct& content : shield.Content1) content.Valid = 1;
  PtzRegionStruct region{};
  region.Valid = 1;
  PTZCoodinateStruct position{};
  position.Valid = 1;
  position.multiplecoord = 1.0f;
  if (ApplyRecord(store, 116, 3, &shield, sizeof(shield)) != 0) return 1;
  if (ApplyRecord(store, 116, 4, &region, sizeof(region)) != 0) return 1;
  return ApplyRecord(store, 116, 5, &position, sizeof(position));
}

// Block 117: 16 alarm inputs and 8 outputs, the same numbers that SeedDeviceInformation reports,
// so change them together. Names run from "ALARMIN01" to "ALARMIN16" and from "ALARMOUT01" to
// "ALARMOUT08".
int SeedAlarm(CDeviceConfigStore& store) {
  auto pRecord = std::make_unique<AlarmCfgStruct>();
  AlarmCfgStruct& record = *pRecord;
  record.Valid = 1;
  SetWorkMode(record.WorkMode, 0);
  record.AlarmCapturePic = {1, 1, 1};
  for (int k = 0; k < 16; ++k) {
    AlarmInChannelStruct& input = record.AlarmIn[k];
    input.Valid = 1;
    SetQuietLinkage(input.HandleException);
    SetSchedule(input.AlarmInChannelTime, 1, 0);
    SetName(record.AlarmInAlias[k], Numbered("ALARMIN%02d", k + 1));
    SetName(record.AlarmInAlias_1[k], Numbered("ALARMIN%02d", k + 1));
  }
  for (int k = 0; k < 8; ++k) {
    AlarmOutChannelStruct& output = record.AlarmOut[k];
    output.Valid = 1;
    output.AlarmOutDelay = 10;
    SetSchedule(output.AlarmOutChannelTime, 1, 0);
    // The system exceptions share the loop of the outputs, so their array needs at least 8 entries
    // too.
    SystemExceptionStruct& exception = record.SystemException[k];
    exception.Valid = 1;
    SetQuietLinkage(exception.HandleException);
    SetName(record.AlarmOutAlias[k], Numbered("ALARMOUT%02d", k + 1));
    SetName(record.AlarmOutAlias_1[k], Numbered("ALARMOUT%02d", k + 1));
  }
  return ApplyBlock(store, 117, "AlarmCfg", record);
}

// No user is logged in at the start: the list holds 16 entries without a connection.
int AddEmptyOnlineList(CDeviceConfigStore& store) {
  std::string strTree;
  if (store.GetBlock(121, strTree) != 0) return 1;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strTree, TIXML_ENCODING_UTF8);
  TiXmlElement* pRoot = document.RootElement();
  if (document.Error() || pRoot == nullptr) return 1;
  // Elements are allocated with new because LinkEndChild takes ownership of what it is given. They
  // are created only after the last early return, so nothing is left behind on failure.
  auto* pOnline = new TiXmlElement("UserOnlineCfg");
  auto* pArray = new TiXmlElement("UserOnlineArrary");
  for (int i = 0; i < 16; ++i) {
    auto* pEntry = new TiXmlElement(Numbered("UserOnlineArrary_%d", i).c_str());
    for (const char* pszName : {"Remote", "Connect", "UserID", "ProtocolID"}) {
      pEntry->SetAttribute(pszName, "0");
    }
    pEntry->SetAttribute("UserName", "");
    pEntry->SetAttribute("IPAddress", "0");
    pEntry->SetAttribute("Bitrate", "0");
    auto* pTime = new TiXmlElement("LoginTime");
    for (const char* pszName : {"Year", "Month", "Day", "Hour", "Minute", "Second"}) {
      pTime->SetAttribute(pszName, "0");
    }
    pEntry->LinkEndChild(pTime);
    pArray->LinkEndChild(pEntry);
  }
  pOnline->LinkEndChild(pArray);
  // Beside the users, where the block's element order has it.
  TiXmlElement* pUsers = pRoot->FirstChildElement("UserArray");
  if (pUsers != nullptr) {
    // InsertAfterChild stores a copy of the element and its children, so the original still
    // belongs to this function and is deleted next. In the other branch LinkEndChild takes the
    // element itself, and deleting it there would free it twice.
    pRoot->InsertAfterChild(pUsers, *pOnline);
    delete pOnline;
  } else {
    pRoot->LinkEndChild(pOnline);
  }
  TiXmlPrinter printer;
  pRoot->Accept(&printer);
  return store.SetBlock(121, printer.CStr());
}

// Block 121: 16 accounts, of which only the first is enabled and named, with the name and password
// from the defaults. Texts too long for their fields are cut by CopyText.
int SeedUsers(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults) {
  auto pRecord = std::make_unique<UserCfgStruct>();
  UserCfgStruct& record = *pRecord;
  record.Valid = 1;
  SetWorkMode(record.WorkMode, 0);
  for (int k = 0; k < 16; ++k) {
    UserStruct& user = record.User[k];
    user.Valid = 1;
    user.UserEnable.Valid = 1;
    user.UserInfo.Valid = 1;
    user.UserRight.Valid = 1;
  }
  // The administrator holds every right; the other accounts are unused.
  UserStruct& admin = record.User[0];
  CopyText(admin.UserName, defaults.strAdminName);
  CopyText(admin.UserInfo.Password, defaults.strAdminPassword);
  admin.UserEnable.Enable = 1;
  for (int i = 0; i < 32; ++i) {
    admin.UserRight.LocalRight[i] = 1;
    admin.UserRight.RemoteRight[i] = 1;
    // A channel right is a mask of channels (bit c = channel c): every channel.
    admin.UserRight.ChannelRight[i] = -1;
  }
  for (WhiteIPStruct& address : record.WhiteIP) address.Valid = 1;
  record.WhiteIPEnable = {1, 0};
  if (ApplyBlock(store, 121, "UserCfg", record) != 0) return 1;
  // Has to follow ApplyBlock: it reads the tree that was just stored and adds the online list to
  // it, and a later whole-block set from an empty tree would drop the list again.
  return AddEmptyOnlineList(store);
}

// Block 123: what the device says about itself. The board type comes straight from the defaults,
// the same value by which SeedDefaultDeviceBlocks decides whether to add the camera's image
// settings.
int SeedDeviceInformation(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults) {
  DeviceInfoStruct record{};
  record.Valid = 1;
  record.BoardType = defaults.dwBoardType;
  CopyText(record.TypeName, "KX-DVR16");
  record.SerialNum = 1;
  CopyText(record.HardwareVersion, "HW1.0");
  CopyText(record.SoftwareVersion, "V1.0.0");
  CopyText(record.DspVersion, "DSP1.0");
  // The count is narrowed to one byte, so dwVideoInputs should stay at 255 or below; 300 would be
  // reported as 44. The audio inputs follow the same number.
  record.VideoInChannels = static_cast<uint8_t>(defaults.dwVideoInputs);
  record.AudioInChannels = static_cast<uint8_t>(defaults.dwVideoInputs);
  record.AlarmInChannels = 16;
  record.AlarmOutChannels = 8;
  record.VGAChannels = 1;
  record.SpotOutChannles = 0;
  record.VoiceInChannels = 1;
  return ApplyBlock(store, 123, "DeviceInfo", record);
}

// Block 125. The device name is written in both alias forms, so that a client reading either one
// sees the same name.
int SeedDeviceSettings(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults) {
  DeviceCfgStruct record{};
  record.Valid = 1;
  record.DVRID = {1, 0};
  record.GUI = {1, 0, 0, 0, 0};
  record.TimeZone = {1, 0};
  record.DST = {1, 0, {2024, 3, 31, 2, 0, 0}, {2024, 10, 27, 3, 0, 0}, 60};
  SetName(record.DvrAlias, defaults.strDeviceName);
  record.Standard = {1, 0, 0};
  SetName(record.DvrAlias_1, defaults.strDeviceName);
  return ApplyBlock(store, 125, "DeviceCfg", record);
}

// Block 127, in two passes: the record with its single disk is encoded first, then the stored tree
// is completed with empty elements for the other disk slots.
int SeedStorage(CDeviceConfigStore& store) {
  StorageCfgStruct record{};
  record.Valid = 1;
  SetWorkMode(record.WorkMode, 0);
  // One virtual disk of one partition, bound to every channel. The slots without a disk are not
  // filled: their records are not valid, and the tree gets them below as entries without fields.
  DiskStruct& disk = record.Disk[0];
  disk.Valid = 1;
  disk.DiskMark.Valid = 1;
  disk.DiskType.Valid = 1;
  for (DiskPartitionStruct& partition : disk.PartitionInfo) partition.Valid = 1;
  disk.Enable = 1;
  disk.DiskMark.VerifyMark = 1;
  CopyText(disk.SerialNum, "VDISK0001");
  CopyText(disk.TypeName, "VIRTUAL");
  disk.Capacity = 1000000;
  disk.PartitionCount = 1;
  disk.PartitionInfo[0] = {1, "/dev/vda1", 1000000, 1000000, 0, 0};
  for (DiskGroupStruct& group : record.DiskGroup) group.Valid = 1;
  DiskGroupStruct& group = record.DiskGroup[0];
  group.Enable = 1;
  // One bit for each channel: 0xFFFF covers the 16 channels, bits 0 to 15.
  group.BindChannelMask = 0xFFFF;
  group.PartitionCount = 1;
  // The group names its partition by path, so this text must equal the one given to
  // disk.PartitionInfo[0] above.
  CopyText(group.PartitionList[0], "/dev/vda1");
  record.DiskTypeCfg.Valid = 1;
  for (DiskTypeStruct& type : record.DiskTypeCfg.DiskType) type.Valid = 1;
  if (ApplyBlock(store, 127, "StorageCfg", record) != 0) return 1;
  // The device answers every entry of the disk list, filled or not.
  std::string strXml;
  if (store.GetBlock(127, strXml) != 0) return 1;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8);
  // The root is tested before it is used; once pDisks is found, the root is known to exist, and
  // the printing below relies on that.
  TiXmlElement* pDisks = document.RootElement() != nullptr ? document.RootElement()->FirstChildElement("DiskArray") : nullptr;
  if (pDisks == nullptr) return 1;
  for (std::size_t i = 0; i < std::size(record.Disk); ++i) {
    const std::string strName = "DiskArray_" + std::to_string(i);
    // Adds only the names that are absent, so the filled DiskArray_0 stays as encoded. The
    // document owns the new element once it is linked.
    if (pDisks->FirstChildElement(strName.c_str()) == nullptr) pDisks->LinkEndChild(new TiXmlElement(strName.c_str()));
  }
  TiXmlPrinter printer;
  document.RootElement()->Accept(&printer);
  return store.SetBlock(127, printer.CStr());
}

// Block 129: all channels and VGA outputs are present, and their readings keep the initial values
// of the record.
int SeedDeviceState(CDeviceConfigStore& store) {
  DeviceStateStruct record{};
  record.Valid = 1;
  for (ChannelStateStruct& channel : record.ChannelState) channel.Valid = 1;
  record.VGABitrateCfg.Valid = 1;
  for (VGABitrateStruct& output : record.VGABitrateCfg.VGABitrate) output.Valid = 1;
  return ApplyBlock(store, 129, "DeviceState", record);
}

// Block 131. The mask 0x7F in the record has its seven low bits set, one for each day of the week.
int SeedMaintenance(CDeviceConfigStore& store) {
  MaintenanceStruct record{};
  record.Valid = 1;
  // Off; when switched on, every day at three in the morning.
  record.MaintenanceCommon = {1, 0, 0, 0x7F, {0, 0, 0, 3, 0, 0}};
  return ApplyBlock(store, 131, "Maintenance", record);
}

int SeedFunctionSwitches(CDeviceConfigStore& store) {
  DeviceCustomStruct record{};
  record.Valid = 1;
  // Pointers are listed so that one loop can set all the named switches; a switch left out of this
  // list would stay not valid and at 0.
  for (WorkModeStruct* pSwitch :
       {&record.User, &record.Alarm, &record.Pic, &record.Email, &record.Record, &record.CMS,
        &record.AMS, &record.NTP, &record.Storage, &record.Maintenacce, &record.PTZ,
        &record.Wizard}) {
    SetWorkMode(*pSwitch, 1);
  }
  record.VdResMode = {1, 0, 0xFFFF};
  return ApplyBlock(store, 133, "DeviceCustom", record);
}

// A camera's image-processing settings (part 5 of 115 in the camera's form, beside the PTZ
// position): every channel present, denoise 1 at 2D level 3, defog level 64, no steps asked.
int SeedCameraImage(CDeviceConfigStore& store) {
  auto pRecord = std::make_unique<CmdPacket::CameraElcImageRecord>();
  pRecord->Valid = 1;
  for (CmdPacket::CameraElcImageChannelRecord& channel : pRecord->Channel) {
    channel.Valid = 1;
    channel.DenoiseMode = 1;
    channel.Denoise2DLevel = 3;
    channel.DefogLevel = 64;
    channel.GainStep = channel.BrightnessStep = channel.ExposureCompensation = -1;
  }
  // Sends part 5 of block 115 again in another layout, straight through ApplyRecord, so that the
  // rest of the decoder block stays.
  return ApplyRecord(store, 116, 5, pRecord.get(), sizeof(*pRecord));
}

// Word 1 of the device information of the cameras (112 to 122).
bool IsCameraBoard(uint32_t dwBoardType) { return dwBoardType >= 112 && dwBoardType <= 122; }

}  // namespace

// Runs every step even after one has failed, since the results are gathered with |= and not tested
// in between; a return of 1 therefore means that at least one block is wanting while the others
// may be stored.
int SeedDefaultDeviceBlocks(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults) {
  int iFailed = 0;
  iFailed |= SeedPicture(store);
  iFailed |= SeedCompression(store);
  iFailed |= SeedRecordSchedule(store);
  iFailed |= SeedPtzProtocols(store);
  iFailed |= SeedDecoder(store);
  // Must come after SeedDecoder, whose whole-block set empties block 115 and would remove the
  // image settings.
  if (IsCameraBoard(defaults.dwBoardType)) iFailed |= SeedCameraImage(store);
  iFailed |= SeedAlarm(store);
  iFailed |= ApplyBlock(store, 119, "VedioCfg", VedioCfgStruct{1, 0, 128});
  iFailed |= SeedUsers(store, defaults);
  iFailed |= SeedDeviceInformation(store, defaults);
  iFailed |= SeedDeviceSettings(store, defaults);
  iFailed |= SeedStorage(store);
  iFailed |= SeedDeviceState(store);
  iFailed |= SeedMaintenance(store);
  iFailed |= SeedFunctionSwitches(store);
  return iFailed != 0 ? 1 : 0;
}

// Seeds a store completely, using a cache that lasts as long as the process. An empty store gets
// either the blocks of an earlier store with equal defaults and version, or those of a new one
// built aside. Returns 0 on success and 1 on failure.
int SeedDefaultSettings(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults) {
  auto fnSeed = [&defaults](CDeviceConfigStore& cInto) {
    const int iDevice = SeedDefaultDeviceBlocks(cInto, defaults);
    // Runs whatever the device blocks returned, so that one failure does not keep the other blocks
    // out.
    const int iOthers = SeedDefaultBlocks135To406(cInto);
    return iDevice != 0 || iOthers != 0 ? 1 : 0;
  };
  // A store that already holds blocks is seeded in place, without the cache. Here a failure leaves
  // the blocks written up to then.
  if (!store.IsEmpty()) return fnSeed(store);
  using Seeded = std::pair<tagDeviceBlockDefaults, std::unique_ptr<CDeviceConfigStore>>;
  static std::mutex s_lock;
  static std::vector<Seeded> s_vecSeeded;
  // Held through the search and the seeding: a second caller with the same defaults waits and then
  // finds the finished store instead of building its own.
  std::lock_guard<std::mutex> guard(s_lock);
  for (const Seeded& seeded : s_vecSeeded) {
    // The version is part of the key because the cached store was created and seeded with it.
    if (seeded.first == defaults && seeded.second->Version() == store.Version()) {
      store.CopyBlocksFrom(*seeded.second);
      return 0;
    }
  }
  auto pSeeded = std::make_unique<CDeviceConfigStore>(store.Version());
  // Built in a store of its own and copied only when complete, so on failure the caller's store
  // stays empty, nothing is cached and the next call tries again.
  if (fnSeed(*pSeeded) != 0) return 1;
  store.CopyBlocksFrom(*pSeeded);
  // Comes after the copy, because the move leaves pSeeded null.
  s_vecSeeded.emplace_back(defaults, std::move(pSeeded));
  return 0;
}

}  // namespace DeviceSim
