#ifndef KESTO_IPROTOCOL_H
#define KESTO_IPROTOCOL_H

/*
 * The protocol adapter's interface for the protocol libraries it loads. After a library's Start
 * answered 0, the adapter hands it this interface through the library's SetProtocolInterface
 * function; the ONVIF client opens its RTSP streams through it with protocol index 2.
 *
 * ProtocolIndex is plain C so that C callers of the adapter can name the protocols; the interface
 * itself is C++.
 */

#include <stdint.h>

#include "ClientApiTypes.h"

/* The protocol sets of the adapter: the second argument of Brevan_UserLogin and the last argument
 * of every IProtocol operation. */
typedef enum ProtocolIndex {
  PROTOCOL_INDEX_PRIVATE = 0, /* the private protocol (KestoClientUnit) */
  PROTOCOL_INDEX_ONVIF = 1,   /* ONVIF (QWOnvifClient) */
  PROTOCOL_INDEX_RTSP = 2     /* RTSP (Tessarin) */
} ProtocolIndex;

#ifdef __cplusplus

// Nine operations, each answering the chosen protocol set's result unchanged, or 4 for an index
// other than 0, 1 or 2. The handles are the chosen set's own: the interface maps no handle, takes
// no slot of the adapter's tables and registers nothing in its callback relay, so the callback and
// user data given to StreamMediaCB reach the set as they are. Any thread may call.
class IProtocol {
 public:
  // The set's Start; when that answers 0, the set's library is handed this interface again.
  virtual int32_t Start(int32_t nProtocol) = 0;
  virtual int32_t Stop(int32_t nProtocol) = 0;
  virtual int32_t UserLogin(int32_t* phUser, const UserLoginPara* pPara, int32_t nProtocol) = 0;
  virtual int32_t UserLogout(int32_t hUser, int32_t nProtocol) = 0;
  virtual int32_t RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                    const StreamConnectPara* pPara, int32_t nProtocol) = 0;
  virtual int32_t RealStreamDisconnect(uint32_t hStream, int32_t nProtocol) = 0;
  virtual int32_t StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser,
                                int32_t nProtocol) = 0;
  virtual int32_t StreamMediaControl(uint32_t hStream, uint32_t dwCommand, int32_t nProtocol) = 0;
  // The set's SubscribeEvent for one of its logins: the ONVIF client hears of its RTSP sessions'
  // link loss and return through it. Last in the table, so that the slots above keep their
  // places; an implementation that does not serve it answers 1 (not available).
  virtual int32_t SubscribeEvent(int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack,
                                 void* pUser, int32_t nProtocol) {
    (void)hUser;
    (void)dwEventMask;
    (void)pfnCallBack;
    (void)pUser;
    (void)nProtocol;
    return 1;
  }

 protected:
  // The adapter owns the object; a library never deletes it.
  ~IProtocol() = default;
};

#endif /* __cplusplus */

#endif /* KESTO_IPROTOCOL_H */
