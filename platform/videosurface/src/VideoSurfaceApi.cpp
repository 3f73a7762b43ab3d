// The exported handle functions. Each body runs inside one guard: no exception leaves the library.

#include <cstdio>
#include <exception>

#include "CSurfaceRegistry.h"
#include "VideoSurface.h"

using VideoSurfaceRegistry::CSurfaceRegistry;

namespace {

template <typename TBody>
int32_t Guarded(const char* pszFunction, TBody body) {
  try {
    return body() ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[VideoSurface] %s Failed: %s.\n", pszFunction, e.what());
  } catch (...) {
    std::fprintf(stderr, "[VideoSurface] %s Failed.\n", pszFunction);
  }
  return 0;
}

}  // namespace

KESTO_EXPORT VideoSurfaceHandle VideoSurface_Register(const VideoSurfaceSink* pSink,
                                                      void* pContext) {
  VideoSurfaceHandle hSurface = VIDEOSURFACE_NONE;
  Guarded(__func__, [&] {
    if (pSink != nullptr) hSurface = CSurfaceRegistry::Instance().Register(*pSink, pContext);
    return hSurface != VIDEOSURFACE_NONE;
  });
  return hSurface;
}

KESTO_EXPORT int32_t VideoSurface_Unregister(VideoSurfaceHandle hSurface) {
  return Guarded(__func__, [&] { return CSurfaceRegistry::Instance().Unregister(hSurface); });
}

KESTO_EXPORT int32_t VideoSurface_IsValid(VideoSurfaceHandle hSurface) {
  return Guarded(__func__, [&] { return CSurfaceRegistry::Instance().IsValid(hSurface); });
}

KESTO_EXPORT int32_t VideoSurface_SetSize(VideoSurfaceHandle hSurface, int32_t nWidth,
                                          int32_t nHeight) {
  return Guarded(__func__,
                 [&] { return CSurfaceRegistry::Instance().SetSize(hSurface, nWidth, nHeight); });
}

KESTO_EXPORT int32_t VideoSurface_GetSize(VideoSurfaceHandle hSurface, int32_t* pnWidth,
                                          int32_t* pnHeight) {
  return Guarded(__func__, [&] {
    if (pnWidth == nullptr || pnHeight == nullptr) return false;
    return CSurfaceRegistry::Instance().GetSize(hSurface, *pnWidth, *pnHeight);
  });
}

KESTO_EXPORT int32_t VideoSurface_Present(VideoSurfaceHandle hSurface,
                                          const VideoSurfaceFrame* pFrame) {
  return Guarded(__func__, [&] {
    if (pFrame == nullptr) return false;
    return CSurfaceRegistry::Instance().Present(hSurface, *pFrame);
  });
}

KESTO_EXPORT int32_t VideoSurface_Clear(VideoSurfaceHandle hSurface) {
  return Guarded(__func__, [&] { return CSurfaceRegistry::Instance().Clear(hSurface); });
}
