#pragma once

// The private messages the remote download manager posts to the window that started it (wParam
// and lParam 0 unless said).
//   1132 WM_DOWNLOAD_BEGINALL   the download begins
//   1134 WM_DOWNLOAD_PROGRESS   the progress record
//   1136 WM_DOWNLOAD_OVERALL    the download is complete
//   1137 WM_DOWNLOAD_FAILED     the third start failed
//   1138 WM_DOWNLOAD_INTERRUPT  stopped on request
//   1435 WM_DOWNLOAD_SIZE       wParam = size request id, lParam = the size the device told

#include <cstdint>

namespace NvrDownload {

inline constexpr uint32_t WM_DOWNLOAD_BEGINALL = 1132;
inline constexpr uint32_t WM_DOWNLOAD_PROGRESS = 1134;
inline constexpr uint32_t WM_DOWNLOAD_OVERALL = 1136;
inline constexpr uint32_t WM_DOWNLOAD_FAILED = 1137;
inline constexpr uint32_t WM_DOWNLOAD_INTERRUPT = 1138;
inline constexpr uint32_t WM_DOWNLOAD_SIZE = 1435;

}  // namespace NvrDownload
