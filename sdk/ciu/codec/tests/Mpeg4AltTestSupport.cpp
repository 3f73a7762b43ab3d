#include "Mpeg4AltTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Mpeg4AltTest {

void CMpeg4AltFixture::SetUp() {
  CCodecStateFixture::SetUp();
  Mpeg4AltTesting::ClearForcedBuild();
}

void CMpeg4AltFixture::TearDown() {
  Mpeg4AltTesting::ClearForcedBuild();
  CCodecStateFixture::TearDown();
}

CDecoder::CDecoder(eMpeg4AltBuild build, int width, int height) : m_build(build) {
  Mpeg4AltTesting::ForceBuild(build);
  m_pInstance = Mpeg4AltCreate(width, height, nullptr);
  Mpeg4AltTesting::ClearForcedBuild();
  if (m_pInstance == nullptr) {
    throw std::runtime_error("Mpeg4AltCreate gave no instance");
  }
}

CDecoder::~CDecoder() { Mpeg4AltRelease(m_pInstance); }

uint32_t CDecoder::Decode(const std::vector<uint8_t>& picture, void* pOutput, uint32_t flags) {
  return Mpeg4AltDecode(m_pInstance, picture.data(), picture.size(), pOutput, flags);
}

tagFrame CDecoder::FrameOfRaw(const std::vector<uint8_t>& raw) const {
  const Mpeg4V2Core& core = Core();
  tagFrame frame;
  frame.width = core.width;
  frame.height = core.height;
  for (int y = 0; y < core.height; ++y) {
    const uint8_t* pRow = raw.data() + static_cast<std::size_t>(y) * core.pitch;
    frame.y.insert(frame.y.end(), pRow, pRow + core.width);
  }
  const uint8_t* pChroma = raw.data() + static_cast<std::size_t>(core.height) * core.pitch;
  for (int y = 0; y < core.height / 2; ++y) {
    const uint8_t* pRow = pChroma + static_cast<std::size_t>(y) * core.pitch;
    frame.u.insert(frame.u.end(), pRow, pRow + core.width / 2);
    frame.v.insert(frame.v.end(), pRow + core.pitch / 2, pRow + core.pitch / 2 + core.width / 2);
  }
  return frame;
}

tagFrame CDecoder::DecodeRaw(const std::vector<uint8_t>& picture, uint32_t* pResult) {
  std::vector<uint8_t> raw(RawBytes(), 0xA5);
  uint32_t result = Decode(picture, raw.data(), kMpeg4V2RawOutput);
  if (pResult != nullptr) {
    *pResult = result;
  }
  return FrameOfRaw(raw);
}

tagFrame CDecoder::Reference() const {
  const Mpeg4V2Core& core = Core();
  std::vector<uint8_t> raw(RawBytes());
  for (int y = 0; y < core.height; ++y) {
    std::copy_n(core.refFrame.luma + static_cast<std::ptrdiff_t>(y) * core.pitch, core.pitch,
                raw.begin() + static_cast<std::ptrdiff_t>(y) * core.pitch);
  }
  for (int y = 0; y < core.height / 2; ++y) {
    std::copy_n(core.refFrame.chroma + static_cast<std::ptrdiff_t>(y) * core.pitch, core.pitch,
                raw.begin() + static_cast<std::ptrdiff_t>(core.height + y) * core.pitch);
  }
  return FrameOfRaw(raw);
}

CScratchFolder::CScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kesto-mpeg4alt-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  m_path = pattern;
}

CScratchFolder::~CScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

bool HasFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

bool RunFfmpeg(const std::string& arguments) {
  std::string command = "ffmpeg -v error -y -nostdin " + arguments;
  int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void SseIdctModel(int16_t* pBlock) {
  auto pass = [](const int16_t* pIn, int16_t* pOut, int32_t scale) {
    for (int r = 0; r < 8; ++r) {
      const int16_t* x = pIn + 8 * r;
      auto k = [scale](int32_t constant) { return static_cast<uint32_t>(constant * scale); };
      auto at = [x](int i) { return static_cast<uint32_t>(static_cast<int32_t>(x[i])); };
      uint32_t a0 = k(2048) * (at(0) + at(4)) + 32768u, a1 = k(2048) * (at(0) - at(4)) + 32768u;
      uint32_t b0 = k(2676) * at(2) + k(1108) * at(6), b1 = k(1108) * at(2) - k(2676) * at(6);
      uint32_t o0 = k(2841) * at(1) + k(2408) * at(3) + k(1609) * at(5) + k(565) * at(7);
      uint32_t o1 = k(2408) * at(1) - k(565) * at(3) - k(2841) * at(5) - k(1609) * at(7);
      uint32_t o2 = k(1609) * at(1) - k(2841) * at(3) + k(565) * at(5) + k(2408) * at(7);
      uint32_t o3 = k(565) * at(1) - k(1609) * at(3) + k(2408) * at(5) - k(2841) * at(7);
      const uint32_t y[8] = {a0 + b0 + o0, a1 + b1 + o1, a1 - b1 + o2, a0 - b0 + o3,
                             a0 - b0 - o3, a1 - b1 - o2, a1 + b1 - o1, a0 + b0 - o0};
      for (int i = 0; i < 8; ++i) pOut[8 * i + r] = static_cast<int16_t>(y[i] >> 16);
    }
  };
  int16_t temp[64];
  pass(pBlock, temp, 8);
  pass(temp, pBlock, 1);
}

double Psnr(const tagFrame& a, const tagFrame& b) {
  double squares = 0;
  std::size_t count = 0;
  for (auto planes : {std::pair{&a.y, &b.y}, std::pair{&a.u, &b.u}, std::pair{&a.v, &b.v}}) {
    if (planes.first->size() != planes.second->size()) {
      return 0;
    }
    for (std::size_t i = 0; i < planes.first->size(); ++i) {
      double d = static_cast<double>((*planes.first)[i]) - (*planes.second)[i];
      squares += d * d;
    }
    count += planes.first->size();
  }
  if (squares == 0) {
    return 99;
  }
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(count) / squares);
}

}  // namespace Mpeg4AltTest
