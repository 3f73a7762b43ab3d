#pragma once

// What the live stream exports do with a stream handle: find its entry in the stream handle
// table (kind 1), the client and the stream, and run the stream's operation. Results are the
// exports' (0, 1, 3, 4, 6, 8, 9, 17, the version check's); each failure writes its line.

#include <cstdint>

#include "ClientApiTypes.h"

namespace ApplicationLayer {

class CClient;
class CRealStream;

class CRealStreamOperation {
 public:
  static int Connect(int32_t* phStream, uint32_t hUser, const StreamConnectPara* pPara);
  static int Disconnect(uint32_t hStream);
  static int Start(uint32_t hStream);
  static int Stop(uint32_t hStream);
  static int SetLinkID(uint32_t hStream, int32_t iLinkID);
  static int CaptureStream(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser);
  static int CaptureStreamRaw(uint32_t hStream, StreamMediaRawCallBack pfnCallBack, void* pUser);

  // The client and stream of a live stream handle. 0, or 1 when the entry is not a live
  // stream's, or the client or the stream slot is gone.
  static int Find(uint32_t hStream, CClient*& pClient, CRealStream*& pStream,
                  uint32_t* pdwSlot = nullptr);
};

}  // namespace ApplicationLayer
