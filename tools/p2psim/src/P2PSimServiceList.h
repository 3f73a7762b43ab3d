#pragma once

// The services of the simulated device. A new service is a class implementing IP2PSimService in
// src/services/C<Name>Service.cpp, made here.

#include <memory>
#include <vector>

#include "CP2PSimConnection.h"

namespace P2PSim {

inline constexpr int kLoginKindPreviewMain = 0;
inline constexpr int kLoginKindPreviewSub = 1;
inline constexpr int kLoginKindRecord = 2;
inline constexpr int kLoginKindConfig = 3;

std::unique_ptr<IP2PSimService> MakeLoginService();
std::unique_ptr<IP2PSimService> MakePreviewService();
std::unique_ptr<IP2PSimService> MakePtzService();
std::unique_ptr<IP2PSimService> MakeTalkService();
std::unique_ptr<IP2PSimService> MakeRecordService();
std::unique_ptr<IP2PSimService> MakeConfigService();
std::unique_ptr<IP2PSimService> MakeKeepAliveService();

inline std::vector<std::unique_ptr<IP2PSimService>> MakeServices() {
  std::vector<std::unique_ptr<IP2PSimService>> vecServices;
  vecServices.push_back(MakeLoginService());
  vecServices.push_back(MakePreviewService());
  vecServices.push_back(MakePtzService());
  vecServices.push_back(MakeTalkService());
  vecServices.push_back(MakeRecordService());
  vecServices.push_back(MakeConfigService());
  vecServices.push_back(MakeKeepAliveService());
  return vecServices;
}

// Starts the live stream of a preview connection that has logged in (the preview service).
void StartPreviewStream(CP2PSimConnection& connection);

}  // namespace P2PSim
