#pragma once

// What the AVI writer's and the downloads' tests share: streams in the maker's format built from
// the virtual device's H.264 (libx264) with IMA ADPCM, G.726 or no audio, pieces of random size,
// an AVI file read chunk by chunk with its header fields and index, and the real readers (ffprobe,
// ffmpeg) run on a file.

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "ClientApiTypes.h"

namespace CiuTest {

// The output of a program run through the shell, and its exit code.
std::string RunProgram(const std::string& strCommand, int* pnExitCode = nullptr);

// What ffprobe finds in a file: "codec,width,height" of each stream, a line each; the video
// frames it counts by reading them; and ffmpeg's errors of a whole decode (empty, exit code 0 when
// it decodes).
std::string ProbeStreams(const std::string& strPath);
std::string ProbeVideoFrames(const std::string& strPath);
std::string DecodeErrors(const std::string& strPath, int* pnExitCode);

enum class eTestAudio { None, ImaAdpcm, G726 };

struct tagTestStream {
  std::vector<uint8_t> vecBytes;          // file header and frames
  std::vector<std::vector<uint8_t>> vecFrames;  // each frame, header included, in order
  std::vector<bool> vecIsVideo;
  std::vector<int16_t> vecPcm;            // the audio before it was coded
  uint32_t dwVideoFrames = 0;
  uint32_t dwAudioFrames = 0;
};

// nVideoFrames of 176 x 144 H.264 at 25 a second (codec 4, 22-byte headers), one audio frame of
// 40 ms (18-byte header) behind each, after a StreamFileHeader when bFileHeader.
tagTestStream MakeTestStream(int nVideoFrames, eTestAudio eAudio, bool bFileHeader = true);

// nVideoFrames of 176 x 144 H.265 at 25 a second made by ffmpeg's libx265 (codec 5, 22-byte
// headers, a key frame every 10 with its parameter sets), without audio, after a StreamFileHeader.
// Empty when ffmpeg cannot make it.
tagTestStream MakeH265TestStream(int nVideoFrames);

// One frame in the maker's format: the 18-byte header (or the 22-byte extended form for codecs 4
// and 5) and the payload.
std::vector<uint8_t> MakeFrameBytes(uint8_t byType, uint8_t byCodec,
                                    const std::vector<uint8_t>& vecPayload);

// The stream cut into pieces of 1 to nMaxPiece bytes.
std::vector<std::vector<uint8_t>> RandomPieces(const std::vector<uint8_t>& vecBytes,
                                               std::size_t nMaxPiece, uint32_t dwSeed);

struct tagAviChunk {
  std::string strFourcc;
  uint32_t dwOffset = 0;  // of the fourcc, from the file's start
  uint32_t dwLength = 0;  // unpadded
  std::vector<uint8_t> vecData;
};
struct tagAviIndexEntry {
  std::string strFourcc;
  uint32_t dwFlags = 0;
  uint32_t dwOffset = 0;
  uint32_t dwLength = 0;
};
struct tagAviFile {
  std::vector<uint8_t> vecBytes;
  std::vector<tagAviChunk> vecChunks;  // of the movi list, in order
  std::vector<tagAviIndexEntry> vecIndex;
  uint32_t Word(std::size_t nOffset) const;
  std::string Fourcc(std::size_t nOffset) const;
};

// Reads the file: false when it is not there or its chunks do not lie where they say.
bool ReadAvi(const std::string& strPath, tagAviFile& stFile);

// What a download's callback heard. The callback has no user value, so one caller serves the
// process: each status 0 is given the next name of its folder (file0.bin, file1.bin, ...) or a
// name in a folder that does not exist, and answered as set.
struct tagCallbackCall {
  int32_t nStatus;
  std::string strName;
  bool bHasTime;
  uint64_t qwBytes;
};

class CDownloadCaller {
 public:
  static CDownloadCaller& Instance();
  void Reset(std::string strFolder, int32_t nAnswer, bool bMissingFolder = false);
  std::vector<tagCallbackCall> Calls();
  std::string FileName(int n) const { return m_strFolder + "/file" + std::to_string(n) + ".bin"; }
  static int32_t OnDownload(int32_t hStream, int32_t nStatus, char* pszName,
                            const KestoSystemTime* pTime, uint32_t dwLow, uint32_t dwHigh);

 private:
  std::mutex m_lock;
  std::string m_strFolder;
  int32_t m_nAnswer = 1;
  bool m_bMissingFolder = false;
  int m_nFiles = 0;
  std::vector<tagCallbackCall> m_vecCalls;
};

// A folder under /tmp, removed with what it holds when the object goes.
class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  const std::string& Path() const { return m_strPath; }
  std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

 private:
  std::string m_strPath;
};

}  // namespace CiuTest
