#pragma once

// The operations of the player library (Kesto_MP4Play) that the control calls, and what it relies
// on from each: a port is a small integer naming one player inside the library; results are
// non-zero on success unless said. Player() is the process's: the library itself unless SetPlayer
// gave another (tests).

#include <cstdint>

namespace NvrDownload {

// The display callback's shape: port, picture buffer, its size, width, height, time stamp, frame
// type, reserved. It runs for every shown picture of the port, on a thread of the library.
using DisplayCallBack = void (*)(int32_t nPort, const uint8_t* pbyBuffer, int32_t nSize, int32_t nWidth,
                                 int32_t nHeight, uint32_t dwStamp, int32_t nType, int32_t nReserved);

class IMP4Play {
 public:
  virtual ~IMP4Play() = default;
  virtual int32_t OpenFile(int32_t nPort, const char* pszPath) = 0;
  virtual int32_t Play(int32_t nPort, uintptr_t hWindow) = 0;
  virtual int32_t Stop(int32_t nPort) = 0;
  virtual int32_t CloseFile(int32_t nPort) = 0;
  virtual int32_t Pause(int32_t nPort, int32_t nPause) = 0;
  virtual int32_t Fast(int32_t nPort) = 0;
  virtual int32_t Slow(int32_t nPort) = 0;
  virtual int32_t OneByOne(int32_t nPort) = 0;
  virtual int32_t ChangeContrast(int32_t nPort, int32_t nLevel) = 0;
  virtual int32_t ChangeBright(int32_t nPort, int32_t nLevel) = 0;
  virtual int32_t SetPlayPos(int32_t nPort, float fPosition) = 0;
  // Seconds; 0 when the file gives no length.
  virtual uint32_t GetFileTime(int32_t nPort) = 0;
  virtual uint32_t GetPlayedTime(int32_t nPort) = 0;
  virtual int32_t PlaySound(int32_t nPort) = 0;
  virtual int32_t StopSound() = 0;
  virtual int32_t SetDisplayCallBack(int32_t nPort, DisplayCallBack pfnCallBack) = 0;
  // Frees the library's drawing resources of ports that no longer play; the result is not read.
  virtual int32_t RealeseDDraw() = 0;
  virtual int32_t ConvertToBmpFile(const uint8_t* pbyBuffer, int32_t nSize, int32_t nWidth, int32_t nHeight,
                                   int32_t nType, const char* pszPath) = 0;
};

// The library of the program folder's Kesto_MP4Play, linked.
IMP4Play& Player();
// Puts another player in its place (tests); null goes back to the library. Not owned.
void SetPlayer(IMP4Play* pPlayer);

}  // namespace NvrDownload
