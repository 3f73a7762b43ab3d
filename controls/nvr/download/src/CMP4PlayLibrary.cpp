// Player(): the player library itself, and the one a test puts in its place.

#include <atomic>

#include "IMP4Play.h"
#include "Kesto_MP4Play.h"

namespace NvrDownload {

namespace {

// Passes each call on with its arguments and result unchanged. It holds no state of its own, so
// one object serves all ports.
class CMP4PlayLibrary : public IMP4Play {
 public:
  int32_t OpenFile(int32_t nPort, const char* pszPath) override { return MP4Play_OpenFile(nPort, pszPath); }
  int32_t Play(int32_t nPort, uintptr_t hWindow) override { return MP4Play_Play(nPort, hWindow); }
  int32_t Stop(int32_t nPort) override { return MP4Play_Stop(nPort); }
  int32_t CloseFile(int32_t nPort) override { return MP4Play_CloseFile(nPort); }
  int32_t Pause(int32_t nPort, int32_t nPause) override { return MP4Play_Pause(nPort, nPause); }
  int32_t Fast(int32_t nPort) override { return MP4Play_Fast(nPort); }
  int32_t Slow(int32_t nPort) override { return MP4Play_Slow(nPort); }
  int32_t OneByOne(int32_t nPort) override { return MP4Play_OneByOne(nPort); }
  int32_t ChangeContrast(int32_t nPort, int32_t nLevel) override { return MP4Play_ChangeContrast(nPort, nLevel); }
  int32_t ChangeBright(int32_t nPort, int32_t nLevel) override { return MP4Play_ChangeBright(nPort, nLevel); }
  int32_t SetPlayPos(int32_t nPort, float fPosition) override { return MP4Play_SetPlayPos(nPort, fPosition); }
  uint32_t GetFileTime(int32_t nPort) override { return MP4Play_GetFileTime(nPort); }
  uint32_t GetPlayedTime(int32_t nPort) override { return MP4Play_GetPlayedTime(nPort); }
  int32_t PlaySound(int32_t nPort) override { return MP4Play_PlaySound(nPort); }
  int32_t StopSound() override { return MP4Play_StopSound(); }
  int32_t SetDisplayCallBack(int32_t nPort, DisplayCallBack pfnCallBack) override {
    return MP4Play_SetDisplayCallBack(nPort, pfnCallBack);
  }
  int32_t RealeseDDraw() override { return MP4Play_RealeseDDraw(); }
  int32_t ConvertToBmpFile(const uint8_t* pbyBuffer, int32_t nSize, int32_t nWidth, int32_t nHeight, int32_t nType,
                           const char* pszPath) override {
    return MP4Play_ConvertToBmpFile(pbyBuffer, nSize, nWidth, nHeight, nType, pszPath);
  }
};

// Null stands for the library. Being atomic, the pointer can be exchanged while another thread,
// such as one that runs a display callback, asks for the player.
std::atomic<IMP4Play*> g_pPlayer{nullptr};

}  // namespace

// The choice is made anew on each call, so CLocalPlayback, which calls Player() every time, moves
// to a new player at once. Change players only while no file is open, or the close goes to a
// player that did not open it.
IMP4Play& Player() {
  static CMP4PlayLibrary s_library;
  IMP4Play* pPlayer = g_pPlayer.load();
  return pPlayer != nullptr ? *pPlayer : s_library;
}

// The object must outlive its use here: put null back before destroying it, and let calls that
// already hold its reference finish.
void SetPlayer(IMP4Play* pPlayer) { g_pPlayer.store(pPlayer); }

}  // namespace NvrDownload
