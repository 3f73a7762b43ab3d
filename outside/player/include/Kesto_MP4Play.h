#pragma once

// Kesto_MP4Play: the suite's player library. It decodes the suite's media stream format per
// numbered port, either fed as a stream (MP4Play_OpenStream, MP4Play_InputData) or read from a
// record file (MP4Play_OpenFile), draws the pictures into a video surface, plays the sound of one
// port at a time and takes BMP snapshots.
//
// Conventions:
// - Every function that takes a port takes it first; ports are 0 .. MP4PLAY_MAX_PORTS - 1.
// - int32_t results are nonzero on success and 0 on failure; after a failure
//   MP4Play_GetLastError(port) tells why (MP4PLAY_ERR_ codes below).
// - A window is a video-surface handle (VideoSurface.h of the video-surface library): an opaque
//   value, checked against the registry of live surfaces before use. 0 means "no window": the
//   port decodes and calls its callbacks without drawing.
// - Every callback runs on the port's own decoding thread; it may call back into the library
//   for its own port, except to close that port. Data passed to a callback is valid only during
//   the call.
// - Every call may come from any thread at any time; the opening and closing calls of one port
//   are taken one after the other.

#include <cstdint>

#include "KestoExport.h"

#define MP4PLAY_MAX_PORTS 128

// MP4Play_SetStreamOpenMode: the next MP4Play_OpenStream of the port opens a live stream
// (pictures shown as soon as they are decoded) or a recorded stream (pictures paced by their time
// stamps and the play speed, like a file).
#define MP4PLAY_STREAM_LIVE 0
#define MP4PLAY_STREAM_RECORDED 1

// MP4Play_GetKeyFramePos and MP4Play_GetNextKeyFramePos: what the value means.
#define MP4PLAY_BY_FRAME_NUMBER 1
#define MP4PLAY_BY_TIME_MS 2

// Picture layout of the display callback and of MP4Play_ConvertToBmpFile: planar YUV 4:2:0,
// the Y plane (width x height bytes), then U, then V ((width+1)/2 x (height+1)/2 bytes each),
// rows without padding.
#define MP4PLAY_PICTURE_I420 1

// Codes of MP4Play_GetLastError.
#define MP4PLAY_ERR_NONE 0
#define MP4PLAY_ERR_BAD_PORT 1         // the port number is outside the port range
#define MP4PLAY_ERR_BAD_ARGUMENT 2     // a null pointer, a size or a value out of its range
#define MP4PLAY_ERR_WRONG_ORDER 3      // the port is not open in the mode the call needs
#define MP4PLAY_ERR_BUFFER_FULL 4      // the block does not fit into the source buffer now
#define MP4PLAY_ERR_OPEN_FILE 5        // the file cannot be opened or read
#define MP4PLAY_ERR_NOT_RECORD_FILE 6  // the file does not begin with a file or frame header
#define MP4PLAY_ERR_NO_MEMORY 7
#define MP4PLAY_ERR_THREAD 8             // the decoding thread cannot be started
#define MP4PLAY_ERR_BAD_WINDOW 9         // the window handle names no live video surface
#define MP4PLAY_ERR_BUFFER_TOO_SMALL 10  // the snapshot buffer is smaller than the picture
#define MP4PLAY_ERR_NO_PICTURE 11        // nothing decoded yet
#define MP4PLAY_ERR_WRITE_FILE 12        // the BMP file cannot be created or fully written
#define MP4PLAY_ERR_NOT_FOUND 13         // no key frame where asked
#define MP4PLAY_ERR_PORT_BUSY 14         // the port is already open, or no port is free
#define MP4PLAY_ERR_INTERNAL 15          // an unexpected failure inside the library (logged)

// A key-frame position of a record file.
typedef struct FramePos {
  uint32_t nFrameNum;   // video frame number, 0 for the first video frame of the file
  uint32_t nFrameTime;  // milliseconds from the first video frame
  uint32_t nFilePos;    // byte offset of the frame header in the file
} FramePos;
static_assert(sizeof(FramePos) == 12, "FramePos is three 32-bit integers");

// What a draw callback may paint on: the picture as it will be shown, after scaling, before it is
// handed to the window. Pixels are 32 bits, byte order B, G, R, X; a Qt host wraps them in a
// QImage of format RGB32 and paints with a QPainter.
typedef struct MP4PlayDrawContext {
  uint8_t* pPixels;
  int32_t nWidth;
  int32_t nHeight;
  int32_t nStride;
  int32_t nPictureWidth;  // size of the decoded picture
  int32_t nPictureHeight;
  uint32_t nTimeStamp;  // the picture's time stamp in milliseconds
  uint32_t nFrameNum;   // pictures shown on the port so far, this one included
} MP4PlayDrawContext;

// Called when fewer bytes than the threshold remain in the source buffer; once, until
// MP4Play_ResetSourceBufFlag re-arms it. nRemain: bytes still buffered.
typedef void (*MP4PlaySourceBufCallBack)(int32_t nPort, uint32_t nRemain, uintptr_t nUser,
                                         void* pReserved);
// Called for every shown picture with the picture in MP4PLAY_PICTURE_I420 layout. nStamp: the
// picture's time stamp in milliseconds. nReserved is 0.
typedef void (*MP4PlayDisplayCallBack)(int32_t nPort, const uint8_t* pBuf, int32_t nSize,
                                       int32_t nWidth, int32_t nHeight, uint32_t nStamp,
                                       int32_t nType, int32_t nReserved);
// Called for every shown picture with a MP4PlayDrawContext* as pDrawContext.
typedef void (*MP4PlayDrawCallBack)(int32_t nPort, void* pDrawContext, uintptr_t nUser);
// Asked for every shown picture; writing 1 into *pnDrawMark puts the record mark (a red dot in
// the upper right corner) on it.
typedef void (*MP4PlayRecordMarkCallBack)(int32_t nPort, int32_t* pnDrawMark);
// Called once after MP4Play_OpenFile, when the frame index of the file is built.
typedef void (*MP4PlayFileRefCallBack)(int32_t nPort, uintptr_t nUser);

// ---- Ports ----

/// Writes the lowest port that is neither locked nor open into *pnPort and locks it; writes -1
/// when none is free. Returns 1 when a port was locked.
KESTO_EXPORT int32_t MP4Play_LockNewPort(int32_t* pnPort);
/// Gives a locked port back. It does not close the port.
KESTO_EXPORT int32_t MP4Play_UnlockPort(int32_t nPort);
/// The error code of the port's last failed call (MP4PLAY_ERR_BAD_PORT for a bad port number).
KESTO_EXPORT int32_t MP4Play_GetLastError(int32_t nPort);

// ---- Stream input ----

/// Chooses live (0) or recorded (1) for the next stream opened on the port.
KESTO_EXPORT int32_t MP4Play_SetStreamOpenMode(int32_t nPort, int32_t nMode);
/// Opens the port for stream input. pFileHeadBuf: the stream's 19-byte file header (or null with
/// nSize 0); nBufPoolSize: capacity of the source buffer in bytes, held within 64 KiB .. 64 MiB.
KESTO_EXPORT int32_t MP4Play_OpenStream(int32_t nPort, const uint8_t* pFileHeadBuf, uint32_t nSize,
                                        uint32_t nBufPoolSize);
/// Appends a block of stream bytes. Blocks may start and end anywhere inside frames. Returns 0,
/// taking nothing, when the block does not fit into the free part of the source buffer.
KESTO_EXPORT int32_t MP4Play_InputData(int32_t nPort, const uint8_t* pBuf, uint32_t nSize);
/// Stops the stream and frees the port.
KESTO_EXPORT int32_t MP4Play_CloseStream(int32_t nPort);
/// Sets the source-buffer callback (null removes it) and arms it.
KESTO_EXPORT int32_t MP4Play_SetSourceBufCallBack(int32_t nPort, uint32_t nThreshold,
                                                  MP4PlaySourceBufCallBack pfnCallBack,
                                                  uintptr_t nUser, void* pReserved);
/// Re-arms the source-buffer callback.
KESTO_EXPORT int32_t MP4Play_ResetSourceBufFlag(int32_t nPort);
/// Drops the buffered input and the pictures not yet shown; playing resumes at the next key frame
/// of the input that follows.
KESTO_EXPORT int32_t MP4Play_ResetSourceBuffer(int32_t nPort);
/// Bytes in the source buffer (0 for a port that is not a stream).
KESTO_EXPORT uint32_t MP4Play_GetSourceBufferRemain(int32_t nPort);

// ---- Record files ----

/// Opens a record file (a 19-byte file header, then frames) and builds its frame index.
KESTO_EXPORT int32_t MP4Play_OpenFile(int32_t nPort, const char* sFileName);
/// Stops and closes the file and frees the port.
KESTO_EXPORT int32_t MP4Play_CloseFile(int32_t nPort);
/// Video frames of the open file (0 when none is open).
KESTO_EXPORT uint32_t MP4Play_GetFileTotalFrames(int32_t nPort);
/// Length of the open file in whole seconds (0 when none is open).
KESTO_EXPORT uint32_t MP4Play_GetFileTime(int32_t nPort);
/// Sets the callback that tells that the frame index is built.
KESTO_EXPORT int32_t MP4Play_SetFileRefCallBack(int32_t nPort, MP4PlayFileRefCallBack pfnCallBack,
                                                uintptr_t nUser);
/// The key frame at or before the frame number or time (nType MP4PLAY_BY_...).
KESTO_EXPORT int32_t MP4Play_GetKeyFramePos(int32_t nPort, uint32_t nValue, uint32_t nType,
                                            FramePos* pFramePos);
/// The key frame at or after the frame number or time.
KESTO_EXPORT int32_t MP4Play_GetNextKeyFramePos(int32_t nPort, uint32_t nValue, uint32_t nType,
                                                FramePos* pFramePos);
/// Length of a record file's header: 19.
KESTO_EXPORT uint32_t MP4Play_GetFileHeadLength(void);
/// Goes to the key frame at or before the fraction 0.0 .. 1.0 of the file's length and plays on.
KESTO_EXPORT int32_t MP4Play_SetPlayPos(int32_t nPort, float fRelativePos);

// ---- Playing ----

/// Starts (or resumes) decoding into the window; see the conventions for the window handle.
KESTO_EXPORT int32_t MP4Play_Play(int32_t nPort, uintptr_t hWnd);
/// Stops decoding and clears the window; a file goes back to its start.
KESTO_EXPORT int32_t MP4Play_Stop(int32_t nPort);
/// 1 pauses, 0 resumes (also after single frames).
KESTO_EXPORT int32_t MP4Play_Pause(int32_t nPort, int32_t nPause);
/// Speed steps -4 .. 4: rate 2 to that power. Fast and Slow move one step and fail at the ends.
KESTO_EXPORT int32_t MP4Play_SetPlaySpeed(int32_t nPort, int32_t nSpeed);
KESTO_EXPORT int32_t MP4Play_Fast(int32_t nPort);
KESTO_EXPORT int32_t MP4Play_Slow(int32_t nPort);
/// Shows the next picture and holds.
KESTO_EXPORT int32_t MP4Play_OneByOne(int32_t nPort);
/// Shows the picture before the current one and holds (record files only).
KESTO_EXPORT int32_t MP4Play_OneByOneBack(int32_t nPort);
/// Draws the current picture again.
KESTO_EXPORT int32_t MP4Play_RefreshPlay(int32_t nPort);
/// Played time in seconds: of a file, the position of the current picture (its length at the
/// end); of a stream, the time stamps played since it was opened.
KESTO_EXPORT uint32_t MP4Play_GetPlayedTime(int32_t nPort);
/// Time stamp of the current picture in milliseconds (the frame header's 90 kHz stamp / 90).
KESTO_EXPORT uint32_t MP4Play_GetAbsoluteTime(int32_t nPort);
/// Of a file, the number of the current picture counted from 1; of a stream, the pictures shown.
KESTO_EXPORT uint32_t MP4Play_GetCurrentFrameNum(int32_t nPort);
/// Skips (nNum > 0) or decodes (0) the pictures that no other picture refers to (B pictures).
KESTO_EXPORT int32_t MP4Play_ThrowBFrameNum(int32_t nPort, uint32_t nNum);

// ---- Picture ----

/// 1: smoother (bicubic) scaling; 0: fast bilinear scaling.
KESTO_EXPORT int32_t MP4Play_SetPicQuality(int32_t nPort, int32_t bHighQuality);
/// Brightness and contrast levels 0 .. 16 of the shown picture; 8 is the picture as decoded.
/// Both go back to 8 whenever the port is opened.
KESTO_EXPORT int32_t MP4Play_ChangeBright(int32_t nPort, int32_t nLevel);
KESTO_EXPORT int32_t MP4Play_ChangeContrast(int32_t nPort, int32_t nLevel);
/// The levels of region 0: brightness, contrast, saturation and hue (the last two stay 8).
/// Null out-pointers are skipped.
KESTO_EXPORT int32_t MP4Play_GetColor(int32_t nPort, uint32_t nRegionNum, int32_t* pBrightness,
                                      int32_t* pContrast, int32_t* pSaturation, int32_t* pHue);
/// Shows only the rectangle left, top, right (exclusive), bottom (exclusive) of the decoded
/// picture; four zeros show the whole picture again. Clipped to the picture.
KESTO_EXPORT int32_t MP4Play_SetDisplayRegion(int32_t nPort, int32_t nLeft, int32_t nTop,
                                              int32_t nRight, int32_t nBottom);
/// Kept for callers that ask for overlay display; every picture is drawn by the window itself,
/// so the colour key has no effect.
KESTO_EXPORT int32_t MP4Play_SetOverlayMode(int32_t nPort, int32_t bOverlay, uint32_t nColorKey);
/// Frees the cached scalers of ports that are not playing.
KESTO_EXPORT int32_t MP4Play_RealeseDDraw(void);

// ---- Callbacks ----

KESTO_EXPORT int32_t MP4Play_SetDisplayCallBack(int32_t nPort, MP4PlayDisplayCallBack pfnCallBack);
/// Two independent draw callbacks per port (the plain one runs first); null removes.
KESTO_EXPORT int32_t MP4Play_RigisterDrawFun(int32_t nPort, MP4PlayDrawCallBack pfnCallBack,
                                             uintptr_t nUser);
KESTO_EXPORT int32_t MP4Play_RigisterDrawFun_Ex(int32_t nPort, MP4PlayDrawCallBack pfnCallBack,
                                                uintptr_t nUser);
KESTO_EXPORT int32_t MP4Play_SetRecordMarkCB(int32_t nPort, MP4PlayRecordMarkCallBack pfnCallBack);

// ---- Sound ----

/// Sound of this port on; the sound of every other port off. Without a sound device the call
/// succeeds and nothing is heard.
KESTO_EXPORT int32_t MP4Play_PlaySound(int32_t nPort);
/// All sound off.
KESTO_EXPORT int32_t MP4Play_StopSound(void);
/// Volume 0 .. 0xFFFF of the port's sound.
KESTO_EXPORT int32_t MP4Play_SetVolume(int32_t nPort, uint32_t nVolume);

// ---- Snapshots ----

/// Writes the current picture as a complete 24-bit BMP file into pBmpBuf. *pnSize goes in as the
/// buffer's capacity and comes back as the BMP's length. When the buffer is too small, nothing is
/// written, *pnSize comes back as the length needed and the call fails with
/// MP4PLAY_ERR_BUFFER_TOO_SMALL. The three further outputs (each may be null) receive the
/// picture's width, height and bits per pixel (24).
KESTO_EXPORT int32_t MP4Play_SnapBMP(int32_t nPort, uint8_t* pBmpBuf, uint32_t* pnSize,
                                     int32_t* pnWidth, int32_t* pnHeight, int32_t* pnBitCount);
/// Writes a picture given to the display callback (buffer, size, width, height, type as it was
/// passed) as a 24-bit BMP file.
KESTO_EXPORT int32_t MP4Play_ConvertToBmpFile(const uint8_t* pBuf, int32_t nSize, int32_t nWidth,
                                              int32_t nHeight, int32_t nType,
                                              const char* sFileName);
