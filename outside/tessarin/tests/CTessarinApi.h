#pragma once

// The library's nine exports, bound by name from libTessarin.so in the test program's own folder,
// as the adapter binds them.

#include <string>

#include "Tessarin.h"

struct CTessarinApi {
  // Loads the library once per process; false with the reason.
  bool Load(std::string& error);
  static std::string ProgramFolder();
  static std::string LibraryPath();

  decltype(&Tessarin_Start) pfnStart = nullptr;
  decltype(&Tessarin_Stop) pfnStop = nullptr;
  decltype(&Tessarin_Create) pfnCreate = nullptr;
  decltype(&Tessarin_StreamCB) pfnStreamCB = nullptr;
  decltype(&Tessarin_EventCB) pfnEventCB = nullptr;
  decltype(&Tessarin_Control) pfnControl = nullptr;
  decltype(&Tessarin_Destroy) pfnDestroy = nullptr;
  decltype(&Tessarin_SetProtocolInterface) pfnSetProtocolInterface = nullptr;
  decltype(&RTSP_GetAttribute) pfnGetAttribute = nullptr;
};

// The process-wide instance, loaded on first use.
CTessarinApi& TessarinApi();
