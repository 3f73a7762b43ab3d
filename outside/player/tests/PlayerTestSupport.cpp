#include "PlayerTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <thread>

namespace PlayerTest {

namespace {

tagMedia Make(TestMedia::eVideo codec) {
  tagMedia media;
  media.frames = TestMedia::EncodeVideo(codec, kWidth, kHeight, kFrames, kGop);
  media.checksums = TestMedia::ReferenceChecksums(codec, media.frames);
  return media;
}

struct tagPortRecord {
  std::mutex mutex;
  bool bKeepPictures = false;
  std::vector<CDisplayRecorder::tagShown> shown;
  std::function<void()> action;
};
std::array<tagPortRecord, MP4PLAY_MAX_PORTS> g_records;

void OnDisplay(int32_t port, const uint8_t* pBuf, int32_t size, int32_t width, int32_t height,
               uint32_t stampMs, int32_t type, int32_t reserved) {
  EXPECT_EQ(MP4PLAY_PICTURE_I420, type);
  EXPECT_EQ(0, reserved);
  EXPECT_EQ(static_cast<int64_t>(width) * height * 3 / 2, size);
  tagPortRecord& record = g_records[static_cast<std::size_t>(port)];
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(record.mutex);
    CDisplayRecorder::tagShown shown{
        TestMedia::ChecksumI420(pBuf, static_cast<std::size_t>(size)), width, height, stampMs, {},
        std::chrono::steady_clock::now()};
    if (record.bKeepPictures) shown.picture.assign(pBuf, pBuf + size);
    record.shown.push_back(std::move(shown));
    action = std::move(record.action);
    record.action = nullptr;
  }
  if (action) action();
}

}  // namespace

const tagMedia& H264() {
  static const tagMedia s_media = Make(TestMedia::eVideo::H264);
  return s_media;
}

const tagMedia& Mpeg4() {
  static const tagMedia s_media = Make(TestMedia::eVideo::Mpeg4);
  return s_media;
}

const std::vector<std::vector<uint8_t>>& G711Audio() {
  static const auto s_audio =
      TestMedia::EncodeVoice("pcm_alaw", TestMedia::Tone(16000, 440.0, 8000, 6000), 320);
  return s_audio;
}

CRecordFile::CRecordFile(const std::string& name, bool withAudio) {
  TestMedia::tagStreamOptions options;
  m_bytes = TestMedia::BuildStream(H264().frames, options,
                                   withAudio ? G711Audio() : std::vector<std::vector<uint8_t>>{});
  m_path = TestMedia::WriteTempFile(name, m_bytes);
}

CRecordFile::~CRecordFile() { ::unlink(m_path.c_str()); }

void CDisplayRecorder::Install(int32_t port, bool keepPictures) {
  {
    tagPortRecord& record = g_records[static_cast<std::size_t>(port)];
    std::lock_guard<std::mutex> lock(record.mutex);
    record.shown.clear();
    record.bKeepPictures = keepPictures;
  }
  ASSERT_EQ(1, MP4Play_SetDisplayCallBack(port, &OnDisplay));
}

std::vector<CDisplayRecorder::tagShown> CDisplayRecorder::Shown(int32_t port) {
  tagPortRecord& record = g_records[static_cast<std::size_t>(port)];
  std::lock_guard<std::mutex> lock(record.mutex);
  return record.shown;
}

std::size_t CDisplayRecorder::Count(int32_t port) {
  tagPortRecord& record = g_records[static_cast<std::size_t>(port)];
  std::lock_guard<std::mutex> lock(record.mutex);
  return record.shown.size();
}

bool CDisplayRecorder::WaitForCount(int32_t port, std::size_t count,
                                    std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Count(port) >= count; }, timeout);
}

void CDisplayRecorder::RunInNextCallback(int32_t port, std::function<void()> action) {
  tagPortRecord& record = g_records[static_cast<std::size_t>(port)];
  std::lock_guard<std::mutex> lock(record.mutex);
  record.action = std::move(action);
}

double CCaptureSurface::tagPicture::MeanGreen() const {
  double sum = 0;
  for (int y = 0; y < iHeight; ++y) {
    for (int x = 0; x < iWidth; ++x) sum += Channel(x, y, 1);
  }
  return sum / (static_cast<double>(iWidth) * iHeight);
}

CCaptureSurface::CCaptureSurface() {
  const VideoSurfaceSink sink = {&CCaptureSurface::Present, &CCaptureSurface::Clear};
  m_hSurface = VideoSurface_Register(&sink, this);
}

CCaptureSurface::~CCaptureSurface() { VideoSurface_Unregister(m_hSurface); }

void CCaptureSurface::Present(void* pContext, const VideoSurfaceFrame* pFrame) {
  auto* pSelf = static_cast<CCaptureSurface*>(pContext);
  tagPicture picture;
  picture.iWidth = pFrame->nWidth;
  picture.iHeight = pFrame->nHeight;
  picture.pixels.resize(static_cast<std::size_t>(pFrame->nWidth) * pFrame->nHeight * 4);
  for (int y = 0; y < pFrame->nHeight; ++y) {
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * pFrame->nWidth * 4,
                pFrame->pPixels + static_cast<std::size_t>(y) * pFrame->nStride,
                static_cast<std::size_t>(pFrame->nWidth) * 4);
  }
  pFrame->pfnRelease(pFrame->pOpaque);
  std::lock_guard<std::mutex> lock(pSelf->m_mutex);
  pSelf->m_pictures.push_back(std::move(picture));
}

void CCaptureSurface::Clear(void*) {}

std::vector<CCaptureSurface::tagPicture> CCaptureSurface::Pictures() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pictures;
}

std::size_t CCaptureSurface::Count() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pictures.size();
}

bool CCaptureSurface::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Count() >= count; }, timeout);
}

bool Feed(int32_t port, const std::vector<uint8_t>& bytes, std::size_t chunk) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t size = std::min(chunk, bytes.size() - at);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (MP4Play_InputData(port, bytes.data() + at, static_cast<uint32_t>(size)) == 0) {
      if (MP4Play_GetLastError(port) != MP4PLAY_ERR_BUFFER_FULL) return false;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    at += size;
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string RunProgram(const std::vector<std::string>& arguments, int& exitCode) {
  exitCode = -1;
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string output;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fds[0], buffer, sizeof(buffer))) > 0)
    output.append(buffer, static_cast<std::size_t>(got));
  ::close(fds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    exitCode = WEXITSTATUS(status);
  return output;
}

}  // namespace PlayerTest
