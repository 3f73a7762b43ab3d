#pragma once

// The video-surface handle scheme: a window that can show decoded pictures registers a sink and
// gets an opaque handle; players and controls pass that handle around in place of a native window.
// A handle is only a key into the process-wide registry of live surfaces: a handle that was never
// issued, or whose surface is gone, is refused and never dereferenced. Handles are not reused.
//
// The registry is one per process (this shared library), so every library that draws and every
// window that shows pictures meet in it. Every function may be called on any thread.

#include <cstdint>

#include "KestoExport.h"

typedef uintptr_t VideoSurfaceHandle;

// 0 is never a surface: players take it as "decode without drawing".
#define VIDEOSURFACE_NONE ((VideoSurfaceHandle)0)

// One picture handed to a surface. Pixels are 32 bits each, in the byte order B, G, R, X (the
// native 0xFFRRGGBB word of a little-endian machine); the fourth byte is not read.
// The surface owns the picture from VideoSurface_Present on and calls pfnRelease(pOpaque) exactly
// once when it no longer needs the pixels, on whichever thread drops it (possibly the caller's,
// possibly the window's).
typedef struct VideoSurfaceFrame {
  const uint8_t* pPixels;
  int32_t nWidth;
  int32_t nHeight;
  int32_t nStride;  // bytes from one row to the next, at least 4 * nWidth
  void (*pfnRelease)(void* pOpaque);
  void* pOpaque;
} VideoSurfaceFrame;

// What a surface offers the registry. pfnPresent takes ownership of the frame (see above);
// pfnClear asks the surface to show no picture. Both are called with the surface's registry entry
// locked, so that they never run after VideoSurface_Unregister has returned; they must only hand
// the work over (for a widget: store the picture and post a queued call) and return at once.
typedef struct VideoSurfaceSink {
  void (*pfnPresent)(void* pContext, const VideoSurfaceFrame* pFrame);
  void (*pfnClear)(void* pContext);
} VideoSurfaceSink;

/// Registers a surface. The sink record is copied; pContext is handed back to every sink call.
/// Returns the new handle, or VIDEOSURFACE_NONE when the sink lacks a function.
KESTO_EXPORT VideoSurfaceHandle VideoSurface_Register(const VideoSurfaceSink* pSink,
                                                      void* pContext);

/// Removes a surface. When it returns, no sink call of that surface runs or will run.
/// Returns 1, or 0 for a handle that is not registered.
KESTO_EXPORT int32_t VideoSurface_Unregister(VideoSurfaceHandle hSurface);

/// 1 when the handle names a live surface, else 0.
KESTO_EXPORT int32_t VideoSurface_IsValid(VideoSurfaceHandle hSurface);

/// The surface tells the registry its drawable size in device pixels (0 x 0 while hidden).
/// Returns 1, or 0 for an unknown handle or a negative size.
KESTO_EXPORT int32_t VideoSurface_SetSize(VideoSurfaceHandle hSurface, int32_t nWidth,
                                          int32_t nHeight);

/// The drawable size last set for the surface, so that a player can scale to it before it
/// presents: 0 x 0 means hidden (nothing need be presented), -1 x -1 that the surface never told
/// its size (present at the picture's own size). Returns 1, or 0 for an unknown handle or null
/// out-pointers.
KESTO_EXPORT int32_t VideoSurface_GetSize(VideoSurfaceHandle hSurface, int32_t* pnWidth,
                                          int32_t* pnHeight);

/// Hands a picture to the surface. The picture is released exactly once in every case: by the
/// surface when it took it, here when the handle is refused or the picture is malformed.
/// Returns 1 when the surface took it, 0 otherwise.
KESTO_EXPORT int32_t VideoSurface_Present(VideoSurfaceHandle hSurface,
                                          const VideoSurfaceFrame* pFrame);

/// Asks the surface to drop its picture and show its background. Returns 1, or 0 for an unknown
/// handle.
KESTO_EXPORT int32_t VideoSurface_Clear(VideoSurfaceHandle hSurface);
