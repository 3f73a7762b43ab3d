#pragma once

// What the second MPEG-4 decoder's tests share: a fixture that resets the forced build, a decoder
// of either build made through the creation path, raw frames, and the external reader (ffmpeg).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "KestoTestEnvironment.h"
#include "Mpeg4Alt.h"
#include "Mpeg4AltStreamWriter.h"
#include "Mpeg4V2Decoder.h"

namespace Mpeg4AltTest {

inline const char* BuildName(eMpeg4AltBuild build) {
  return build == MPEG4_ALT_SSE ? "SSE" : "plain";
}

inline constexpr eMpeg4AltBuild kBuilds[] = {MPEG4_ALT_PLAIN, MPEG4_ALT_SSE};

// Also returns the build choice to the processor before and after each test.
class CMpeg4AltFixture : public CodecTest::CCodecStateFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A frame's visible samples: luma width x height, then U and V of width/2 x height/2 each.
struct tagFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> y, u, v;
  bool operator==(const tagFrame&) const = default;
};

// One decoder made by Mpeg4AltCreate in the build asked for, released at the end.
class CDecoder {
 public:
  CDecoder(eMpeg4AltBuild build, int width, int height);
  ~CDecoder();
  CDecoder(const CDecoder&) = delete;
  CDecoder& operator=(const CDecoder&) = delete;

  void* Instance() const { return m_pInstance; }
  Mpeg4V2Core& Core() const { return *static_cast<Mpeg4V2Core*>(m_pInstance); }
  eMpeg4AltBuild Build() const { return m_build; }

  // Decodes bytes through the size-aware entry.
  uint32_t Decode(const std::vector<uint8_t>& picture, void* pOutput = nullptr,
                  uint32_t flags = 0);
  // Decodes with raw output and returns the frame.
  tagFrame DecodeRaw(const std::vector<uint8_t>& picture, uint32_t* pResult = nullptr);
  // The visible samples of a raw picture of this decoder.
  tagFrame FrameOfRaw(const std::vector<uint8_t>& raw) const;
  // The reference frame (the last decoded picture).
  tagFrame Reference() const;
  std::size_t RawBytes() const { return Mpeg4V2RawPictureBytes(Core()); }

 private:
  eMpeg4AltBuild m_build;
  void* m_pInstance = nullptr;
};

// A scratch folder for files given to ffmpeg, removed at the end.
class CScratchFolder {
 public:
  CScratchFolder();
  ~CScratchFolder();
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

bool HasFfmpeg();
// Runs ffmpeg with the arguments (after "ffmpeg -v error -y -nostdin"); true on exit status 0.
bool RunFfmpeg(const std::string& arguments);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// The SSE build's inverse transform as its arithmetic states it: the row pass on coefficients in
// units of 1/16 with eight times the constants, each sum modulo 2^32 (32,768 added), bits 16-31
// kept; the column pass with the constants themselves.
void SseIdctModel(int16_t* pBlock);

// Peak signal-to-noise ratio of two frames over all three planes (99 when equal).
double Psnr(const tagFrame& a, const tagFrame& b);

}  // namespace Mpeg4AltTest
