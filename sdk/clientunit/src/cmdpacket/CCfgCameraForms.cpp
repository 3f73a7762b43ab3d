#include "CCfgCameraForms.h"

#include <cstring>

#include "CCfgIdTable.h"
#include "ClientConfigTypes.h"
#include "MirrowConfig.h"

namespace CmdPacket {

namespace {

constexpr uint32_t kChannels = 16;

// Device settings: everything up to the video standards is shared; the camera keeps its profile
// words in front of the wide device name, which the library has at 916.
constexpr tagCfgFormRange kDeviceRanges[] = {
    {0, 0, offsetof(DeviceCfgStruct, DvrAlias_1)},
    {924, offsetof(DeviceCfgStruct, DvrAlias_1), sizeof(AliasName1Struct)},
};

// Picture, the second envelope's whole block: the per-channel tables at the camera's places. An
// OSD record of the camera is 36 bytes; its first 24 (flag, OSD bits, time and name corners) are
// the library's.
constexpr tagCfgFormRange kPictureRanges[] = {
    {0, 0, 4},
    {12, offsetof(PicCfgStruct, OSDCfg), sizeof(OSDCfgStruct), kChannels, 36, sizeof(OSDCfgStruct)},
    {588, offsetof(PicCfgStruct, ChName), sizeof(AliasNameStruct) * kChannels},
    {74124, offsetof(PicCfgStruct, Chroma), sizeof(ChromaStruct) * kChannels},
    {86476, offsetof(PicCfgStruct, VILost), sizeof(VILostStruct) * kChannels},
    {121420, offsetof(PicCfgStruct, Motion), sizeof(MotionStruct) * kChannels},
    {172940, offsetof(PicCfgStruct, Mosaic), sizeof(MosaicStruct) * kChannels},
    {176140, offsetof(PicCfgStruct, ChName_1), sizeof(AliasName1Struct) * kChannels},
};

// Compression: a camera channel entry is 184 bytes from 12 and its stream records 44 bytes (two
// I-frame words behind the library's nine); the HD network stream is the library's network
// stream table.
constexpr uint32_t kCompressEntry = 12;
constexpr uint32_t kCameraChannel = 184;
constexpr tagCfgFormRange kCompressRanges[] = {
    {0, 0, kCompressEntry},
    {kCompressEntry, offsetof(CompressCfgStruct, CompressChannel),
     offsetof(CompressChannelStruct, RecordPara), kChannels, kCameraChannel,
     sizeof(CompressChannelStruct)},
    {kCompressEntry + 52, kCompressEntry + offsetof(CompressChannelStruct, RecordPara[0]),
     sizeof(CompressInfoStruct), kChannels, kCameraChannel, sizeof(CompressChannelStruct)},
    {kCompressEntry + 96, kCompressEntry + offsetof(CompressChannelStruct, RecordPara[1]),
     sizeof(CompressInfoStruct), kChannels, kCameraChannel, sizeof(CompressChannelStruct)},
    {kCompressEntry + 140, kCompressEntry + offsetof(CompressChannelStruct, RecordPara[2]),
     sizeof(CompressInfoStruct), kChannels, kCameraChannel, sizeof(CompressChannelStruct)},
    {2956, offsetof(CompressCfgStruct, VGANetCfg), 4},
    {2960, offsetof(CompressCfgStruct, VGANetCfg.VGANet), sizeof(CompressInfoStruct), kChannels, 44,
     sizeof(CompressInfoStruct)},
};

// Decoder: the serial channels and the idle actions lie where the library has them.
constexpr tagCfgFormRange kDecoderRanges[] = {
    {0, 0, offsetof(DecoderCfgStruct, PtzElc)},
};

// Network services: the first 2,112 bytes of the library's record.
constexpr tagCfgFormRange kNetManagerRanges[] = {
    {0, 0, offsetof(NetManagerStruct, SHFerrow)},
};

// Image signal processing: the camera's common part has the electronic PTZ switch behind the
// library's four values, and each template's exposure part the lens level behind the lens type
// and the image-mode times at its end.
constexpr uint32_t kIspTemplates = 6;
constexpr uint32_t kLibraryExposal = offsetof(ISPTemplateStruct, ExposalCfg);
constexpr uint32_t kCameraExposal = offsetof(MirrowISPTemplateStruct, ExposalCfg);
constexpr tagCfgFormRange kIspRanges[] = {
    {0, 0, offsetof(NXP8850ISPCfgStruct, Template)},
    {offsetof(MirrowNXP8850ISPCfgStruct, Template), offsetof(NXP8850ISPCfgStruct, Template),
     kLibraryExposal + offsetof(ExposalCfgStruct, TargetLumiance), kIspTemplates, sizeof(MirrowISPTemplateStruct),
     sizeof(ISPTemplateStruct)},
    {offsetof(MirrowNXP8850ISPCfgStruct, Template) + kCameraExposal + offsetof(MirrowExposalCfgStruct, TargetLumiance),
     offsetof(NXP8850ISPCfgStruct, Template) + kLibraryExposal + offsetof(ExposalCfgStruct, TargetLumiance),
     sizeof(ExposalCfgStruct) - offsetof(ExposalCfgStruct, TargetLumiance), kIspTemplates,
     sizeof(MirrowISPTemplateStruct), sizeof(ISPTemplateStruct)},
    {offsetof(MirrowNXP8850ISPCfgStruct, Template) + offsetof(MirrowISPTemplateStruct, WhiteBalanceCfg),
     offsetof(NXP8850ISPCfgStruct, Template) + offsetof(ISPTemplateStruct, WhiteBalanceCfg),
     sizeof(ISPTemplateStruct) - offsetof(ISPTemplateStruct, WhiteBalanceCfg), kIspTemplates,
     sizeof(MirrowISPTemplateStruct), sizeof(ISPTemplateStruct)},
    {offsetof(MirrowNXP8850ISPCfgStruct, DeNoiseCfgEx), offsetof(NXP8850ISPCfgStruct, DeNoiseCfgEx),
     sizeof(NXP8850ISPCfgStruct) - offsetof(NXP8850ISPCfgStruct, DeNoiseCfgEx)},
};
static_assert(sizeof(MirrowISPTemplateStruct) - offsetof(MirrowISPTemplateStruct, WhiteBalanceCfg) ==
              sizeof(ISPTemplateStruct) - offsetof(ISPTemplateStruct, WhiteBalanceCfg));
static_assert(sizeof(MirrowNXP8850ISPCfgStruct) - offsetof(MirrowNXP8850ISPCfgStruct, DeNoiseCfgEx) ==
              sizeof(NXP8850ISPCfgStruct) - offsetof(NXP8850ISPCfgStruct, DeNoiseCfgEx));

// GB28181 information and image mode: the library's whole record, then the camera's 12 bytes.
constexpr tagCfgFormRange kGB28181Ranges[] = {{0, 0, sizeof(GB28181InfoCfgStruct)}};
constexpr tagCfgFormRange kImageModeRanges[] = {{0, 0, sizeof(ImageModeStruct)}};
constexpr uint32_t kCameraTailBytes = 12;

constexpr tagCfgCameraForm kForms[] = {
    // The device settings' codec also knows the camera's record, with its NTP settings.
    {125, kCfgWholeBlock, 1828, sizeof(DeviceCfgStruct), "DeviceCfgStruct", kDeviceRanges, true},
    // The picture codec also knows the camera's record, with the added-text places and user texts.
    {105, kCfgWholeBlock, 251980, sizeof(PicCfgStruct), "PicCfgV2Struct", kPictureRanges, true},
    // The compression codec also knows the camera's record, with the groups of pictures.
    {107, kCfgWholeBlock, 3664, sizeof(CompressCfgStruct), "CompressCfgStruct", kCompressRanges, true},
    {115, kCfgWholeBlock, 10132, sizeof(DecoderCfgStruct), "DecoderCfgStruct", kDecoderRanges},
    {103, kCfgWholeBlock, 2112, sizeof(NetManagerStruct), "NetManagerStruct", kNetManagerRanges},
    // The image signal codec also knows the camera's record, with its switch, lens levels and
    // image-mode times.
    {145, kCfgWholeBlock, sizeof(MirrowNXP8850ISPCfgStruct), sizeof(NXP8850ISPCfgStruct), "IspCfgStruct", kIspRanges,
     true},
    // The GB28181 and image mode codecs carry the camera's 12 bytes as the device sent them.
    {203, kCfgWholeBlock, sizeof(GB28181InfoCfgStruct) + kCameraTailBytes, sizeof(GB28181InfoCfgStruct),
     "GB28181InfoCfgStruct", kGB28181Ranges, true},
    {207, kCfgWholeBlock, sizeof(ImageModeStruct) + kCameraTailBytes, sizeof(ImageModeStruct), "ImageModeStruct",
     kImageModeRanges, true},
};
static_assert(sizeof(GB28181InfoCfgStruct) + kCameraTailBytes == 2608, "the camera's GB28181 record");
static_assert(sizeof(ImageModeStruct) + kCameraTailBytes == 976, "the camera's image mode record");

template <typename TCopy>
void EachRange(const tagCfgCameraForm& form, TCopy&& fnCopy) {
  for (const tagCfgFormRange& range : form.ranges) {
    for (uint32_t k = 0; k < range.dwCount; ++k) {
      fnCopy(range.dwCamera + k * range.dwCameraStride, range.dwLibrary + k * range.dwLibraryStride,
             range.dwBytes);
    }
  }
}

}  // namespace

std::span<const tagCfgCameraForm> CCfgCameraForms::All() { return kForms; }

const tagCfgCameraForm* CCfgCameraForms::Find(uint32_t dwMainCommand, uint32_t dwAssistCommand,
                                              uint32_t dwLength) {
  for (const tagCfgCameraForm& form : kForms) {
    const bool bId = dwMainCommand == form.dwGetCommand || dwMainCommand == form.dwGetCommand + 1;
    if (bId && dwAssistCommand == form.dwAssistCommand && dwLength == form.dwCameraSize) return &form;
  }
  return nullptr;
}

void CCfgCameraForms::ToCamera(const tagCfgCameraForm& form, const uint8_t* pLibrary,
                               uint8_t* pCamera) {
  std::memset(pCamera, 0, form.dwCameraSize);
  EachRange(form, [&](uint32_t dwCamera, uint32_t dwLibrary, uint32_t dwBytes) {
    std::memcpy(pCamera + dwCamera, pLibrary + dwLibrary, dwBytes);
  });
}

void CCfgCameraForms::ToLibrary(const tagCfgCameraForm& form, const uint8_t* pCamera,
                                uint8_t* pLibrary) {
  std::memset(pLibrary, 0, form.dwLibrarySize);
  EachRange(form, [&](uint32_t dwCamera, uint32_t dwLibrary, uint32_t dwBytes) {
    std::memcpy(pLibrary + dwLibrary, pCamera + dwCamera, dwBytes);
  });
}

}  // namespace CmdPacket
