#pragma once

// The private messages the download managers post to the window that started them (wParam and
// lParam 0 unless said).
//   1132 WM_DOWNLOAD_BEGINALL   the batch (local: wParam = the number of files) or download begins
//   1133 WM_DOWNLOAD_BEGINONE   local: a file begins, wParam = its index in the list
//   1134 WM_DOWNLOAD_PROGRESS   local: wParam = percent of the file; remote: the progress record
//   1135 WM_DOWNLOAD_OVERONE    local: a file is done (copied or skipped)
//   1136 WM_DOWNLOAD_OVERALL    the end of the list, or the download is complete
//   1137 WM_DOWNLOAD_FAILED     a file failed three times; the third start failed
//   1138 WM_DOWNLOAD_INTERRUPT  stopped on request
//   1165 WM_ERR_NETOFF_DOWNLOAD local: the device transfer lost the network
//   1435 WM_DOWNLOAD_SIZE       remote: wParam = size request id, lParam = the size the device told

#include <cstdint>

namespace NvrDownload {

inline constexpr uint32_t WM_DOWNLOAD_BEGINALL = 1132;
inline constexpr uint32_t WM_DOWNLOAD_BEGINONE = 1133;
inline constexpr uint32_t WM_DOWNLOAD_PROGRESS = 1134;
inline constexpr uint32_t WM_DOWNLOAD_OVERONE = 1135;
inline constexpr uint32_t WM_DOWNLOAD_OVERALL = 1136;
inline constexpr uint32_t WM_DOWNLOAD_FAILED = 1137;
inline constexpr uint32_t WM_DOWNLOAD_INTERRUPT = 1138;
inline constexpr uint32_t WM_ERR_NETOFF_DOWNLOAD = 1165;
inline constexpr uint32_t WM_DOWNLOAD_SIZE = 1435;

}  // namespace NvrDownload
