#pragma once

// One local record file played in a window through the player library, with the controls of the
// file management dialog's playback: pause and resume, faster, slower, single frames, contrast
// and brightness in 17 levels (0..16, 8 the picture as recorded), position in percent, file and
// played time, sound. Every operation answers the player's success (non-zero) as true unless said.
// The dialog's thread, and its progress thread for the three time queries; no lock of its own.

#include <cstdint>
#include <string>

namespace NvrDownload {

class CLocalPlayback {
 public:
  static constexpr int32_t kMaxLevel = 16;
  static constexpr int32_t kNormalLevel = 8;

  explicit CLocalPlayback(int32_t nPort);

  // Opens the file and plays it in the window; a failed play closes the file again and frees the
  // player's drawing resources. The levels go back to 8 first.
  bool Open(const std::string& strPath, uintptr_t hWindow);
  // Stops, closes and frees the player's drawing resources; always true.
  bool Close();
  bool IsOpened() const { return m_bOpened; }
  bool Pause();
  bool Resume();
  bool Fast();
  bool Slow();
  bool OneByOne();
  bool Play(uintptr_t hWindow);
  // One level up or down; refused (false, the player not called) at 16 and at 0. The level keeps
  // the step whatever the player answers.
  bool ContrastUp();
  bool ContrastDown();
  bool BrightUp();
  bool BrightDown();
  int32_t GetContrast() const { return m_nContrast; }
  int32_t GetBrightness() const { return m_nBrightness; }
  // The played percent 0..100; 100 only at the end of the file, 0 for a file of no length.
  int32_t GetProgress();
  bool SetProgress(int32_t nPercent);
  uint32_t GetFileTime();
  uint32_t GetPlayedTime();
  bool EnableSound(bool bOn);
  bool IsSoundOn() const { return m_bSoundOn; }
  int32_t GetPort() const { return m_nPort; }
  const std::string& GetPath() const { return m_strPath; }

 private:
  bool StepLevel(int32_t& nLevel, int32_t nStep, bool bContrast);

  bool m_bOpened = false;
  const int32_t m_nPort;
  int32_t m_nContrast = kNormalLevel;
  int32_t m_nBrightness = kNormalLevel;
  std::string m_strPath;
  bool m_bSoundOn = false;
};

}  // namespace NvrDownload
