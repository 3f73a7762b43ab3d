// libFuzzer target: pictures into both builds of the second MPEG-4 decoder through the size-aware
// entry. The first byte chooses the picture size, the second the output: raw, one of the six
// formats top-down or bottom-up, with or without the post filter, or none. The rest is a sequence
// of pictures, each as long as its header states, decoded in turn by a plain and an SSE decoder
// (each picture in a buffer of exactly its stated length, so any read past it is seen), with an
// Emit of every raw picture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Mpeg4Alt.h"
#include "Mpeg4V2Decoder.h"
#include "Mpeg4V2Shared.h"

namespace {

struct tagSize {
  int32_t width;
  int32_t height;
};

// Small sizes keep runs fast (a run creates two decoders); 8 x 8 and 40 x 24 round up, 16 x 16
// has chroma planes 8 samples wide.
constexpr tagSize kSizes[] = {{16, 16}, {48, 32}, {8, 8}, {40, 24}, {176, 144}, {64, 16},
                              {16, 64}, {32, 32}};
constexpr uint32_t kFormats[] = {kMpeg4V2Yuy2,   kMpeg4V2Bgrx32, kMpeg4V2Bgr24,
                                 kMpeg4V2Rgb565, kMpeg4V2Rgb555, kMpeg4V2I420};

struct tagRun {
  void* pInstance = nullptr;
  std::vector<uint8_t> output;
  std::vector<uint8_t> raw;
  std::vector<uint8_t> emitted;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const tagSize picture = kSizes[pData[0] % std::size(kSizes)];
  const uint8_t choice = pData[1];
  const int formatIndex = choice % 8;  // 0 raw, 1..6 a format, 7 no output
  const bool bBottomUp = (choice & 0x08) != 0;
  const uint32_t flags = (choice & 0x10) != 0 ? kMpeg4V2NoPostFilter : 0;

  tagRun runs[2];
  for (int build = 0; build < 2; ++build) {
    tagRun& run = runs[build];
    Mpeg4AltTesting::ForceBuild(build == 0 ? MPEG4_ALT_PLAIN : MPEG4_ALT_SSE);
    run.pInstance = Mpeg4AltCreate(picture.width, picture.height, nullptr);
    Mpeg4AltTesting::ClearForcedBuild();
    if (run.pInstance == nullptr) {
      return 0;
    }
    const Mpeg4V2Core& core = *static_cast<Mpeg4V2Core*>(run.pInstance);
    run.raw.resize(Mpeg4V2RawPictureBytes(core));
    if (formatIndex <= 6) {
      // Raw output is emitted again as planar output.
      uint32_t format = formatIndex == 0 ? kMpeg4V2I420 : kFormats[formatIndex - 1];
      auto rowBytes = static_cast<int32_t>((format & 7) * core.width);
      bool bUp = bBottomUp && format != kMpeg4V2I420;
      Mpeg4AltConfigure(run.pInstance, bUp ? -rowBytes : rowBytes, format);
      run.output.resize(static_cast<std::size_t>(rowBytes) * core.height * 3 / 2);
      run.emitted.resize(run.output.size());
    }
  }

  std::size_t offset = 2;
  while (offset + 4 <= size) {
    const std::size_t available = size - offset;
    std::size_t length = Mpeg4V2ReadHeader(pData + offset).length;
    // A header stating more than is left is refused by the entry; it is tried once as it is.
    std::vector<uint8_t> bytes(pData + offset, pData + offset + (length <= available ? length : available));
    if (bytes.size() < 4) {
      bytes.assign(pData + offset, pData + offset + 4);
    }
    for (tagRun& run : runs) {
      void* pOutput = formatIndex == 0 ? run.raw.data()
                                       : (formatIndex == 7 ? nullptr : run.output.data());
      uint32_t runFlags = formatIndex == 0 ? kMpeg4V2RawOutput : flags;
      Mpeg4AltDecode(run.pInstance, bytes.data(), bytes.size(), pOutput, runFlags);
      if (formatIndex == 0) {
        Mpeg4AltEmit(run.pInstance, run.raw.data(), run.emitted.data());
      }
    }
    if (length > available) {
      break;
    }
    offset += length < 4 ? 4 : length;
  }
  for (tagRun& run : runs) {
    Mpeg4AltRelease(run.pInstance);
  }
  return 0;
}
