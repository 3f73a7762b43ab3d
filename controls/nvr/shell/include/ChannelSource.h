#pragma once

// What the main view asks the device before it opens a channel from its tree, and the names it
// shows when the configuration pages changed them: a channel whose picture comes from a bound
// source (a decoding channel) opens only when that source is connected; otherwise the view says
// why.

#include <cstdint>
#include <string>

namespace NvrShell {

enum class ChannelSource {
  Open,             // connected, or not a decoding channel: open it
  Silent,           // the device's function block could not be read: nothing happens
  NotBound,         // no source bound to the channel
  UserRefused,      // the source refused the user name
  PasswordRefused,  // ... the password
  ConnectFailed,    // ... or failed otherwise
  QueryFailed,      // the device did not answer the channel's source information
};

// Reads the device's function block (command 133) and, unless the device runs every channel of
// the mask as a plain input (mode 3, the channel's bit clear), the channel's source information.
// A failed source query is its own outcome (logged), not a channel without a source.
ChannelSource CheckChannelSource(int32_t hUser, int32_t nChannel);

// The language key of the text shown after IDS_CHANNEL for an outcome that stops the opening
// (IDS_OPERFAILED alone for a failed query); null for Open and Silent.
const char* ChannelSourceTextKey(ChannelSource eSource);

// The names that the configuration pages left in the configuration mirror's working copies:
// 16-bit texts once the device information was read (the context's wide-text flag), else the
// narrow fields. Channels 0..15 carry names.
std::string ChannelNameFromMirror(int32_t nChannel);
std::string DeviceNameFromMirror();

}  // namespace NvrShell
