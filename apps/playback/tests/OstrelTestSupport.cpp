#include "OstrelTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "CLanguageRes.h"
#include "CRecordingGenerator.h"
#include "PlayClock.h"
#include "RecordFileWriter.h"

namespace OstrelTest {

void PinTimeZone() {
  // Central European time is one hour ahead of UTC, two from the last Sunday of March to the last
  // Sunday of October. The C library takes up the changed variable at tzset.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
}

int64_t At(int nHour, int nMinute, int nSecond, int nDay) {
  // Needs the pinned zone: 10:00:00 on 10 July is 08:00:00 UTC, so At(10, 0, 0) is 1720598400.
  return Ostrel::ClockTime(2024, 7, nDay, Ostrel::BarTime{nHour, nMinute, nSecond, 0});
}

void WriteLanguageTable(const std::string& strProgramFolder, const std::string& strRows,
                        const std::string& strSections) {
  // The folder follows the language in force at this call, so a test that changes the language
  // must do so first.
  const std::string strFolder = strProgramFolder + "/config/language/" + Orvane::CLanguageRes::GetLanguageId();
  std::filesystem::create_directories(strFolder);
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read on return. An earlier table is overwritten.
  std::ofstream(strFolder + "/Language.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ContentConfig><ModuleName name=\"Orvane\"><StringRS>"
      << strRows << "</StringRS>" << strSections << "</ModuleName></ContentConfig>\n";
}

std::string Row(const std::string& strId, const std::string& strText) {
  // The text goes in unescaped, so quotes, ampersands and angle brackets must come as XML
  // entities.
  return "<LanguageID id=\"" + strId + "\" memo=\"" + strText + "\" />";
}

std::vector<uint8_t> FileBytes(int64_t qwOffset, int nCount) {
  std::vector<uint8_t> vecBytes;
  // As 251 does not divide a power of two, blocks at such offsets start with different values:
  // offset 256 gives 5, offset 4096 gives 80. A block read from the wrong place therefore shows.
  for (int i = 0; i < nCount; ++i) vecBytes.push_back(static_cast<uint8_t>((qwOffset + i) % 251));
  return vecBytes;
}

CTestDay::CTestDay() {
  PinTimeZone();
  Orvane::RecordCleanupLimits limits;
  m_upkeep.InitRecordIndexFiles(limits);
}

std::string CTestDay::AddFile(int nChannel, int64_t qwStart, int64_t qwEnd, int nBytes, int nType) {
  // The counter is shared with AddRecording, so file names differ within a day: rec0.mp4, then
  // gen1.mp4.
  const std::string strPath = m_folder.Sub("rec" + std::to_string(m_nFiles++) + ".mp4");
  const std::vector<uint8_t> vecBytes = FileBytes(0, nBytes);
  PlatformTest::WriteFile(strPath, std::string(vecBytes.begin(), vecBytes.end()));
  Orvane::RecordFileItem stItem;
  stItem.m_qwStart = qwStart;
  stItem.m_qwEnd = qwEnd;
  // Channels ten apart share a MAC: 0 and 10 both get one ending in 50, and the channel text tells
  // them apart.
  stItem.m_strDeviceMAC = "00-11-22-33-44-5" + std::to_string(nChannel % 10);
  stItem.m_strDeviceId = "192.168.1.64";
  stItem.m_strChannel = std::to_string(nChannel);
  stItem.m_strRecordDiskName = m_folder.Path();
  stItem.m_strRecordName = strPath;
  stItem.m_nRecordType = nType;
  m_index.WriteRecordIndex({stItem});
  return strPath;
}

std::string CTestDay::AddRecording(int nChannel, int64_t qwStart, int nSeconds) {
  const auto settings = DeviceSimMedia::MediaSourceSettings::SubStream(static_cast<uint32_t>(nChannel));
  const uint64_t qwBeginMs = static_cast<uint64_t>(qwStart) * 1000;
  const auto vecSegments = DeviceSimMedia::CRecordingGenerator::Generate(
      settings, qwBeginMs, qwBeginMs + uint64_t(nSeconds) * 1000, 24ull * 3600 * 1000);
  if (vecSegments.empty()) return {};
  // Just the first segment is written and indexed. Segments end at multiples of 24 hours since
  // 1970, so a recording should not run across midnight UTC, which is 02:00 local time in July.
  const DeviceSimMedia::IRecordSegment& segment = *vecSegments.front();
  const std::string strPath = m_folder.Sub("gen" + std::to_string(m_nFiles++) + ".mp4");
  // A failed write returns an empty path before the index is touched, so no row names a file that
  // could not be written.
  if (!DeviceSimMedia::WriteRecordFile(segment, strPath)) return {};
  Orvane::RecordFileItem stItem;
  stItem.m_qwStart = static_cast<int64_t>(segment.StartMs() / 1000);
  stItem.m_qwEnd = static_cast<int64_t>(segment.EndMs() / 1000);
  stItem.m_strDeviceMAC = "00-11-22-33-44-55";
  stItem.m_strDeviceId = "127.0.0.1";
  stItem.m_strChannel = std::to_string(nChannel);
  stItem.m_strRecordDiskName = m_folder.Path();
  stItem.m_strRecordName = strPath;
  stItem.m_nRecordType = 1;
  m_index.WriteRecordIndex({stItem});
  return strPath;
}

void CRecordingPlayer::Note(const std::string& strCall) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecCalls.push_back(strCall);
}

std::vector<std::string> CRecordingPlayer::Calls() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecCalls;
}

std::vector<CRecordingPlayer::Input> CRecordingPlayer::Inputs() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecInputs;
}

void CRecordingPlayer::ClearCalls() {
  // Registered callbacks and the settings for refusals, frames and failures stay as they are.
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecCalls.clear();
  m_vecInputs.clear();
}

bool CRecordingPlayer::Called(const std::string& strCall) const {
  for (const std::string& strOne : Calls()) {
    // The whole line must match, arguments included: "Play 0" does not find "Play 0 1000".
    if (strOne == strCall) return true;
  }
  return false;
}

void CRecordingPlayer::AskForData(int nPort) {
  std::pair<MP4PlaySourceBufCallBack, uintptr_t> stCallBack{nullptr, 0};
  {
    // The callback is copied out and called after the lock is released, because it may feed data
    // through InputData, which takes the same non-recursive mutex. A port without a callback is
    // passed over.
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_mapCallBacks.find(nPort);
    if (it != m_mapCallBacks.end()) stCallBack = it->second;
  }
  if (stCallBack.first) stCallBack.first(nPort, 0, stCallBack.second, nullptr);
}

int32_t CRecordingPlayer::OpenFile(int32_t nPort, const char*) {
  Note("OpenFile " + std::to_string(nPort));
  return 1;
}
// Not noted, so a test cannot find this call in Calls().
uint32_t CRecordingPlayer::GetFileTotalFrames(int32_t) { return m_dwFrames; }
int32_t CRecordingPlayer::CloseFile(int32_t nPort) {
  Note("CloseFile " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::SetStreamOpenMode(int32_t nPort, int32_t nMode) {
  Note("SetStreamOpenMode " + std::to_string(nPort) + " " + std::to_string(nMode));
  return 1;
}
int32_t CRecordingPlayer::OpenStream(int32_t nPort, const uint8_t*, uint32_t dwSize,
                                     uint32_t dwBufferBytes) {
  Note("OpenStream " + std::to_string(nPort) + " " + std::to_string(dwSize) + " " +
       std::to_string(dwBufferBytes));
  return 1;
}
int32_t CRecordingPlayer::SetSourceBufCallBack(int32_t nPort, uint32_t dwThreshold,
                                               MP4PlaySourceBufCallBack pfnCallBack,
                                               uintptr_t nUser) {
  {
    // The inner block releases the lock before Note takes it again; without it the call would
    // deadlock.
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapCallBacks[nPort] = {pfnCallBack, nUser};
  }
  Note("SetSourceBufCallBack " + std::to_string(nPort) + " " + std::to_string(dwThreshold));
  return 1;
}
int32_t CRecordingPlayer::ResetSourceBufFlag(int32_t nPort) {
  Note("ResetSourceBufFlag " + std::to_string(nPort));
  // The callback runs before this call returns, so whatever it triggers is logged after the
  // ResetSourceBufFlag line.
  if (m_bAskOnReArm) AskForData(nPort);
  return 1;
}
int32_t CRecordingPlayer::ResetSourceBuffer(int32_t nPort) {
  Note("ResetSourceBuffer " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) {
  // fetch_sub gives the count before the decrement. After RefuseInputs(2) two calls see 2 and 1
  // and refuse; the third sees 0, takes the block, and the count is put back from -1 to 0.
  const bool bTaken = m_nRefuse.fetch_sub(1) <= 0;
  if (bTaken) m_nRefuse = 0;
  std::lock_guard<std::mutex> guard(m_lock);
  // Refused blocks are stored too, marked by bTaken, so a test can check that the same bytes are
  // offered again. The bytes are copied, as the caller's buffer need not outlive the call.
  m_vecInputs.push_back(Input{nPort, std::vector<uint8_t>(pbyData, pbyData + dwLength), bTaken});
  return bTaken ? 1 : 0;
}
int32_t CRecordingPlayer::Play(int32_t nPort, uintptr_t hSurface) {
  Note("Play " + std::to_string(nPort) + " " + std::to_string(hSurface));
  // The call is noted even when it is set to fail.
  return m_bFailPlay ? 0 : 1;
}
int32_t CRecordingPlayer::Pause(int32_t nPort, int32_t nPause) {
  Note("Pause " + std::to_string(nPort) + " " + std::to_string(nPause));
  return 1;
}
int32_t CRecordingPlayer::SetPlaySpeed(int32_t nPort, int32_t nSpeed) {
  Note("SetPlaySpeed " + std::to_string(nPort) + " " + std::to_string(nSpeed));
  return 1;
}
int32_t CRecordingPlayer::OneByOne(int32_t nPort) {
  Note("OneByOne " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::RefreshPlay(int32_t nPort) {
  Note("RefreshPlay " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::PlaySound(int32_t nPort) {
  Note("PlaySound " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::SetVolume(int32_t nPort, uint32_t dwVolume) {
  Note("SetVolume " + std::to_string(nPort) + " " + std::to_string(dwVolume));
  return 1;
}
int32_t CRecordingPlayer::StopSound() {
  Note("StopSound");
  return 1;
}
int32_t CRecordingPlayer::Stop(int32_t nPort) {
  Note("Stop " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::CloseStream(int32_t nPort) {
  // The port's callback stays registered, so AskForData can still raise a late request after the
  // stream is closed.
  Note("CloseStream " + std::to_string(nPort));
  return 1;
}
int32_t CRecordingPlayer::RealeseDDraw() {
  Note("RealeseDDraw");
  return 1;
}

}  // namespace OstrelTest

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// in the widget tests).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by name, hence the C linkage and default visibility, and
  // ignores leaks whose stack passes through the named library.
  return "leak:libfontconfig.so\n";
}
