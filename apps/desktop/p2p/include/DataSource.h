#pragma once

// The listener of one video window's P2P channel: the device's video and audio become frames of
// the program's stream format (CP2PFrames.h), fed to the window's player port and queued for its
// record writer like the adapter's frames; the link state sets the window's link status, the
// streaming window list and the video window's picture and tip. Called on the library's threads;
// each call builds its frames in its own storage.
//
// Video frames carry codec 5 after a stream information whose video codec tag is 0x56565268 and
// codec 4 otherwise (also after a record that is not 40 bytes long). Audio goes out in whole
// 320-byte blocks, 40 ms apart: a partial block at the end of a call is kept and completed by the
// next call, never sent short or read past.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "CChannelEngine.h"
#include "CDataSourceTable.h"
#include "CWindowSlotTable.h"
#include "DataSourceListener.h"
#include "IEngineObserver.h"
#include "OrvaneLog.h"

namespace Orvane {

struct P2PServices {
  CWindowSlotTable& slots;
  CChannelEngine& engine;
  IEngineObserver& observer;
  const CDataSourceTable& table;
};

class DataSource : public DataSourceListener {
 public:
  explicit DataSource(P2PServices services) : m_services(services) {}

  void OnStarted() override;
  void OnLinkState(int32_t nState, int32_t nReason) override;
  void OnStreamInfo(const uint8_t* pbyRecord, int32_t nLength) override;
  void OnVideoFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwValue, uint32_t dwTimeMs,
                    int32_t nKeyFrame) override;
  void OnAudioFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwTimeMs) override;

  bool CodecFlag() const { return m_nCodecFlag.load() != 0; }

 private:
  // Queues the frame for the record writer and feeds it to the window's player port.
  void Emit(int32_t nWindow, const std::vector<uint8_t>& vecFrame, int32_t nFrameType);

  P2PServices m_services;
  std::atomic<int32_t> m_nCodecFlag{0};
  std::mutex m_audioMutex;  // the counter and the kept part of a block
  int32_t m_nAudioCounter = 0;
  std::vector<uint8_t> m_vecAudioRest;
  uint32_t m_dwAudioRestTimeStamp = 0;
  CLogRateLimiter m_limiter;
};

}  // namespace Orvane
