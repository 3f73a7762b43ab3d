#pragma once

// The library's one process-wide object: the started state and the table of streams. Handles are
// indexes into the table. The table's lock is never held while a stream opens, shuts down or calls
// back, so a callback may call any export.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Tessarin.h"

class CRtspStream;

class CTessarinLibrary {
 public:
  static CTessarinLibrary& Instance();

  int32_t Start();
  int32_t Stop();
  int32_t Create(int32_t* phStream, const RTSPConnectPara& para);
  int32_t Destroy(int32_t hStream);
  // The stream of a handle, or null with the result (2 not started, 3 not open) in `result`.
  std::shared_ptr<CRtspStream> Find(int32_t hStream, int32_t& result);
  void SetProtocolInterface(IProtocol* pProtocol);
  uint32_t OpenStreams();

 private:
  CTessarinLibrary() = default;

  std::mutex m_lock;
  bool m_bStarted = false;
  IProtocol* m_pProtocol = nullptr;
  std::array<std::shared_ptr<CRtspStream>, Tessarin::kMaxStreams> m_apStreams;
};
