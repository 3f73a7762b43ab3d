#pragma once

// The caller's callbacks of one adapter stream handle, one per kind.

#include <cstdint>

#include "ClientApiTypes.h"

namespace Adapter_Relay {

// Callback kinds, numbered as the record holds them.
enum eCallbackKind : int {
  CALLBACK_KIND_EVENT = 1,
  CALLBACK_KIND_MEDIA = 2,  // live and playback frames
  CALLBACK_KIND_RAW_MEDIA = 3,
  CALLBACK_KIND_VOICE = 4,
  CALLBACK_KIND_TRANSPARENT = 5,
  CALLBACK_KIND_UPLOAD = 6,
  CALLBACK_KIND_DOWNLOAD = 7,
};
inline constexpr int kCallbackKindCount = 8;  // index 0 unused

// A callback of any kind, kept untyped and called back through its own kind's type.
using GenericCallBack = void (*)();

struct CallbackEntry {
  GenericCallBack pfnCallBack = nullptr;
  int32_t hHandle = -1;  // the adapter handle the kind was registered for
  void* pUser = nullptr;
};

// Kinds 2 to 7 of one stream handle.
struct AdapterCallbackRecord {
  CallbackEntry astKind[kCallbackKindCount]{};
  // 1 as soon as any kind was registered; 0 again when the handle is closed.
  uint8_t bySet = 0;
};

}  // namespace Adapter_Relay
