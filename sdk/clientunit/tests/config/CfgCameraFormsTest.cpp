// The camera edition's forms: the library's records laid out at the camera's offsets, and the
// parts only a camera has, between the client's translation and the virtual camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "CCfgCameraForms.h"
#include "CCfgInfoTranslation.h"
#include "CDeviceConfigStore.h"
#include "CfgBlockTestSupport.h"
#include "CfgTestSupport.h"
#include "ClientConfigTypes.h"
#include "DefaultBlocks135To406.h"
#include "DefaultCameraBlocks.h"
#include "DefaultDeviceBlocks.h"
#include "TCfgCameraFormCodec.h"

namespace {

using CfgTest::Bytes;
using CmdPacket::CCfgCameraForms;
using CmdPacket::tagCfgCameraForm;

constexpr uint32_t kWhole = 0xFFFFFFFF;

uint32_t Word(const Bytes& bytes, std::size_t offset) {
  uint32_t dwValue = 0;
  std::memcpy(&dwValue, bytes.data() + offset, 4);
  return dwValue;
}

// Where a library field lands in the camera's record (offsets the camera pages address).
struct GoldenOffset {
  uint32_t dwGetCommand;
  std::size_t libraryOffset;
  std::size_t cameraOffset;
  const char* pszField;
};

constexpr GoldenOffset kGolden[] = {
    {125, offsetof(DeviceCfgStruct, DVRID.DvrID), 8, "device number"},
    {125, offsetof(DeviceCfgStruct, GUI.TimeFormat), 28, "time format"},
    {125, offsetof(DeviceCfgStruct, DST.EnableDST), 44, "daylight on"},
    {125, offsetof(DeviceCfgStruct, Standard.VideoInStandard), 908, "video standard"},
    {125, offsetof(DeviceCfgStruct, DvrAlias_1.Name), 928, "wide device title"},
    {125, offsetof(DeviceCfgStruct, DvrAlias_1.FontInfo.FontSize), 1744, "title font height"},
    {105, offsetof(PicCfgStruct, OSDCfg[3].NameTopLeftX), 12 + 36 * 3 + 16, "name X of channel 3"},
    {105, offsetof(PicCfgStruct, ChName[1].Width), 588 + 804 + 32, "narrow title width"},
    {105, offsetof(PicCfgStruct, Chroma[2].ChromaSec[1].Hue), 74124 + 772 * 2 + 4 + 32 + 28, "hue"},
    {105, offsetof(PicCfgStruct, VILost[15].Enable), 86476 + 2184 * 15 + 4, "video loss on"},
    {105, offsetof(PicCfgStruct, Motion[4].Senstive), 121420 + 3220 * 4 + 8, "motion sensitivity"},
    {105, offsetof(PicCfgStruct, Mosaic[7].EnableMosaic), 172940 + 200 * 7 + 4, "cover on"},
    {105, offsetof(PicCfgStruct, ChName_1[5].Height), 176140 + 824 * 5 + 56, "wide title height"},
    {107, offsetof(CompressCfgStruct, CompressChannel[2].DelayRecordTime), 12 + 184 * 2 + 4, "delay"},
    {107, offsetof(CompressCfgStruct, CompressChannel[0].CompressCapability.ResolutionCap[0]), 12 + 20,
     "resolution capability"},
    {107, offsetof(CompressCfgStruct, CompressChannel[1].AuxCompressInfo.VideoBitrate), 12 + 184 + 28 + 12,
     "sub-stream bit-rate"},
    {107, offsetof(CompressCfgStruct, CompressChannel[3].RecordPara[1].VideoBitrateH), 12 + 184 * 3 + 96 + 8,
     "manual record bit-rate"},
    {107, offsetof(CompressCfgStruct, CompressChannel[15].RecordPara[2].BitrateType), 12 + 184 * 15 + 140 + 32,
     "event record bit-rate type"},
    {107, offsetof(CompressCfgStruct, VGANetCfg.Valid), 2956, "HD network valid"},
    {107, offsetof(CompressCfgStruct, VGANetCfg.VGANet[5].Resolution), 2960 + 44 * 5 + 20, "HD resolution"},
    {115, offsetof(DecoderCfgStruct, Decoder[2].Serial.nDecoderAddress), 4 + 104 * 2 + 76,
     "decoder address"},
    {115, offsetof(DecoderCfgStruct, PTZActionCfg.PTZAction[6].Cycle), 1672 + 20 * 6 + 8, "idle cycle"},
    {103, offsetof(NetManagerStruct, NetNMS.ManageHostPort), 268, "central server port"},
    {103, offsetof(NetManagerStruct, NetNTP.AutoRegIntervals), 812, "NTP interval"},
    {103, offsetof(NetManagerStruct, NetEML_1.SmtpPort), 1748, "SMTP port"},
    {103, offsetof(NetManagerStruct, NetEML_1.SenderPassword), 2016, "SMTP password"},
    {145, offsetof(NXP8850ISPCfgStruct, ISPCommon.InputFrequency), 20, "input frequency"},
    {145, offsetof(NXP8850ISPCfgStruct, Template[2].ExposalCfg.LensType), 32 + 368 * 2 + 184, "lens type"},
    {145, offsetof(NXP8850ISPCfgStruct, Template[2].ExposalCfg.TargetLumiance), 32 + 368 * 2 + 196,
     "target luminance"},
    {145, offsetof(NXP8850ISPCfgStruct, Template[5].WhiteBalanceCfg.RedGain[0]), 32 + 368 * 5 + 292 + 8, "red gain"},
    {145, offsetof(NXP8850ISPCfgStruct, Template[4].DeNosieCfg.CrStrength), 32 + 368 * 4 + 348 + 16, "Cr strength"},
    {145, offsetof(NXP8850ISPCfgStruct, GammaCfg.GammaTbl[764]), 3096 - 4, "end of the gamma table"},
};

const tagCfgCameraForm& FormOf(uint32_t dwGetCommand) {
  for (const tagCfgCameraForm& form : CCfgCameraForms::All())
    if (form.dwGetCommand == dwGetCommand) return form;
  ADD_FAILURE() << "no form " << dwGetCommand;
  return CCfgCameraForms::All().front();
}

TEST(CfgCameraFormsTest, LibraryFieldsLandAtTheCamerasOffsetsAndBack) {
  for (const GoldenOffset& golden : kGolden) {
    SCOPED_TRACE(golden.pszField);
    const tagCfgCameraForm& form = FormOf(golden.dwGetCommand);
    Bytes library(form.dwLibrarySize, 0);
    const uint32_t dwMarker = 0xA5000000u + static_cast<uint32_t>(golden.cameraOffset);
    std::memcpy(library.data() + golden.libraryOffset, &dwMarker, 4);
    Bytes camera(form.dwCameraSize, 0xEE);  // stale bytes: the form clears the record first
    CCfgCameraForms::ToCamera(form, library.data(), camera.data());
    EXPECT_EQ(dwMarker, Word(camera, golden.cameraOffset));
    // Nothing else of the camera's record holds a value.
    Bytes expected(form.dwCameraSize, 0);
    std::memcpy(expected.data() + golden.cameraOffset, &dwMarker, 4);
    EXPECT_EQ(expected, camera);
    Bytes back(form.dwLibrarySize, 0xEE);
    CCfgCameraForms::ToLibrary(form, camera.data(), back.data());
    EXPECT_EQ(library, back);
  }
}

// Fields the library's records have no place for (the camera's profile words and NTP settings of
// 125, the I-frame words of the stream records, the OSD text records, the image processor's
// electronic PTZ switch, lens levels and image-mode times) are left out by the ranges. (The codecs
// of 125, 107, 105 and 145 carry them in the camera's own record, 125's profile words as the
// camera's words beside its element: see the cases below.)
TEST(CfgCameraFormsTest, CameraOnlyFieldsAreNotCarried) {
  struct {
    uint32_t dwGetCommand;
    std::size_t cameraOffset;
  } const kCases[] = {{125, 916}, {125, 920}, {125, 1752}, {125, 1824}, {107, 12 + 52 + 36},
                      {107, 12 + 184 + 140 + 40}, {107, 12 + 28 + 16}, {105, 12 + 36 + 28}, {105, 189324},
                      {145, 28}, {145, 32 + 368 + 188}, {145, 32 + 368 * 3 + 220}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.cameraOffset);
    const tagCfgCameraForm& form = FormOf(row.dwGetCommand);
    Bytes camera(form.dwCameraSize, 0);
    camera[row.cameraOffset] = 0x5A;
    Bytes library(form.dwLibrarySize, 0);
    CCfgCameraForms::ToLibrary(form, camera.data(), library.data());
    EXPECT_EQ(Bytes(form.dwLibrarySize, 0), library);
  }
}

TEST(CfgCameraFormsTest, FormsAreFoundByIdAssistAndTheCamerasLengthOnly) {
  struct {
    uint32_t dwMain;
    uint32_t dwAssist;
    uint32_t dwLength;
    uint32_t dwExpectedGet;  // 0: the library's own form
  } const kCases[] = {
      {125, kWhole, 1828, 125}, {126, kWhole, 1828, 125},   {125, kWhole, 1740, 0},  {125, kWhole, 0, 0},
      {105, kWhole, 251980, 105}, {106, kWhole, 251980, 105}, {105, 0x80, 251980, 0}, {107, kWhole, 3664, 107},
      {108, kWhole, 3664, 107}, {107, 0x8, 3664, 0},         {115, kWhole, 10132, 115}, {103, kWhole, 2112, 103},
      {104, kWhole, 2112, 103}, {103, kWhole, 2412, 0},      {127, kWhole, 1828, 0},  {124, kWhole, 1828, 0},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(std::to_string(row.dwMain) + "/" + std::to_string(row.dwLength));
    const tagCfgCameraForm* pForm = CCfgCameraForms::Find(row.dwMain, row.dwAssist, row.dwLength);
    EXPECT_EQ(row.dwExpectedGet, pForm != nullptr ? pForm->dwGetCommand : 0u);
  }
}

// Every range lies inside both records, and no two ranges write the same camera bytes.
TEST(CfgCameraFormsTest, RangesStayInsideBothRecords) {
  for (const tagCfgCameraForm& form : CCfgCameraForms::All()) {
    SCOPED_TRACE(form.pszName);
    EXPECT_EQ(form.dwLibrarySize, CmdPacket::CCfgInfoTranslation::GetRecordSize(form.dwGetCommand, kWhole));
    std::vector<int> vecCover(form.dwCameraSize, 0);
    for (const auto& range : form.ranges) {
      for (uint32_t k = 0; k < range.dwCount; ++k) {
        const uint64_t qwCamera = range.dwCamera + uint64_t{k} * range.dwCameraStride;
        const uint64_t qwLibrary = range.dwLibrary + uint64_t{k} * range.dwLibraryStride;
        ASSERT_LE(qwCamera + range.dwBytes, form.dwCameraSize);
        ASSERT_LE(qwLibrary + range.dwBytes, form.dwLibrarySize);
        for (uint32_t b = 0; b < range.dwBytes; ++b) ++vecCover[qwCamera + b];
      }
    }
    EXPECT_EQ(0, std::count_if(vecCover.begin(), vecCover.end(), [](int n) { return n > 1; }));
  }
}

// The camera's own parts: the virtual camera holds each with every entry valid, a client's set of
// a changed field reaches it, and a get gives the field back at the camera's offset.
TEST(CfgCameraFormsTest, CameraPartsLoadAndSaveAgainstTheVirtualCamera) {
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
  ASSERT_EQ(0, store.SetBlock(101, "<NetCfg><NetEth IPAddress=\"10.0.0.2\" /></NetCfg>"));
  ASSERT_EQ(0, DeviceSim::SeedDefaultCameraBlocks(store));
  struct {
    uint32_t dwGetCommand;
    uint32_t dwAssistCommand;
    std::size_t offset;  // in the camera's record
    uint32_t dwSeeded;
    uint32_t dwChanged;
    const char* pszField;
  } const kCases[] = {
      {101, 0x100000, 4, 1, 0, "P2P on"},
      {105, 0x200, 4 + 44 * 3 + 24, 0, 7, "sharpness of user mode 3"},
      {105, 0x200, 4 + 44 * 15, 1, 1, "valid word of user mode 15"},
      {107, 0x8, 4 + 208 * 2 + 4, 0, 4, "region quality of channel 2"},
      {107, 0x8, 4 + 208 * 2 + 8 + 4, 0, 1, "regions of channel 2 on"},
      {105, 0x2, 4 + 4, 0, 320, "second text X"},
      {105, 0x2, 30436 + 3916 * 7 + 256, 0, 1, "charset of wide text 7"},
      {113, 0x4, 4 * 4, DeviceSim::kSeededSensorWidth, 6000, "sensor width"},
      {113, 0x4, 4 * 7, DeviceSim::kSeededMaxFocal, 120000, "largest focal length"},
      {113, 0x4, 4 * 8, 0, 90, "compass offset"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.pszField);
    const std::string strRequest = CfgTest::kDeclaration + "<Command ID=\"14\">\n    <GetCfg Version=\"-1\" MainCmd=\"" +
                                   std::to_string(row.dwGetCommand) + "\" AssistCmd=\"" +
                                   std::to_string(static_cast<int32_t>(row.dwAssistCommand)) + "\" />\n</Command>\n";
    const uint32_t dwSize = CmdPacket::CCfgInfoTranslation::GetRecordSize(row.dwGetCommand, row.dwAssistCommand);
    ASSERT_GT(dwSize, row.offset);
    const auto fnGet = [&] {
      std::string strReply;
      EXPECT_EQ(0, store.HandleRequest(strRequest.data(), strRequest.size(), strReply));
      auto pReply = CfgTest::DecodeGetReply(strReply);
      EXPECT_NE(nullptr, pReply);
      if (pReply == nullptr) return Bytes{};
      EXPECT_EQ(0u, pReply->m_dwCmdReply);
      EXPECT_EQ(0, pReply->m_iTranslationResult);
      return CfgTest::RecordOf(*pReply, dwSize);
    };
    Bytes record = fnGet();
    ASSERT_EQ(dwSize, record.size());
    EXPECT_EQ(1u, Word(record, 0));
    EXPECT_EQ(row.dwSeeded, Word(record, row.offset));
    std::memcpy(record.data() + row.offset, &row.dwChanged, 4);
    ASSERT_EQ(0, DeviceSim::ApplyRecord(store, row.dwGetCommand + 1, row.dwAssistCommand, record.data(), dwSize));
    EXPECT_EQ(row.dwChanged, Word(fnGet(), row.offset));
  }
  // The library's own parts of those blocks are still there beside them.
  std::string strXml;
  ASSERT_EQ(0, store.GetBlock(105, strXml));
  EXPECT_NE(std::string::npos, strXml.find("<OsdUserAllCfg"));
  EXPECT_NE(std::string::npos, strXml.find("<ChName"));
}

// The whole block as a client reads it from the store, and the camera's record the codec left
// behind the library's.
std::unique_ptr<CmdPacket::CPacketGetCfgReply> GetWholeBlock(DeviceSim::CDeviceConfigStore& store,
                                                             uint32_t dwGetCommand) {
  const std::string strGet = CfgTest::kDeclaration + "<Command ID=\"14\">\n    <GetCfg Version=\"-1\" MainCmd=\"" +
                             std::to_string(dwGetCommand) + "\" AssistCmd=\"-1\" />\n</Command>\n";
  std::string strReply;
  EXPECT_EQ(0, store.HandleRequest(strGet.data(), strGet.size(), strReply));
  auto pReply = CfgTest::DecodeGetReply(strReply);
  EXPECT_NE(nullptr, pReply);
  if (pReply != nullptr) EXPECT_EQ(0, pReply->m_iTranslationResult);
  return pReply;
}

// The library's record laid out by the camera form's ranges; empty when no form has that size.
Bytes ByTheRanges(const Bytes& library, uint32_t dwGetCommand, uint32_t dwCameraSize) {
  const tagCfgCameraForm* pForm = CCfgCameraForms::Find(dwGetCommand, kWhole, dwCameraSize);
  if (pForm == nullptr || library.size() != pForm->dwLibrarySize) return {};
  Bytes camera(dwCameraSize, 0);
  CCfgCameraForms::ToCamera(*pForm, library.data(), camera.data());
  return camera;
}

// The virtual camera's store: the default blocks, a network block and the camera's own parts.
int SeedCamera(DeviceSim::CDeviceConfigStore& store) {
  if (DeviceSim::SeedDefaultDeviceBlocks(store) != 0) return 1;
  if (store.SetBlock(101, "<NetCfg><NetEth IPAddress=\"10.0.0.2\" /></NetCfg>") != 0) return 1;
  return DeviceSim::SeedDefaultCameraBlocks(store);
}

Bytes CameraRecordOf(const CmdPacket::CPacketGetCfgReply& reply, std::size_t size) {
  const auto* pConfig = reinterpret_cast<const uint8_t*>(reply.m_cfgInfo.m_acConfig) + CmdPacket::kCfgCameraRecordOffset;
  return Bytes(pConfig, pConfig + size);
}

// The device settings of a camera: a get leaves the camera's record, NTP settings included, behind
// the library's; a set of the camera's length sends them; a device without them gets nothing
// behind the library's record, and a set of the library's length leaves the stored ones alone.
TEST(CfgCameraFormsTest, DeviceSettingsCarryTheCamerasNtpSettings) {
  constexpr std::size_t kCameraSize = 1828;
  constexpr std::size_t kLibrarySize = 1740;
  constexpr std::size_t kNtpValid = 1748, kNtpOn = 1752, kNtpServer = 1756, kNtpInterval = 1824;
  constexpr std::size_t kWideTitle = 928;
  const auto fnGet = [](DeviceSim::CDeviceConfigStore& store) { return GetWholeBlock(store, 125); };
  const auto fnCamera = [&](const CmdPacket::CPacketGetCfgReply& reply) { return CameraRecordOf(reply, kCameraSize); };
  const auto fnText = [](const Bytes& bytes, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
  };

  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
  ASSERT_EQ(0, store.SetBlock(101, "<NetCfg><NetEth IPAddress=\"10.0.0.2\" /></NetCfg>"));
  {
    // Before the camera's seeds the block is the library's: nothing is left behind its record.
    auto pReply = fnGet(store);
    ASSERT_NE(nullptr, pReply);
    EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, kLibrarySize));
  }
  ASSERT_EQ(0, DeviceSim::SeedDefaultCameraBlocks(store));
  auto pReply = fnGet(store);
  ASSERT_NE(nullptr, pReply);
  Bytes camera = fnCamera(*pReply);
  EXPECT_EQ(1u, Word(camera, 0));
  EXPECT_EQ(1u, Word(camera, kNtpValid));
  EXPECT_EQ(0u, Word(camera, kNtpOn));
  EXPECT_EQ(DeviceSim::kSeededNtpServer, fnText(camera, kNtpServer));
  // The library's fields are at the camera's places too: the wide title behind the profile words.
  const Bytes library = CfgTest::RecordOf(*pReply, kLibrarySize);
  EXPECT_EQ(0, std::memcmp(camera.data(), library.data(), 916));
  EXPECT_EQ(0, std::memcmp(camera.data() + 924, library.data() + 916, kLibrarySize - 916));
  EXPECT_NE(0u, Word(camera, kWideTitle));

  // A camera's save of its record, the NTP settings changed.
  const uint32_t dwOn = 1, dwInterval = 2;
  std::memcpy(camera.data() + kNtpOn, &dwOn, 4);
  std::memset(camera.data() + kNtpServer, 0, 64);
  std::memcpy(camera.data() + kNtpServer, "ntp.example.net", 15);
  std::memcpy(camera.data() + kNtpInterval, &dwInterval, 4);
  ASSERT_EQ(0, DeviceSim::ApplyRecord(store, 126, kWhole, camera.data(), kCameraSize));
  pReply = fnGet(store);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(camera, fnCamera(*pReply));

  // The library's save of its own record changes its fields and keeps the camera's.
  Bytes libraryRecord = CfgTest::RecordOf(*pReply, kLibrarySize);
  const uint32_t dwStandard = 1;
  std::memcpy(libraryRecord.data() + 908, &dwStandard, 4);
  ASSERT_EQ(0, DeviceSim::ApplyRecord(store, 126, kWhole, libraryRecord.data(), kLibrarySize));
  pReply = fnGet(store);
  ASSERT_NE(nullptr, pReply);
  const Bytes after = fnCamera(*pReply);
  EXPECT_EQ(dwStandard, Word(after, 908));
  EXPECT_EQ(dwOn, Word(after, kNtpOn));
  EXPECT_EQ("ntp.example.net", fnText(after, kNtpServer));
  EXPECT_EQ(dwInterval, Word(after, kNtpInterval));
}

// The device settings' encoding profile of a camera (supported at 916, the profile at 920), which
// the protocol's element has no child for: the virtual camera's words come in the camera's record;
// a camera-sized save sends them only when their flag is 1, so a save that left them unchanged
// (flag 0) keeps the camera's; a library-sized save keeps them too.
TEST(CfgCameraFormsTest, DeviceSettingsCarryTheCamerasEncodingProfile) {
  constexpr std::size_t kCameraSize = 1828;
  constexpr std::size_t kLibrarySize = 1740;
  constexpr std::size_t kSupported = 916, kProfile = 920, kStandard = 908, kWideTitle = 928;
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, SeedCamera(store));
  auto pReply = GetWholeBlock(store, 125);
  ASSERT_NE(nullptr, pReply);
  Bytes camera = CameraRecordOf(*pReply, kCameraSize);
  EXPECT_EQ(1u, Word(camera, kSupported));
  EXPECT_EQ(static_cast<uint32_t>(DeviceSim::kSeededVideoProfile), Word(camera, kProfile));

  struct {
    const char* pszSave;
    bool bCameraSized;
    uint32_t dwFlag;     // at 916 in the record sent
    uint32_t dwProfile;  // at 920 in the record sent
    uint32_t dwStandard;
    uint32_t dwExpectedProfile;
  } const kSaves[] = {
      {"the camera's save of a changed profile", true, 1, 0, 2, 0},
      {"the camera's save with the profile flagged off", true, 0, 1, 1, 0},
      {"the library's save of its own record", false, 0, 0, 2, 0},
      {"the camera's save of the profile back", true, 1, 1, 1, 1},
  };
  for (const auto& save : kSaves) {
    SCOPED_TRACE(save.pszSave);
    Bytes record = save.bCameraSized ? camera : CfgTest::RecordOf(*pReply, kLibrarySize);
    std::memcpy(record.data() + kStandard, &save.dwStandard, 4);
    if (save.bCameraSized) {
      std::memcpy(record.data() + kSupported, &save.dwFlag, 4);
      std::memcpy(record.data() + kProfile, &save.dwProfile, 4);
    }
    ASSERT_EQ(0, DeviceSim::ApplyRecord(store, 126, kWhole, record.data(), static_cast<uint32_t>(record.size())));
    pReply = GetWholeBlock(store, 125);
    ASSERT_NE(nullptr, pReply);
    camera = CameraRecordOf(*pReply, kCameraSize);
    EXPECT_EQ(save.dwStandard, Word(camera, kStandard));
    EXPECT_EQ(1u, Word(camera, kSupported));
    EXPECT_EQ(save.dwExpectedProfile, Word(camera, kProfile));
  }

  // A device that reports the profile without NTP settings still gives the camera's record, its
  // library fields at the camera's places.
  DeviceSim::CDeviceConfigStore plain(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(plain));
  pReply = GetWholeBlock(plain, 125);
  ASSERT_NE(nullptr, pReply);
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, kLibrarySize));
  Bytes byRanges = ByTheRanges(CfgTest::RecordOf(*pReply, kLibrarySize), 125, kCameraSize);
  ASSERT_EQ(kCameraSize, byRanges.size());
  ASSERT_EQ(0u, Word(byRanges, 1748));  // no NTP settings
  const uint32_t adwProfile[] = {1, 1};
  std::memcpy(byRanges.data() + kSupported, adwProfile, sizeof adwProfile);
  ASSERT_EQ(0, DeviceSim::ApplyRecord(plain, 126, kWhole, byRanges.data(), kCameraSize));
  pReply = GetWholeBlock(plain, 125);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(byRanges, CameraRecordOf(*pReply, kCameraSize));
  EXPECT_NE(0u, Word(byRanges, kWideTitle));
}

// The profile words on the wire: the child "CameraTail" of the device settings' element, its two
// words in the record's order. A set writes it only for the camera's length with the flag 1; a get
// takes it even from a reply without NTP settings, and a reply without it leaves nothing behind the
// library's record.
TEST(CfgCameraFormsTest, DeviceSettingsProfileWordsTravelAsTheCamerasOwnChild) {
  constexpr uint32_t kCameraSize = 1828, kLibrarySize = 1740;
  constexpr std::size_t kSupported = 916, kProfile = 920;
  struct {
    uint32_t dwLength;
    uint32_t dwRecordValid;
    uint32_t dwFlag;
    uint32_t dwProfile;
    const char* pszChild;  // nullptr: no such child
  } const kSets[] = {
      {kCameraSize, 1, 1, 0, "<CameraTail CameraTail_0=\"1\" CameraTail_1=\"0\" />"},
      {kCameraSize, 1, 1, 1, "<CameraTail CameraTail_0=\"1\" CameraTail_1=\"1\" />"},
      {kCameraSize, 1, 0, 1, nullptr},
      {kCameraSize, 1, 2, 1, nullptr},
      {kCameraSize, 0, 1, 1, nullptr},
      {kLibrarySize, 1, 1, 1, nullptr},
  };
  for (const auto& row : kSets) {
    SCOPED_TRACE(std::to_string(row.dwLength) + " valid " + std::to_string(row.dwRecordValid) + " flag " +
                 std::to_string(row.dwFlag));
    Bytes record(row.dwLength, 0);
    std::memcpy(record.data(), &row.dwRecordValid, 4);
    std::memcpy(record.data() + kSupported, &row.dwFlag, 4);
    std::memcpy(record.data() + kProfile, &row.dwProfile, 4);
    const CfgTest::EncodedSet encoded = CfgTest::EncodeSet(126, kWhole, record, row.dwLength);
    ASSERT_EQ(0, encoded.iTranslationResult);
    ASSERT_NE(std::string::npos, encoded.strBody.find("<DeviceCfg"));
    if (row.pszChild == nullptr) {
      EXPECT_EQ(std::string::npos, encoded.strBody.find("CameraTail")) << encoded.strBody;
    } else {
      EXPECT_NE(std::string::npos, encoded.strBody.find(row.pszChild)) << encoded.strBody;
    }
  }

  struct {
    const char* pszElement;
    bool bCameraRecord;
    uint32_t dwSupported;
    uint32_t dwProfile;
  } const kReplies[] = {
      {"<CameraTail CameraTail_0=\"1\" CameraTail_1=\"1\" />", true, 1, 1},
      {"<CameraTail CameraTail_0=\"0\" CameraTail_1=\"0\" />", true, 0, 0},
      {"", false, 0, 0},
  };
  const std::string strStandard = "    <Standard VideoInStandard=\"1\" VideoOutStandard=\"1\" />\n";
  for (const auto& row : kReplies) {
    SCOPED_TRACE(row.pszElement);
    const std::string strElement = "<DeviceCfg>\n" + strStandard +
                                   (*row.pszElement != 0 ? "    " + std::string(row.pszElement) + "\n" : "") +
                                   "</DeviceCfg>\n";
    auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(125, kWhole, kCameraSize, strElement));
    ASSERT_NE(nullptr, pReply);
    ASSERT_EQ(0, pReply->m_iTranslationResult);
    if (!row.bCameraRecord) {
      EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, kLibrarySize));
      continue;
    }
    const Bytes camera = CameraRecordOf(*pReply, kCameraSize);
    EXPECT_EQ(1u, Word(camera, 0));
    EXPECT_EQ(1u, Word(camera, 904));  // the library's video standards beside them
    EXPECT_EQ(row.dwSupported, Word(camera, kSupported));
    EXPECT_EQ(row.dwProfile, Word(camera, kProfile));
    EXPECT_EQ(0u, Word(camera, 1748));  // no NTP settings came
  }
}

// The compression block of a camera: every stream's group of pictures comes in the camera's record
// and a camera-sized set sends it; a device without them gets nothing behind the library's record.
TEST(CfgCameraFormsTest, CompressionCarriesTheCamerasGroupsOfPictures) {
  constexpr std::size_t kCameraSize = 3664;
  constexpr std::size_t kLibrarySize = 3024;
  constexpr std::size_t kChannels = 12, kChannel = 184, kSubStreamGov = 28 + 20, kStreams = 52, kStream = 44,
                        kGov = 40, kHdNet = 2960;
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
  ASSERT_EQ(0, store.SetBlock(101, "<NetCfg><NetEth IPAddress=\"10.0.0.2\" /></NetCfg>"));
  {
    auto pReply = GetWholeBlock(store, 107);
    ASSERT_NE(nullptr, pReply);
    EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, kLibrarySize));
  }
  ASSERT_EQ(0, DeviceSim::SeedDefaultCameraBlocks(store));
  auto pReply = GetWholeBlock(store, 107);
  ASSERT_NE(nullptr, pReply);
  Bytes camera = CameraRecordOf(*pReply, kCameraSize);
  const uint32_t dwSeeded = DeviceSim::kSeededGovLength;
  struct {
    std::size_t offset;
    const char* pszStream;
  } const kGroups[] = {
      {kChannels + kSubStreamGov, "sub-stream of channel 0"},
      {kChannels + kStreams + kGov, "first record stream of channel 0"},
      {kChannels + kChannel * 15 + kStreams + kStream * 2 + kGov, "third record stream of channel 15"},
      {kHdNet + kStream * 3 + kGov, "HD network stream 3"},
  };
  for (const auto& group : kGroups) {
    SCOPED_TRACE(group.pszStream);
    EXPECT_EQ(dwSeeded, Word(camera, group.offset));
    EXPECT_EQ(1u, Word(camera, group.offset - 4));  // its valid word
  }
  // The library's values stand beside them: the normal record bit-rate of channel 0.
  EXPECT_EQ(4096u, Word(camera, kChannels + kStreams + 8));

  const uint32_t dwChanged = 80;
  std::memcpy(camera.data() + kChannels + kStreams + kGov, &dwChanged, 4);
  ASSERT_EQ(0, DeviceSim::ApplyRecord(store, 108, kWhole, camera.data(), kCameraSize));
  pReply = GetWholeBlock(store, 107);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(camera, CameraRecordOf(*pReply, kCameraSize));
}

// The image processor of a camera: a block without the camera's parts reaches a camera's caller
// by the ranges; a camera-sized set sends the switch, a lens level and image-mode times, and a get
// gives the camera's whole record back.
TEST(CfgCameraFormsTest, ImageProcessorCarriesTheCamerasParts) {
  constexpr std::size_t kCameraSize = 3096;
  constexpr std::size_t kLibrarySize = 2608;
  constexpr std::size_t kEptzValid = 24, kTemplates = 32, kTemplate = 368, kLensLevel = 188, kModeTimes = 220;
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
  ASSERT_EQ(0, DeviceSim::SeedDefaultBlocks135To406(store));
  auto pReply = GetWholeBlock(store, 145);
  ASSERT_NE(nullptr, pReply);
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, kLibrarySize));
  const Bytes library = CfgTest::RecordOf(*pReply, kLibrarySize);
  Bytes camera = ByTheRanges(library, 145, kCameraSize);
  ASSERT_EQ(kCameraSize, camera.size());
  ASSERT_EQ(1u, Word(camera, 0));

  const uint32_t dwOne = 1, dwLevel = 3, dwTimes = 1;
  std::memcpy(camera.data() + kEptzValid, &dwOne, 4);
  std::memcpy(camera.data() + kEptzValid + 4, &dwOne, 4);
  std::memcpy(camera.data() + kTemplates + kTemplate + kLensLevel, &dwOne, 4);
  std::memcpy(camera.data() + kTemplates + kTemplate + kLensLevel + 4, &dwLevel, 4);
  // The image-mode times of template 1: on, the first of them from 8:00 to 20:00 in mode 2.
  const uint32_t adwTimes[] = {1, dwTimes, 1, 8 * 3600, 20 * 3600, 2};
  std::memcpy(camera.data() + kTemplates + kTemplate + kModeTimes, adwTimes, sizeof adwTimes);
  ASSERT_EQ(0, DeviceSim::ApplyRecord(store, 146, kWhole, camera.data(), kCameraSize));
  pReply = GetWholeBlock(store, 145);
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(camera, CameraRecordOf(*pReply, kCameraSize));
  // The library's record beside it is the one the store had.
  EXPECT_EQ(library, CfgTest::RecordOf(*pReply, kLibrarySize));

  // The virtual camera's image processor has the switch, off, and a lens level in every template.
  DeviceSim::CDeviceConfigStore camera2(3);
  ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(camera2));
  ASSERT_EQ(0, DeviceSim::SeedDefaultBlocks135To406(camera2));
  ASSERT_EQ(0, camera2.SetBlock(101, "<NetCfg><NetEth IPAddress=\"10.0.0.2\" /></NetCfg>"));
  ASSERT_EQ(0, DeviceSim::SeedDefaultCameraBlocks(camera2));
  pReply = GetWholeBlock(camera2, 145);
  ASSERT_NE(nullptr, pReply);
  const Bytes seeded = CameraRecordOf(*pReply, kCameraSize);
  EXPECT_EQ(1u, Word(seeded, kEptzValid));
  EXPECT_EQ(0u, Word(seeded, kEptzValid + 4));
  for (std::size_t t = 0; t < 6; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(1u, Word(seeded, kTemplates + kTemplate * t + kLensLevel));
    EXPECT_EQ(static_cast<uint32_t>(DeviceSim::kSeededLensLevel), Word(seeded, kTemplates + kTemplate * t + kLensLevel + 4));
  }
  EXPECT_EQ(library, CfgTest::RecordOf(*pReply, kLibrarySize));
}

// The picture block of a camera: the channels' added-text places and the user texts come in the
// camera's record once the camera holds them; a block without them leaves nothing behind the
// library's record.
TEST(CfgCameraFormsTest, PictureCarriesTheCamerasTextsAndTheirPlaces) {
  constexpr std::size_t kCameraSize = 251980;
  constexpr std::size_t kLibrarySize = 138572;
  constexpr std::size_t kOsd = 12, kOsdSize = 36, kAddInfo = 24, kNarrowTexts = 13452, kNarrowText = 3792,
                        kWideTexts = 189324, kVideoLoss = 86476;
  DeviceSim::CDeviceConfigStore store(3);
  ASSERT_EQ(0, SeedCamera(store));
  auto pReply = GetWholeBlock(store, 105);
  ASSERT_NE(nullptr, pReply);
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, kLibrarySize));
  const Bytes library = CfgTest::RecordOf(*pReply, kLibrarySize);
  Bytes camera = ByTheRanges(library, 105, kCameraSize);
  ASSERT_EQ(kCameraSize, camera.size());

  // Channel 2's added text at (100, 200), narrow user text 3 "Gate 3", and wide text 0 valid.
  const uint32_t adwPlace[] = {1, 100, 200};
  std::memcpy(camera.data() + kOsd + kOsdSize * 2 + kAddInfo, adwPlace, sizeof adwPlace);
  const uint32_t dwOne = 1;
  std::memcpy(camera.data() + kNarrowTexts + kNarrowText * 3, &dwOne, 4);
  std::memcpy(camera.data() + kNarrowTexts + kNarrowText * 3 + 4, "Gate 3", 6);
  std::memcpy(camera.data() + kWideTexts, &dwOne, 4);
  ASSERT_EQ(0, DeviceSim::ApplyRecord(store, 106, kWhole, camera.data(), kCameraSize));

  pReply = GetWholeBlock(store, 105);
  ASSERT_NE(nullptr, pReply);
  const Bytes after = CameraRecordOf(*pReply, kCameraSize);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(adwPlace[k], Word(after, kOsd + kOsdSize * 2 + kAddInfo + 4 * k));
  EXPECT_EQ(1u, Word(after, kNarrowTexts + kNarrowText * 3));
  EXPECT_EQ("Gate 3", std::string(reinterpret_cast<const char*>(after.data() + kNarrowTexts + kNarrowText * 3 + 4)));
  EXPECT_EQ(1u, Word(after, kWideTexts));
  // The library's fields are at the camera's places as before: the channels' video loss.
  EXPECT_EQ(0, std::memcmp(camera.data() + kVideoLoss, after.data() + kVideoLoss, 2184 * 16));
  EXPECT_EQ(0, std::memcmp(camera.data() + kOsd, after.data() + kOsd, kOsdSize * 16));
}

}  // namespace

// GB28181 information and image mode of a camera: the camera's record is the library's with twelve
// bytes of its own behind. A device without them leaves nothing behind the library's record; the
// virtual camera's bytes come back as it holds them; a camera-sized set sends changed ones and the
// library's fields with them; a library-sized set leaves the stored bytes alone.
TEST(CfgCameraFormsTest, GB28181AndImageModeCarryTheCamerasTwelveBytes) {
  struct {
    uint32_t dwGetCommand;
    std::size_t libraryOffset;  // a library field the saves change
    std::size_t cameraSize;
    std::size_t librarySize;
  } const kCases[] = {{203, offsetof(GB28181InfoCfgStruct, sServerPassword), 2608, 2596},
                      {207, offsetof(ImageModeStruct, ImageModeInfo[1].Brightness), 976, 964}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.dwGetCommand);
    ASSERT_EQ(row.librarySize, FormOf(row.dwGetCommand).dwLibrarySize);
    DeviceSim::CDeviceConfigStore store(3);
    ASSERT_EQ(0, DeviceSim::SeedDefaultDeviceBlocks(store));
    ASSERT_EQ(0, DeviceSim::SeedDefaultBlocks135To406(store));
    ASSERT_EQ(0, store.SetBlock(101, "<NetCfg><NetEth IPAddress=\"10.0.0.2\" /></NetCfg>"));
    {
      auto pReply = GetWholeBlock(store, row.dwGetCommand);
      ASSERT_NE(nullptr, pReply);
      EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, row.librarySize));
    }
    ASSERT_EQ(0, DeviceSim::SeedDefaultCameraBlocks(store));
    auto pReply = GetWholeBlock(store, row.dwGetCommand);
    ASSERT_NE(nullptr, pReply);
    const Bytes library = CfgTest::RecordOf(*pReply, row.librarySize);
    Bytes camera = CameraRecordOf(*pReply, row.cameraSize);
    EXPECT_EQ(1u, Word(camera, 0));
    EXPECT_EQ(0, std::memcmp(camera.data(), library.data(), row.librarySize));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(DeviceSim::kSeededCameraTail[i], Word(camera, row.librarySize + 4 * i));

    // The camera's save: a library field and the last bytes changed.
    const uint32_t dwLibraryValue = 0x35, adwTail[3] = {0xFFFFFFFFu, 0, 0x01020304};
    std::memcpy(camera.data() + row.libraryOffset, &dwLibraryValue, 4);
    std::memcpy(camera.data() + row.librarySize, adwTail, sizeof adwTail);
    ASSERT_EQ(0, DeviceSim::ApplyRecord(store, row.dwGetCommand + 1, kWhole, camera.data(),
                                        static_cast<uint32_t>(row.cameraSize)));
    pReply = GetWholeBlock(store, row.dwGetCommand);
    ASSERT_NE(nullptr, pReply);
    EXPECT_EQ(camera, CameraRecordOf(*pReply, row.cameraSize));

    // The library's save of its own record changes its field and keeps the camera's bytes.
    Bytes libraryRecord = CfgTest::RecordOf(*pReply, row.librarySize);
    const uint32_t dwOther = 0x36;
    std::memcpy(libraryRecord.data() + row.libraryOffset, &dwOther, 4);
    ASSERT_EQ(0, DeviceSim::ApplyRecord(store, row.dwGetCommand + 1, kWhole, libraryRecord.data(),
                                        static_cast<uint32_t>(row.librarySize)));
    pReply = GetWholeBlock(store, row.dwGetCommand);
    ASSERT_NE(nullptr, pReply);
    const Bytes after = CameraRecordOf(*pReply, row.cameraSize);
    EXPECT_EQ(libraryRecord, Bytes(after.begin(), after.begin() + row.librarySize));
    EXPECT_EQ(0, std::memcmp(after.data() + row.librarySize, adwTail, sizeof adwTail));
  }
}
