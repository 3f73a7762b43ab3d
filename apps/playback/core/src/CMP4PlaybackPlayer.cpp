/*
 * Forwards each interface call to one free function of the player library and returns that
 * function's result unchanged. Nothing is cached, locked or checked on the way, so port numbers,
 * pointers and lengths arrive as the caller gave them, and reacting to a failed result is left to
 * the caller.
 */
#include "IPlaybackPlayer.h"

namespace Ostrel {

int32_t CMP4PlaybackPlayer::OpenFile(int32_t nPort, const char* pszPath) {
  return MP4Play_OpenFile(nPort, pszPath);
}
uint32_t CMP4PlaybackPlayer::GetFileTotalFrames(int32_t nPort) {
  return MP4Play_GetFileTotalFrames(nPort);
}
int32_t CMP4PlaybackPlayer::CloseFile(int32_t nPort) { return MP4Play_CloseFile(nPort); }
int32_t CMP4PlaybackPlayer::SetStreamOpenMode(int32_t nPort, int32_t nMode) {
  return MP4Play_SetStreamOpenMode(nPort, nMode);
}
int32_t CMP4PlaybackPlayer::OpenStream(int32_t nPort, const uint8_t* pbyHeader, uint32_t dwSize,
                                       uint32_t dwBufferBytes) {
  // The header size comes before the buffer size; both are uint32_t, so swapping them would still
  // compile.
  return MP4Play_OpenStream(nPort, pbyHeader, dwSize, dwBufferBytes);
}
int32_t CMP4PlaybackPlayer::SetSourceBufCallBack(int32_t nPort, uint32_t dwThreshold,
                                                 MP4PlaySourceBufCallBack pfnCallBack,
                                                 uintptr_t nUser) {
  // The library function takes a fifth argument that the interface does not expose; it is always
  // passed as null here, and nUser is the only caller value that goes with the callback.
  return MP4Play_SetSourceBufCallBack(nPort, dwThreshold, pfnCallBack, nUser, nullptr);
}
int32_t CMP4PlaybackPlayer::ResetSourceBufFlag(int32_t nPort) {
  return MP4Play_ResetSourceBufFlag(nPort);
}
int32_t CMP4PlaybackPlayer::ResetSourceBuffer(int32_t nPort) {
  return MP4Play_ResetSourceBuffer(nPort);
}
int32_t CMP4PlaybackPlayer::InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) {
  return MP4Play_InputData(nPort, pbyData, dwLength);
}
int32_t CMP4PlaybackPlayer::Play(int32_t nPort, uintptr_t hSurface) {
  // The surface travels as a plain integer, which keeps window types out of the interface.
  return MP4Play_Play(nPort, hSurface);
}
int32_t CMP4PlaybackPlayer::Pause(int32_t nPort, int32_t nPause) {
  return MP4Play_Pause(nPort, nPause);
}
int32_t CMP4PlaybackPlayer::SetPlaySpeed(int32_t nPort, int32_t nSpeed) {
  return MP4Play_SetPlaySpeed(nPort, nSpeed);
}
int32_t CMP4PlaybackPlayer::OneByOne(int32_t nPort) { return MP4Play_OneByOne(nPort); }
int32_t CMP4PlaybackPlayer::RefreshPlay(int32_t nPort) { return MP4Play_RefreshPlay(nPort); }
int32_t CMP4PlaybackPlayer::PlaySound(int32_t nPort) { return MP4Play_PlaySound(nPort); }
int32_t CMP4PlaybackPlayer::SetVolume(int32_t nPort, uint32_t dwVolume) {
  return MP4Play_SetVolume(nPort, dwVolume);
}
int32_t CMP4PlaybackPlayer::StopSound() { return MP4Play_StopSound(); }
int32_t CMP4PlaybackPlayer::Stop(int32_t nPort) { return MP4Play_Stop(nPort); }
int32_t CMP4PlaybackPlayer::CloseStream(int32_t nPort) { return MP4Play_CloseStream(nPort); }
// The method's spelling matches the library function's name, and the interface and its overrides
// must keep the same spelling to stay linked.
int32_t CMP4PlaybackPlayer::RealeseDDraw() { return MP4Play_RealeseDDraw(); }

}  // namespace Ostrel
