/*
 * Turns the C library's callbacks into virtual calls on C++ listeners. Each table is a constant
 * list of captureless lambdas, and the library hands back the listener pointer it was given as the
 * first argument. An entry casts that pointer to its listener interface and forwards the arguments
 * the interface takes. The accessors at the end return references to these tables, which last as
 * long as the program.
 */
#include "VexoListenerTables.h"

#include "DataSourceListener.h"
#include "DeviceStatusChangedListener.h"
#include "OnLanSearchListener.h"

namespace Orvane {

namespace {

// The pointer must have been a DataSourceListener* when it became void*; a derived pointer passed
// directly could point to another address under multiple inheritance. Null is not tested here.
DataSourceListener& L(void* pListener) { return *static_cast<DataSourceListener*>(pListener); }

using I = intptr_t;

// The entries are matched to the table's fields by position alone, and many share a signature, so
// two swapped lines can still compile. Place n, counted from 0, calls operation n. Unnamed
// parameters are dropped: Operation1 gets only its third value, Operation10 its first and third,
// and Operation15 its second, cut to 16 bits.
const VexoCChannelListenerTable kChannelTable = {
    [](void* p) { L(p).OnStarted(); },
    [](void* p, I, I, I c) { L(p).Operation1(c); },
    [](void* p, I, I, I c) { L(p).Operation2(c); },
    [](void* p, I a) { L(p).Operation3(a); },
    [](void* p) { L(p).Operation4(); },
    [](void* p, int32_t nState, int32_t nReason) { L(p).OnLinkState(nState, nReason); },
    [](void* p, I a) { L(p).Operation6(a); },
    [](void* p, const uint8_t* pbyRecord, int32_t nLength) { L(p).OnStreamInfo(pbyRecord, nLength); },
    [](void* p, const uint8_t* pbyData, int32_t nLength, uint32_t dwValue, uint32_t dwTimeMs, int32_t nKey) {
      L(p).OnVideoFrame(pbyData, nLength, dwValue, dwTimeMs, nKey);
    },
    [](void* p, const uint8_t* pbyData, int32_t nLength, uint32_t dwTimeMs) {
      L(p).OnAudioFrame(pbyData, nLength, dwTimeMs);
    },
    [](void* p, I a, I, I c) { L(p).Operation10(a, c); },
    [](void* p, I a) { L(p).Operation11(a); },
    [](void* p, I a, I b, I c, I d, I e) { L(p).Operation12(a, b, c, d, e); },
    [](void* p, I a, I b, I c, I d, I e, I f, I g) { L(p).Operation13(a, b, c, d, e, f, g); },
    [](void* p, I a, I b, I c, I d, I e) { L(p).Operation14(a, b, c, d, e); },
    [](void* p, I, I b) { L(p).Operation15(static_cast<int16_t>(b)); },
    [](void* p, I a, I b) { L(p).Operation16(a, b); },
    [](void* p, const char* pszName, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
       int32_t a8, int32_t a9, int32_t a10, int32_t a11, int32_t a12, int32_t a13, int32_t a14,
       int32_t a15, int32_t a16, int32_t a17) {
      L(p).OnRemoteFileFound(pszName, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17);
    },
    [](void* p, const char* pszName, int32_t nResult, int32_t nToken) {
      L(p).OnRemoteFileReply(pszName, nResult, nToken);
    },
    [](void* p) { L(p).Operation19(); },
    [](void* p, I a, I b) { L(p).Operation20(a, b); },
    [](void* p, I a, I b, I c) { L(p).Operation21(a, b, c); },
    [](void* p, I a, I b) { L(p).Operation22(a, b); },
    [](void* p, I a, I b, I c, I d, I e, I f, I g, I h, I i, I j, I k, I l, I m, I n, I o) {
      L(p).Operation23(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o);
    },
    [](void* p, I a, I b) { L(p).Operation24(a, b); },
    [](void* p, I a, I b, I c) { L(p).Operation25(a, b, c); },
    [](void* p, I a) { L(p).Operation26(a); },
    [](void* p, I a, I b) { L(p).Operation27(a, b); },
    [](void* p, I a, I b) { L(p).Operation28(a, b); },
    [](void* p, I a, I b) { L(p).Operation29(a, b); },
    [](void* p, I a, I b) { L(p).Operation30(a, b); },
    [](void* p, I a) { L(p).Operation31(a); },
    [](void* p, I a, I b) { L(p).Operation32(a, b); },
};

// Here the pointer must have started as an OnLanSearchListener*, which is the type
// VexoLanSearch::create() passes.
const VexoCLanSearchListenerTable kLanSearchTable = {
    [](void* p, const char* pszDeviceId, const char* pszText) {
      static_cast<OnLanSearchListener*>(p)->OnDeviceFound(pszDeviceId, pszText);
    },
    [](void* p) { static_cast<OnLanSearchListener*>(p)->OnSearchEnded(); },
};

// The library calls it only once a listener is set.
const VexoCClientListenerTable kClientTable = {
    [](void* p, const char* pszDeviceId, int32_t nStatus) {
      // The client is created with a null listener, so this entry tests for it, unlike those of
      // the other two tables.
      if (p != nullptr) static_cast<DeviceStatusChangedListener*>(p)->OnStatusChanged(pszDeviceId, nStatus);
    },
};

}  // namespace

const VexoCChannelListenerTable& ChannelListenerTable() { return kChannelTable; }
const VexoCLanSearchListenerTable& LanSearchListenerTable() { return kLanSearchTable; }
const VexoCClientListenerTable& ClientListenerTable() { return kClientTable; }

}  // namespace Orvane
