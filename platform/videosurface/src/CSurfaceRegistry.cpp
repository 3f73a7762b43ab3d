#include "CSurfaceRegistry.h"

namespace VideoSurfaceRegistry {

namespace {

void ReleaseFrame(const VideoSurfaceFrame& frame) {
  if (frame.pfnRelease != nullptr) frame.pfnRelease(frame.pOpaque);
}

bool IsWellFormed(const VideoSurfaceFrame& frame) {
  return frame.pPixels != nullptr && frame.nWidth > 0 && frame.nHeight > 0 &&
         static_cast<int64_t>(frame.nStride) >= static_cast<int64_t>(frame.nWidth) * 4;
}

}  // namespace

CSurfaceRegistry& CSurfaceRegistry::Instance() {
  // Never destroyed: surfaces and players may still call in while static objects of other
  // libraries are torn down at process exit.
  static CSurfaceRegistry* s_pRegistry = new CSurfaceRegistry();
  return *s_pRegistry;
}

VideoSurfaceHandle CSurfaceRegistry::Register(const VideoSurfaceSink& sink, void* pContext) {
  if (sink.pfnPresent == nullptr || sink.pfnClear == nullptr) return VIDEOSURFACE_NONE;
  auto entry = std::make_shared<tagSurfaceEntry>();
  entry->m_sink = sink;
  entry->m_pContext = pContext;
  std::lock_guard<std::mutex> lock(m_mutex);
  const VideoSurfaceHandle hSurface = m_hNextHandle++;
  m_surfaces.emplace(hSurface, std::move(entry));
  return hSurface;
}

bool CSurfaceRegistry::Unregister(VideoSurfaceHandle hSurface) {
  std::shared_ptr<tagSurfaceEntry> entry;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_surfaces.find(hSurface);
    if (it == m_surfaces.end()) return false;
    entry = std::move(it->second);
    m_surfaces.erase(it);
  }
  // Waits for a sink call in progress; none starts afterwards because the flag is tested under
  // the same lock.
  std::lock_guard<std::mutex> lock(entry->m_mutex);
  entry->m_bIsAlive = false;
  return true;
}

std::shared_ptr<CSurfaceRegistry::tagSurfaceEntry> CSurfaceRegistry::Find(
    VideoSurfaceHandle hSurface) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_surfaces.find(hSurface);
  return it == m_surfaces.end() ? nullptr : it->second;
}

bool CSurfaceRegistry::IsValid(VideoSurfaceHandle hSurface) const {
  return Find(hSurface) != nullptr;
}

bool CSurfaceRegistry::SetSize(VideoSurfaceHandle hSurface, int32_t iWidth, int32_t iHeight) {
  if (iWidth < 0 || iHeight < 0) return false;
  auto entry = Find(hSurface);
  if (entry == nullptr) return false;
  std::lock_guard<std::mutex> lock(entry->m_mutex);
  entry->m_iWidth = iWidth;
  entry->m_iHeight = iHeight;
  return entry->m_bIsAlive;
}

bool CSurfaceRegistry::GetSize(VideoSurfaceHandle hSurface, int32_t& iWidth,
                               int32_t& iHeight) const {
  auto entry = Find(hSurface);
  if (entry == nullptr) return false;
  std::lock_guard<std::mutex> lock(entry->m_mutex);
  iWidth = entry->m_iWidth;
  iHeight = entry->m_iHeight;
  return entry->m_bIsAlive;
}

bool CSurfaceRegistry::Present(VideoSurfaceHandle hSurface, const VideoSurfaceFrame& frame) {
  if (!IsWellFormed(frame)) {
    ReleaseFrame(frame);
    return false;
  }
  auto entry = Find(hSurface);
  if (entry != nullptr) {
    std::lock_guard<std::mutex> lock(entry->m_mutex);
    if (entry->m_bIsAlive) {
      entry->m_sink.pfnPresent(entry->m_pContext, &frame);
      return true;
    }
  }
  ReleaseFrame(frame);
  return false;
}

bool CSurfaceRegistry::Clear(VideoSurfaceHandle hSurface) {
  auto entry = Find(hSurface);
  if (entry == nullptr) return false;
  std::lock_guard<std::mutex> lock(entry->m_mutex);
  if (!entry->m_bIsAlive) return false;
  entry->m_sink.pfnClear(entry->m_pContext);
  return true;
}

}  // namespace VideoSurfaceRegistry
