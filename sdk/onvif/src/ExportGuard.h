#pragma once

// The one guard every export body runs in: no exception crosses the library's border; one that
// reaches it is logged once and answered with the general failure, 1.

#include <cstdint>
#include <exception>

#include "OnvifLog.h"

namespace OnvifExport {

template <typename TBody>
int32_t Run(const char* pszExport, TBody body) {
  try {
    return body();
  } catch (const std::exception& error) {
    ONVIF_LOG_LABEL_TEXT_AS(pszExport, "exception", error.what());
  } catch (...) {
    ONVIF_LOG_FAILED_AS(pszExport);
  }
  return 1;
}

}  // namespace OnvifExport
