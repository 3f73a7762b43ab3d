/*
 * Replaces the player behind IMP4Play, so a test can compare the exact order of calls with a list
 * of strings. Except for the two time queries, the overrides all go through one private method
 * that logs the call and looks up its answer by name. The time queries answer values the test sets
 * and leave no log entry, so polling them does not disturb a comparison. A lock guards the log and
 * the results.
 */
#pragma once

// A player library stand-in for tests of the local record file player and the dialogs over it.

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "IMP4Play.h"

namespace NvrDownloadTest {

// Records every call as "Name(arguments)" and answers the scripted results (default 1).
class CRecordingPlayer : public NvrDownload::IMP4Play {
 public:
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecCalls;
  }
  // Empties the log only; scripted results stay in force.
  void ClearCalls() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecCalls.clear();
  }
  // The result holds for every later call of that name, on any port, until it is set again. A name
  // that matches no call has no effect.
  void SetResult(const std::string& strName, int32_t nResult) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapResults[strName] = nResult;
  }
  // Read by a progress thread while a test sets them.
  std::atomic<uint32_t> m_dwFileTime{0};
  std::atomic<uint32_t> m_dwPlayedTime{0};

  int32_t OpenFile(int32_t nPort, const char* pszPath) override { return Call("OpenFile", nPort, pszPath); }
  int32_t Play(int32_t nPort, uintptr_t hWindow) override { return Call("Play", nPort, std::to_string(hWindow)); }
  int32_t Stop(int32_t nPort) override { return Call("Stop", nPort); }
  int32_t CloseFile(int32_t nPort) override { return Call("CloseFile", nPort); }
  int32_t Pause(int32_t nPort, int32_t nPause) override { return Call("Pause", nPort, std::to_string(nPause)); }
  int32_t Fast(int32_t nPort) override { return Call("Fast", nPort); }
  int32_t Slow(int32_t nPort) override { return Call("Slow", nPort); }
  int32_t OneByOne(int32_t nPort) override { return Call("OneByOne", nPort); }
  int32_t ChangeContrast(int32_t nPort, int32_t nLevel) override { return Call("ChangeContrast", nPort, std::to_string(nLevel)); }
  int32_t ChangeBright(int32_t nPort, int32_t nLevel) override { return Call("ChangeBright", nPort, std::to_string(nLevel)); }
  int32_t SetPlayPos(int32_t nPort, float fPosition) override {
    char acPosition[32];
    std::snprintf(acPosition, sizeof acPosition, "%.6f", fPosition);
    return Call("SetPlayPos", nPort, acPosition);
  }
  uint32_t GetFileTime(int32_t) override { return m_dwFileTime; }
  uint32_t GetPlayedTime(int32_t) override { return m_dwPlayedTime; }
  int32_t PlaySound(int32_t nPort) override { return Call("PlaySound", nPort); }
  int32_t StopSound() override { return Call("StopSound", -1); }
  int32_t RealeseDDraw() override { return Call("RealeseDDraw", -1); }
  // The callback is not kept, so this fake never delivers a frame; a test calls the callback
  // itself.
  int32_t SetDisplayCallBack(int32_t nPort, NvrDownload::DisplayCallBack) override { return Call("SetDisplayCallBack", nPort); }
  int32_t ConvertToBmpFile(const uint8_t* pbyBuffer, int32_t nSize, int32_t nWidth, int32_t nHeight, int32_t,
                           const char* pszPath) override {
    // The first picture byte takes the place of the port, or -1 for a null buffer.
    return Call("ConvertToBmpFile", pbyBuffer != nullptr ? pbyBuffer[0] : -1,
                std::to_string(nSize) + "," + std::to_string(nWidth) + "x" + std::to_string(nHeight) + "," + pszPath);
  }

 private:
  int32_t Call(const std::string& strName, int32_t nPort, const std::string& strMore = "") {
    std::lock_guard<std::mutex> guard(m_lock);
    // Play on port 31 with window 77 becomes "Play(31,77)". An empty extra text drops the comma
    // too, so OpenFile with an empty path reads "OpenFile(31)".
    m_vecCalls.push_back(strName + "(" + std::to_string(nPort) + (strMore.empty() ? "" : "," + strMore) + ")");
    const auto it = m_mapResults.find(strName);
    return it != m_mapResults.end() ? it->second : 1;
  }

  std::mutex m_lock;
  std::vector<std::string> m_vecCalls;
  std::map<std::string, int32_t> m_mapResults;
};

}  // namespace NvrDownloadTest
