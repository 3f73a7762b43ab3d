#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "VideoSurface.h"

namespace VideoSurfaceRegistry {

// The process-wide table from handle value to live surface. The table lock is held only to find,
// add or remove an entry; each entry has a lock of its own that is held while its sink runs, so
// that removing a surface waits for a sink call in progress and no sink call starts after it.
class CSurfaceRegistry {
 public:
  static CSurfaceRegistry& Instance();

  VideoSurfaceHandle Register(const VideoSurfaceSink& sink, void* pContext);
  bool Unregister(VideoSurfaceHandle hSurface);
  bool IsValid(VideoSurfaceHandle hSurface) const;
  bool SetSize(VideoSurfaceHandle hSurface, int32_t iWidth, int32_t iHeight);
  bool GetSize(VideoSurfaceHandle hSurface, int32_t& iWidth, int32_t& iHeight) const;
  // Takes ownership of the frame in every case (see VideoSurface_Present).
  bool Present(VideoSurfaceHandle hSurface, const VideoSurfaceFrame& frame);
  bool Clear(VideoSurfaceHandle hSurface);

 private:
  struct tagSurfaceEntry {
    std::mutex m_mutex;
    bool m_bIsAlive = true;
    VideoSurfaceSink m_sink{};
    void* m_pContext = nullptr;
    // -1 x -1 until the surface tells its size: presenters then use the picture's own size.
    int32_t m_iWidth = -1;
    int32_t m_iHeight = -1;
  };

  std::shared_ptr<tagSurfaceEntry> Find(VideoSurfaceHandle hSurface) const;

  mutable std::mutex m_mutex;
  std::unordered_map<VideoSurfaceHandle, std::shared_ptr<tagSurfaceEntry>> m_surfaces;
  // Handles count up from a value that no small integer (a port, a window index) reaches, and are
  // never issued twice, so a stale handle can never name a newer surface.
  VideoSurfaceHandle m_hNextHandle = 0x10000;
};

}  // namespace VideoSurfaceRegistry
