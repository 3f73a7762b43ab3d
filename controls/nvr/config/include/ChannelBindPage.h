#pragma once

// The channel binding page: per NVR channel the source device and channel it pulls its stream
// from and the connection state, refreshed every 5 s while shown; one-key binding of channel 0 to
// a configured source, delete and delete all.

#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace Settings {
class CKeyStore;
}
namespace KestoPlatform {
class CSecretBox;
}

namespace NvrConfig {

// The source the one-key binding asks for. A setting of the control (key store key
// "SOFTWARE/Corvix/OneKeyBind": Address, Port, UserName, Password); a value not stored has its
// default. The password is kept sealed (CSecretBox); one stored in clear is sealed at the first
// read.
struct tagOneKeySource {
  std::string strAddress = "192.168.1.10";
  uint32_t dwPort = 5050;
  std::string strUser = "admin";
  std::string strPassword = "480372";
};
constexpr const char* kOneKeyBindKey = "SOFTWARE/Corvix/OneKeyBind";
tagOneKeySource OneKeySource(Settings::CKeyStore& store, KestoPlatform::CSecretBox& box);

// One row of the list: channel number, source address, source channel, state text key.
struct tagBindRow {
  std::string strChannel, strAddress, strSourceChannel;
  const char* pszStateKey = nullptr;
};
// The row of a channel from a decoder channel record (and copy A of the function switches: in
// resource mode 3 a channel whose mask bit is clear is analog).
tagBindRow BindRow(int32_t nChannel, const DecoderChannelInfo& stInfo);

// The rows of copy A, one per channel of the device information (at most 16).
std::vector<tagBindRow> BindRows();

// The 5 s refresh: while shown, every channel's record is asked again. A failed request keeps
// the last rows of that channel and of the channels after it (the tick ends there, so a device
// that has gone costs one request per tick) and marks them stale; the next tick asks again.
class CBindRefresh {
 public:
  // The rows to show after this tick; empty when nothing was asked.
  std::vector<std::pair<int32_t, tagBindRow>> Tick(NCL::ICiu& ciu, int32_t hUser, bool bEnabledAndVisible);
  // Whether a channel's shown row is older than the last tick (its request, or an earlier
  // channel's, failed).
  bool Stale(int32_t nChannel) const { return nChannel >= m_nFirstStale; }
  bool AnyStale() const { return m_nFirstStale < kMaxChannels; }

 private:
  int32_t m_nFirstStale = kMaxChannels;
};

// The one-key binding record for channel 0.
DecoderDynamicConnectPara OneKeyRecord(const tagOneKeySource& stSource);
// Sends the one-key binding: the device's result (told to the user when it failed).
int32_t OneKeyBind(NCL::ICiu& ciu, int32_t hUser, const tagOneKeySource& stSource);
// Drops the binding of a channel whose copy A record has a source: false when the device refused
// (nothing is sent, and true, for a channel without a source).
bool DeleteBinding(NCL::ICiu& ciu, int32_t hUser, int32_t nChannel);
// Drops every binding of the 16 records: the channels the device refused.
std::vector<int32_t> DeleteAllBindings(NCL::ICiu& ciu, int32_t hUser);

}  // namespace NvrConfig
