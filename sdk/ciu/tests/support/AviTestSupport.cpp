#include "AviTestSupport.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "CLiveMediaSource.h"
#include "G726Coder.h"
#include "HiVoice.h"
#include "MediaStreamFormat.h"

namespace CiuTest {

std::string RunProgram(const std::string& strCommand, int* pnExitCode) {
  std::string strOutput;
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) {
    if (pnExitCode != nullptr) *pnExitCode = -1;
    return strOutput;
  }
  char acBuffer[4096];
  std::size_t n;
  while ((n = std::fread(acBuffer, 1, sizeof acBuffer, pPipe)) > 0) strOutput.append(acBuffer, n);
  const int nStatus = pclose(pPipe);
  if (pnExitCode != nullptr) *pnExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  return strOutput;
}

std::string ProbeStreams(const std::string& strPath) {
  return RunProgram("/usr/bin/ffprobe -v error -show_entries stream=codec_name,width,height "
                    "-of csv=p=0 '" + strPath + "'");
}

std::string ProbeVideoFrames(const std::string& strPath) {
  return RunProgram("/usr/bin/ffprobe -v error -count_frames -select_streams v "
                    "-show_entries stream=nb_read_frames -of csv=p=0 '" + strPath + "'");
}

std::string DecodeErrors(const std::string& strPath, int* pnExitCode) {
  return RunProgram("/usr/bin/ffmpeg -v error -i '" + strPath + "' -f null - 2>&1", pnExitCode);
}

std::vector<uint8_t> MakeFrameBytes(uint8_t byType, uint8_t byCodec,
                                    const std::vector<uint8_t>& vecPayload) {
  MediaStreamFormat::StreamFrameHeader stHeader;
  stHeader.byFrameType = byType;
  stHeader.byCodec = byCodec;
  stHeader.dwLength = static_cast<uint32_t>(vecPayload.size());
  std::vector<uint8_t> vecFrame;
  if (byCodec == MediaStreamFormat::kCodecH264 || byCodec == MediaStreamFormat::kCodecH265) {
    vecFrame.resize(MediaStreamFormat::kFrameHeaderExSize);
    MediaStreamFormat::EncodeFrameHeaderEx(stHeader, static_cast<uint32_t>(vecPayload.size()),
                                           vecFrame.data());
  } else {
    vecFrame.resize(MediaStreamFormat::kFrameHeaderSize);
    MediaStreamFormat::EncodeFrameHeader(stHeader, vecFrame.data());
  }
  vecFrame.insert(vecFrame.end(), vecPayload.begin(), vecPayload.end());
  return vecFrame;
}

tagTestStream MakeTestStream(int nVideoFrames, eTestAudio eAudio, bool bFileHeader) {
  tagTestStream stStream;
  if (bFileHeader) {
    stStream.vecBytes.assign(MediaStreamFormat::kFileHeaderTemplate,
                             MediaStreamFormat::kFileHeaderTemplate + MediaStreamFormat::kFileHeaderSize);
  }
  DeviceSimMedia::MediaSourceSettings stSettings =
      DeviceSimMedia::MediaSourceSettings::MainStream(0);
  stSettings.wWidth = 176;
  stSettings.wHeight = 144;
  stSettings.dwBitRateBps = 100000;
  stSettings.eAudio = DeviceSimMedia::eAudioCodec::None;
  DeviceSimMedia::CLiveMediaSource cSource(stSettings, 1767225600000ull);
  KestoAudio::tagG726State stG726;
  KestoAudio::G726Reset(stG726);
  KestoAudio::CG726BitPacker cPacker;
  HiVoiceCoderState stIma;
  HI_VOICE_EncReset(&stIma, HI_VOICE_CODEC_IMA_ADPCM);
  std::size_t nSample = 0;
  DeviceSimMedia::MediaFrame stFrame;
  while (static_cast<int>(stStream.dwVideoFrames) < nVideoFrames && cSource.Next(stFrame)) {
    if (!stFrame.IsVideo()) continue;
    stStream.vecFrames.push_back(stFrame.Bytes());
    stStream.vecIsVideo.push_back(true);
    ++stStream.dwVideoFrames;
    if (eAudio == eTestAudio::None) continue;
    // 40 ms of a 440 Hz tone, and the sample behind it for the IMA ADPCM coder.
    int16_t anPcm[321];
    for (int n = 0; n < 321; ++n) {
      anPcm[n] = static_cast<int16_t>(std::lround(
          8000 * std::sin(2 * M_PI * 440 * static_cast<double>(nSample + n) / 8000.0)));
    }
    stStream.vecPcm.insert(stStream.vecPcm.end(), anPcm, anPcm + 320);
    nSample += 320;
    std::vector<uint8_t> vecPayload;
    uint8_t byCodec = 0;
    if (eAudio == eTestAudio::ImaAdpcm) {
      uint8_t abyFrame[4 + 164];
      HI_VOICE_EncodeFrame(&stIma, anPcm, abyFrame, 321);
      vecPayload.assign(abyFrame + 4, abyFrame + 4 + 164);
      byCodec = MediaStreamFormat::kCodecImaAdpcm;
    } else {
      vecPayload.resize(120);
      KestoAudio::G726EncodeBlock24(stG726, cPacker, anPcm, 320, vecPayload.data(), 120);
      byCodec = MediaStreamFormat::kCodecG726Audio;
    }
    stStream.vecFrames.push_back(MakeFrameBytes(MediaStreamFormat::kFrameAudio, byCodec, vecPayload));
    stStream.vecIsVideo.push_back(false);
    ++stStream.dwAudioFrames;
  }
  for (const auto& vecFrame : stStream.vecFrames)
    stStream.vecBytes.insert(stStream.vecBytes.end(), vecFrame.begin(), vecFrame.end());
  return stStream;
}

tagTestStream MakeH265TestStream(int nVideoFrames) {
  tagTestStream stStream;
  CTempFolder cFolder;
  const std::string strPath = cFolder.File("made.hevc");
  int nExit = -1;
  RunProgram("/usr/bin/ffmpeg -v error -f lavfi -i testsrc=size=176x144:rate=25 -frames:v " +
                 std::to_string(nVideoFrames) +
                 " -c:v libx265 -preset ultrafast -x265-params "
                 "log-level=error:keyint=10:min-keyint=10:bframes=0:open-gop=0:repeat-headers=1 "
                 "-f hevc '" + strPath + "' 2>&1",
             &nExit);
  std::ifstream file(strPath, std::ios::binary);
  const std::vector<uint8_t> vecBytes(std::istreambuf_iterator<char>(file), {});
  if (nExit != 0 || vecBytes.empty()) return stStream;
  // The NAL units behind their start codes; a picture is the units up to its one slice (libx265
  // makes one slice a picture at this size).
  std::vector<std::size_t> vecStarts;
  for (std::size_t n = 0; n + 3 <= vecBytes.size(); ++n)
    if (vecBytes[n] == 0 && vecBytes[n + 1] == 0 && vecBytes[n + 2] == 1) vecStarts.push_back(n);
  stStream.vecBytes.assign(MediaStreamFormat::kFileHeaderTemplate,
                           MediaStreamFormat::kFileHeaderTemplate + MediaStreamFormat::kFileHeaderSize);
  // Each unit goes behind a four-byte start code, as the devices send them.
  std::vector<uint8_t> vecPicture;
  bool bKey = false;
  for (std::size_t i = 0; i < vecStarts.size(); ++i) {
    const std::size_t nUnit = vecStarts[i] + 3;
    std::size_t nUnitEnd = i + 1 < vecStarts.size() ? vecStarts[i + 1] : vecBytes.size();
    while (nUnitEnd > nUnit && vecBytes[nUnitEnd - 1] == 0) --nUnitEnd;
    if (nUnitEnd <= nUnit) continue;
    const int nType = (vecBytes[nUnit] >> 1) & 0x3F;
    vecPicture.insert(vecPicture.end(), {0, 0, 0, 1});
    vecPicture.insert(vecPicture.end(), vecBytes.begin() + static_cast<long>(nUnit),
                      vecBytes.begin() + static_cast<long>(nUnitEnd));
    if (nType >= 16 && nType <= 21) bKey = true;
    if (nType >= 32) continue;  // not a slice: the picture goes on
    stStream.vecFrames.push_back(MakeFrameBytes(
        bKey ? MediaStreamFormat::kFrameKey : MediaStreamFormat::kFramePredicted,
        MediaStreamFormat::kCodecH265, vecPicture));
    stStream.vecIsVideo.push_back(true);
    ++stStream.dwVideoFrames;
    vecPicture.clear();
    bKey = false;
  }
  for (const auto& vecFrame : stStream.vecFrames)
    stStream.vecBytes.insert(stStream.vecBytes.end(), vecFrame.begin(), vecFrame.end());
  return stStream;
}

std::vector<std::vector<uint8_t>> RandomPieces(const std::vector<uint8_t>& vecBytes,
                                               std::size_t nMaxPiece, uint32_t dwSeed) {
  std::mt19937 random(dwSeed);
  std::vector<std::vector<uint8_t>> vecPieces;
  for (std::size_t nAt = 0; nAt < vecBytes.size();) {
    const std::size_t nPiece =
        std::min(vecBytes.size() - nAt, std::uniform_int_distribution<std::size_t>(1, nMaxPiece)(random));
    vecPieces.emplace_back(vecBytes.begin() + static_cast<long>(nAt),
                           vecBytes.begin() + static_cast<long>(nAt + nPiece));
    nAt += nPiece;
  }
  return vecPieces;
}

uint32_t tagAviFile::Word(std::size_t nOffset) const {
  if (nOffset + 4 > vecBytes.size()) return 0;
  return MediaStreamFormat::GetLE32(vecBytes.data() + nOffset);
}

std::string tagAviFile::Fourcc(std::size_t nOffset) const {
  if (nOffset + 4 > vecBytes.size()) return std::string();
  return std::string(reinterpret_cast<const char*>(vecBytes.data() + nOffset), 4);
}

bool ReadAvi(const std::string& strPath, tagAviFile& stFile) {
  std::ifstream file(strPath, std::ios::binary);
  if (!file) return false;
  stFile.vecBytes.assign(std::istreambuf_iterator<char>(file), {});
  stFile.vecChunks.clear();
  stFile.vecIndex.clear();
  if (stFile.vecBytes.size() < 2048 || stFile.Fourcc(2044) != "movi") return false;
  const std::size_t nMoviEnd = 2044 + stFile.Word(2040);
  std::size_t nAt = 2048;
  while (nAt + 8 <= nMoviEnd && nAt + 8 <= stFile.vecBytes.size()) {
    tagAviChunk stChunk;
    stChunk.strFourcc = stFile.Fourcc(nAt);
    stChunk.dwOffset = static_cast<uint32_t>(nAt);
    stChunk.dwLength = stFile.Word(nAt + 4);
    if (nAt + 8 + stChunk.dwLength > stFile.vecBytes.size()) return false;
    stChunk.vecData.assign(stFile.vecBytes.begin() + static_cast<long>(nAt + 8),
                           stFile.vecBytes.begin() + static_cast<long>(nAt + 8 + stChunk.dwLength));
    stFile.vecChunks.push_back(std::move(stChunk));
    nAt += 8 + stFile.vecChunks.back().dwLength + (stFile.vecChunks.back().dwLength & 1);
  }
  if (nAt != nMoviEnd) return false;
  if (stFile.Fourcc(nAt) == "idx1") {
    const uint32_t dwEntries = stFile.Word(nAt + 4) / 16;
    for (uint32_t i = 0; i < dwEntries; ++i) {
      const std::size_t nEntry = nAt + 8 + 16 * i;
      stFile.vecIndex.push_back({stFile.Fourcc(nEntry), stFile.Word(nEntry + 4),
                                 stFile.Word(nEntry + 8), stFile.Word(nEntry + 12)});
    }
  }
  return true;
}

CDownloadCaller& CDownloadCaller::Instance() {
  static CDownloadCaller s_cCaller;
  return s_cCaller;
}

void CDownloadCaller::Reset(std::string strFolder, int32_t nAnswer, bool bMissingFolder) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_strFolder = std::move(strFolder);
  m_nAnswer = nAnswer;
  m_bMissingFolder = bMissingFolder;
  m_nFiles = 0;
  m_vecCalls.clear();
}

std::vector<tagCallbackCall> CDownloadCaller::Calls() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecCalls;
}

int32_t CDownloadCaller::OnDownload(int32_t, int32_t nStatus, char* pszName,
                                    const KestoSystemTime* pTime, uint32_t dwLow, uint32_t dwHigh) {
  CDownloadCaller& cSelf = Instance();
  std::lock_guard<std::mutex> guard(cSelf.m_lock);
  if (nStatus == 0) {
    const std::string strName = cSelf.m_bMissingFolder ? cSelf.m_strFolder + "/missing/x.bin"
                                                       : cSelf.FileName(cSelf.m_nFiles++);
    std::snprintf(pszName, 256, "%s", strName.c_str());
  }
  cSelf.m_vecCalls.push_back({nStatus, pszName != nullptr ? std::string(pszName) : std::string(),
                              pTime != nullptr, (uint64_t{dwHigh} << 32) | dwLow});
  return nStatus == 0 ? cSelf.m_nAnswer : 0;
}

CTempFolder::CTempFolder() {
  char acTemplate[] = "/tmp/ciu-files-XXXXXX";
  if (mkdtemp(acTemplate) != nullptr) m_strPath = acTemplate;
}

CTempFolder::~CTempFolder() {
  if (m_strPath.empty()) return;
  if (DIR* pDir = opendir(m_strPath.c_str())) {
    while (dirent* pEntry = readdir(pDir)) {
      const std::string strName = pEntry->d_name;
      if (strName != "." && strName != "..") unlink((m_strPath + "/" + strName).c_str());
    }
    closedir(pDir);
  }
  rmdir(m_strPath.c_str());
}

}  // namespace CiuTest
