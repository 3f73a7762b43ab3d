#pragma once

// Application::CRealStream: one live stream of a session. The library carries no media: Start asks
// the device for the RTSP address of the stream's profile (GetStreamUri, RTP over TCP, then UDP)
// and opens it through the adapter's IProtocol with protocol index 2, handing the caller's frame
// callback and user data to that RTSP session, so that frames go from the RTSP library straight to
// the caller. Start and Stop run on the caller's thread.

#include <cstdint>

#include "IStream.h"

namespace Application {

class CRealStream final : public IStream {
 public:
  static constexpr int kStateIdle = 2;
  static constexpr int kStateCreated = 4;
  static constexpr int kNoHandle = -1;
  // A URI that does not fit the login record's address field is refused, never cut.
  static constexpr std::size_t kMaxUriLength = 255;

  // idle -> created for the user; a created stream is an error (logged), 1.
  int Create(int hUser);
  // Back to idle: user -1, channel 0, both RTSP handles -1, callback and user data cleared.
  void Reset();
  bool IsCreated() const { return m_nState == kStateCreated; }
  int User() const { return m_hUser; }

  int SetConnectPara(const StreamConnectPara* pPara) override;
  int SetStreamCallback(StreamMediaCallBack pfnCallBack, void* pUser) override;
  int Start() override;
  int Stop() override;
  // The RTSP session's event callback: link lost (2) and back (4) go to the subscriber of the
  // user whose handle the user data carries.
  static int32_t OnRtspEvent(int32_t hRtspStream, uint32_t dwEvent, uint32_t dwParam1,
                             uint32_t dwParam2, uint32_t dwParam3, void* pUser);
  IStream* Self() override { return this; }

  int RtspUser() const { return m_hRtspUser; }
  int RtspStream() const { return m_hRtspStream; }

 private:
  int m_nState = kStateIdle;
  int m_hUser = -1;
  int m_nChannel = 0;
  int m_nMediaType = 0;
  int m_nTransferMode = 1;  // the caller's: 2 asks for RTP over UDP first, any other for TCP
  int m_hRtspUser = kNoHandle;
  int m_hRtspStream = kNoHandle;
  StreamMediaCallBack m_pfnCallBack = nullptr;
  void* m_pUser = nullptr;
};

}  // namespace Application
