/*
 * Plays one local file on a fixed port of the player, turning the player's non-zero results into
 * true. Open must succeed before the playing, level, position and sound calls have a file to act
 * on, and Close ends the playback. The contrast and brightness levels are kept on this side, since
 * the player interface has no call to read them back.
 */
#include "CLocalPlayback.h"

#include "IMP4Play.h"

namespace NvrDownload {

CLocalPlayback::CLocalPlayback(int32_t nPort) : m_nPort(nPort) {}

bool CLocalPlayback::Open(const std::string& strPath, uintptr_t hWindow) {
  m_strPath = strPath;
  m_nContrast = kNormalLevel;
  m_nBrightness = kNormalLevel;
  m_bOpened = false;
  if (Player().OpenFile(m_nPort, strPath.c_str()) == 0) return false;
  if (Player().Play(m_nPort, hWindow) == 0) {
    // The player may have set up drawing for the window before it failed: freed with the file.
    Player().CloseFile(m_nPort);
    Player().RealeseDDraw();
    return false;
  }
  m_bOpened = true;
  return true;
}

bool CLocalPlayback::Close() {
  // The port is stopped and closed first, because RealeseDDraw frees the drawing resources of
  // ports that no longer play.
  Player().Stop(m_nPort);
  Player().CloseFile(m_nPort);
  Player().RealeseDDraw();
  m_bOpened = false;
  return true;
}

bool CLocalPlayback::Pause() { return Player().Pause(m_nPort, 1) != 0; }
bool CLocalPlayback::Resume() { return Player().Pause(m_nPort, 0) != 0; }
bool CLocalPlayback::Fast() { return Player().Fast(m_nPort) != 0; }
bool CLocalPlayback::Slow() { return Player().Slow(m_nPort) != 0; }
bool CLocalPlayback::OneByOne() { return Player().OneByOne(m_nPort) != 0; }
bool CLocalPlayback::Play(uintptr_t hWindow) { return Player().Play(m_nPort, hWindow) != 0; }

// A step outside 0..kMaxLevel returns false without changing the level or calling the player: at 0
// a step of -1 is refused.
bool CLocalPlayback::StepLevel(int32_t& nLevel, int32_t nStep, bool bContrast) {
  const int32_t nNext = nLevel + nStep;
  if (nNext < 0 || nNext > kMaxLevel) return false;
  nLevel = nNext;
  return (bContrast ? Player().ChangeContrast(m_nPort, nLevel) : Player().ChangeBright(m_nPort, nLevel)) != 0;
}

bool CLocalPlayback::ContrastUp() { return StepLevel(m_nContrast, 1, true); }
bool CLocalPlayback::ContrastDown() { return StepLevel(m_nContrast, -1, true); }
bool CLocalPlayback::BrightUp() { return StepLevel(m_nBrightness, 1, false); }
bool CLocalPlayback::BrightDown() { return StepLevel(m_nBrightness, -1, false); }

int32_t CLocalPlayback::GetProgress() {
  const uint64_t qwFileTime = Player().GetFileTime(m_nPort);
  if (qwFileTime == 0) return 0;
  const uint64_t qwPlayed = Player().GetPlayedTime(m_nPort);
  // 45 of 60 seconds played gives 75; 61 of 60 gives 101 and is cut to 100.
  uint64_t qwPercent = qwPlayed * 100 / qwFileTime;
  if (qwPercent > 100) qwPercent = 100;
  // 100 means the end of the file.
  if (qwPlayed < qwFileTime && qwPercent == 100) qwPercent = 99;
  return static_cast<int32_t>(qwPercent);
}

bool CLocalPlayback::SetProgress(int32_t nPercent) {
  // The player takes a fraction: 25 percent becomes 0.25.
  return Player().SetPlayPos(m_nPort, static_cast<float>(nPercent / 100.0)) != 0;
}

uint32_t CLocalPlayback::GetFileTime() { return Player().GetFileTime(m_nPort); }
uint32_t CLocalPlayback::GetPlayedTime() { return Player().GetPlayedTime(m_nPort); }

bool CLocalPlayback::EnableSound(bool bOn) {
  // StopSound takes no port, and m_bSoundOn changes only when the player accepted the call.
  const bool bDone = (bOn ? Player().PlaySound(m_nPort) : Player().StopSound()) != 0;
  if (bDone) m_bSoundOn = bOn;
  return bDone;
}

}  // namespace NvrDownload
