// The exported functions of the player library. Each body runs inside one guard that catches
// everything, logs once and fails the call: no exception leaves the library.

#include <new>

#include "CBmpWriter.h"
#include "CPortTable.h"
#include "CSoundOutput.h"
#include "Kesto_MP4Play.h"
#include "MediaStreamFormat.h"
#include "PlayerLog.h"

using MP4Play::CPlayPort;
using MP4Play::CPortTable;

namespace {

// Runs a port operation that returns an error code; 1 on success, 0 (and the port's last error)
// on failure.
template <typename TBody>
int32_t PortCall(const char* pszFunction, int32_t nPort, TBody body) {
  CPlayPort* pPort = CPortTable::Instance().Port(nPort);
  if (pPort == nullptr) return 0;
  int error = MP4PLAY_ERR_INTERNAL;
  try {
    error = body(*pPort);
  } catch (const std::bad_alloc&) {
    error = MP4PLAY_ERR_NO_MEMORY;
    PLAYER_LOG("%s port %d: out of memory", pszFunction, nPort);
  } catch (const std::exception& e) {
    PLAYER_LOG("%s port %d Failed: %s", pszFunction, nPort, e.what());
  } catch (...) {
    PLAYER_LOG("%s port %d Failed", pszFunction, nPort);
  }
  if (error == MP4PLAY_ERR_NONE) return 1;
  pPort->SetLastError(error);
  return 0;
}

// Runs a port getter; 0 for a bad port or a failure.
template <typename TBody>
uint32_t PortValue(const char* pszFunction, int32_t nPort, TBody body) {
  CPlayPort* pPort = CPortTable::Instance().Port(nPort);
  if (pPort == nullptr) return 0;
  try {
    return body(*pPort);
  } catch (...) {
    PLAYER_LOG("%s port %d Failed", pszFunction, nPort);
  }
  return 0;
}

// Runs a body that needs no port.
template <typename TBody>
int32_t Guarded(const char* pszFunction, TBody body) {
  try {
    return body() ? 1 : 0;
  } catch (...) {
    PLAYER_LOG("%s Failed", pszFunction);
  }
  return 0;
}

}  // namespace

// ---- Ports ----

KESTO_EXPORT int32_t MP4Play_LockNewPort(int32_t* pnPort) {
  return Guarded(__func__, [&] {
    if (pnPort == nullptr) return false;
    *pnPort = CPortTable::Instance().LockNewPort();
    return *pnPort >= 0;
  });
}

KESTO_EXPORT int32_t MP4Play_UnlockPort(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) {
    port.Unlock();
    return MP4PLAY_ERR_NONE;
  });
}

KESTO_EXPORT int32_t MP4Play_GetLastError(int32_t nPort) {
  CPlayPort* pPort = CPortTable::Instance().Port(nPort);
  return pPort == nullptr ? MP4PLAY_ERR_BAD_PORT : pPort->LastError();
}

// ---- Stream input ----

KESTO_EXPORT int32_t MP4Play_SetStreamOpenMode(int32_t nPort, int32_t nMode) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.SetStreamOpenMode(nMode); });
}

KESTO_EXPORT int32_t MP4Play_OpenStream(int32_t nPort, const uint8_t* pFileHeadBuf, uint32_t nSize,
                                        uint32_t nBufPoolSize) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.OpenStream(pFileHeadBuf, nSize, nBufPoolSize);
  });
}

KESTO_EXPORT int32_t MP4Play_InputData(int32_t nPort, const uint8_t* pBuf, uint32_t nSize) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.InputData(pBuf, nSize); });
}

KESTO_EXPORT int32_t MP4Play_CloseStream(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.CloseStream(); });
}

KESTO_EXPORT int32_t MP4Play_SetSourceBufCallBack(int32_t nPort, uint32_t nThreshold,
                                                  MP4PlaySourceBufCallBack pfnCallBack,
                                                  uintptr_t nUser, void* pReserved) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.SetSourceBufCallBack(nThreshold, pfnCallBack, nUser, pReserved);
  });
}

KESTO_EXPORT int32_t MP4Play_ResetSourceBufFlag(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.ResetSourceBufFlag(); });
}

KESTO_EXPORT int32_t MP4Play_ResetSourceBuffer(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.ResetSourceBuffer(); });
}

KESTO_EXPORT uint32_t MP4Play_GetSourceBufferRemain(int32_t nPort) {
  return PortValue(__func__, nPort, [](CPlayPort& port) { return port.SourceBufferRemain(); });
}

// ---- Record files ----

KESTO_EXPORT int32_t MP4Play_OpenFile(int32_t nPort, const char* sFileName) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.OpenFile(sFileName); });
}

KESTO_EXPORT int32_t MP4Play_CloseFile(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.CloseFile(); });
}

KESTO_EXPORT uint32_t MP4Play_GetFileTotalFrames(int32_t nPort) {
  return PortValue(__func__, nPort, [](CPlayPort& port) { return port.FileTotalFrames(); });
}

KESTO_EXPORT uint32_t MP4Play_GetFileTime(int32_t nPort) {
  return PortValue(__func__, nPort, [](CPlayPort& port) { return port.FileTimeSeconds(); });
}

KESTO_EXPORT int32_t MP4Play_SetFileRefCallBack(int32_t nPort, MP4PlayFileRefCallBack pfnCallBack,
                                                uintptr_t nUser) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetFileRefCallBack(pfnCallBack, nUser); });
}

KESTO_EXPORT int32_t MP4Play_GetKeyFramePos(int32_t nPort, uint32_t nValue, uint32_t nType,
                                            FramePos* pFramePos) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.KeyFramePos(nValue, nType, false, pFramePos);
  });
}

KESTO_EXPORT int32_t MP4Play_GetNextKeyFramePos(int32_t nPort, uint32_t nValue, uint32_t nType,
                                                FramePos* pFramePos) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.KeyFramePos(nValue, nType, true, pFramePos);
  });
}

KESTO_EXPORT uint32_t MP4Play_GetFileHeadLength(void) {
  return static_cast<uint32_t>(MediaStreamFormat::kFileHeaderSize);
}

KESTO_EXPORT int32_t MP4Play_SetPlayPos(int32_t nPort, float fRelativePos) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.SetPlayPos(fRelativePos); });
}

// ---- Playing ----

KESTO_EXPORT int32_t MP4Play_Play(int32_t nPort, uintptr_t hWnd) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.Play(hWnd); });
}

KESTO_EXPORT int32_t MP4Play_Stop(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.Stop(); });
}

KESTO_EXPORT int32_t MP4Play_Pause(int32_t nPort, int32_t nPause) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.Pause(nPause); });
}

KESTO_EXPORT int32_t MP4Play_SetPlaySpeed(int32_t nPort, int32_t nSpeed) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.SetSpeed(nSpeed); });
}

KESTO_EXPORT int32_t MP4Play_Fast(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.StepSpeed(1); });
}

KESTO_EXPORT int32_t MP4Play_Slow(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.StepSpeed(-1); });
}

KESTO_EXPORT int32_t MP4Play_OneByOne(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.OneByOne(); });
}

KESTO_EXPORT int32_t MP4Play_OneByOneBack(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.OneByOneBack(); });
}

KESTO_EXPORT int32_t MP4Play_RefreshPlay(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.Refresh(); });
}

KESTO_EXPORT uint32_t MP4Play_GetPlayedTime(int32_t nPort) {
  return PortValue(__func__, nPort, [](CPlayPort& port) { return port.PlayedTimeSeconds(); });
}

KESTO_EXPORT uint32_t MP4Play_GetAbsoluteTime(int32_t nPort) {
  return PortValue(__func__, nPort, [](CPlayPort& port) { return port.AbsoluteTimeMs(); });
}

KESTO_EXPORT uint32_t MP4Play_GetCurrentFrameNum(int32_t nPort) {
  return PortValue(__func__, nPort, [](CPlayPort& port) { return port.CurrentFrameNumber(); });
}

KESTO_EXPORT int32_t MP4Play_ThrowBFrameNum(int32_t nPort, uint32_t nNum) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.ThrowBFrames(nNum); });
}

// ---- Picture ----

KESTO_EXPORT int32_t MP4Play_SetPicQuality(int32_t nPort, int32_t bHighQuality) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetPictureQuality(bHighQuality); });
}

KESTO_EXPORT int32_t MP4Play_ChangeBright(int32_t nPort, int32_t nLevel) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.SetBrightness(nLevel); });
}

KESTO_EXPORT int32_t MP4Play_ChangeContrast(int32_t nPort, int32_t nLevel) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.SetContrast(nLevel); });
}

KESTO_EXPORT int32_t MP4Play_GetColor(int32_t nPort, uint32_t nRegionNum, int32_t* pBrightness,
                                      int32_t* pContrast, int32_t* pSaturation, int32_t* pHue) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.GetColor(nRegionNum, pBrightness, pContrast, pSaturation, pHue);
  });
}

KESTO_EXPORT int32_t MP4Play_SetDisplayRegion(int32_t nPort, int32_t nLeft, int32_t nTop,
                                              int32_t nRight, int32_t nBottom) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.SetDisplayRegion(nLeft, nTop, nRight, nBottom);
  });
}

KESTO_EXPORT int32_t MP4Play_SetOverlayMode(int32_t nPort, int32_t bOverlay, uint32_t nColorKey) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetOverlayMode(bOverlay, nColorKey); });
}

KESTO_EXPORT int32_t MP4Play_RealeseDDraw(void) {
  return Guarded(__func__, [] {
    CPortTable::Instance().ForEach([](CPlayPort& port) { port.ReleaseDrawingCaches(); });
    return true;
  });
}

// ---- Callbacks ----

KESTO_EXPORT int32_t MP4Play_SetDisplayCallBack(int32_t nPort, MP4PlayDisplayCallBack pfnCallBack) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetDisplayCallBack(pfnCallBack); });
}

KESTO_EXPORT int32_t MP4Play_RigisterDrawFun(int32_t nPort, MP4PlayDrawCallBack pfnCallBack,
                                             uintptr_t nUser) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetDrawCallBack(false, pfnCallBack, nUser); });
}

KESTO_EXPORT int32_t MP4Play_RigisterDrawFun_Ex(int32_t nPort, MP4PlayDrawCallBack pfnCallBack,
                                                uintptr_t nUser) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetDrawCallBack(true, pfnCallBack, nUser); });
}

KESTO_EXPORT int32_t MP4Play_SetRecordMarkCB(int32_t nPort, MP4PlayRecordMarkCallBack pfnCallBack) {
  return PortCall(__func__, nPort,
                  [&](CPlayPort& port) { return port.SetRecordMarkCallBack(pfnCallBack); });
}

// ---- Sound ----

KESTO_EXPORT int32_t MP4Play_PlaySound(int32_t nPort) {
  return PortCall(__func__, nPort, [](CPlayPort& port) { return port.PlaySound(); });
}

KESTO_EXPORT int32_t MP4Play_StopSound(void) {
  return Guarded(__func__, [] {
    MP4Play::CSoundOutput::Instance().SetSoundPort(-1);
    return true;
  });
}

KESTO_EXPORT int32_t MP4Play_SetVolume(int32_t nPort, uint32_t nVolume) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) { return port.SetVolume(nVolume); });
}

// ---- Snapshots ----

KESTO_EXPORT int32_t MP4Play_SnapBMP(int32_t nPort, uint8_t* pBmpBuf, uint32_t* pnSize,
                                     int32_t* pnWidth, int32_t* pnHeight, int32_t* pnBitCount) {
  return PortCall(__func__, nPort, [&](CPlayPort& port) {
    return port.SnapBmp(pBmpBuf, pnSize, pnWidth, pnHeight, pnBitCount);
  });
}

KESTO_EXPORT int32_t MP4Play_ConvertToBmpFile(const uint8_t* pBuf, int32_t nSize, int32_t nWidth,
                                              int32_t nHeight, int32_t nType,
                                              const char* sFileName) {
  return Guarded(__func__, [&] {
    if (nType != MP4PLAY_PICTURE_I420 || nSize <= 0 || sFileName == nullptr) return false;
    std::vector<uint8_t> bmp;
    if (!MP4Play::CBmpWriter::EncodeI420(pBuf, static_cast<std::size_t>(nSize), nWidth, nHeight,
                                         bmp)) {
      return false;
    }
    return MP4Play::CBmpWriter::WriteFile(sFileName, bmp.data(), bmp.size());
  });
}
