#pragma once

// The listener interface of a P2P channel: operations 0 to 32 in the order of the library's
// channel table (VexoListenerTables.h forwards each entry to the operation of its place), then the
// destructor. Every operation of the base does nothing. The library calls them on its own threads.
//
// The forwarding passes the arguments the channel table counts for each entry, except entries 1 and
// 2 (their third argument), 10 (its first and third) and 15 (its second, narrowed to 16 bits).

#include <cstdint>

namespace Orvane {

class DataSourceListener {
 public:
  virtual void OnStarted() {}                                                           // 0
  virtual void Operation1(intptr_t) {}                                                  // 1
  virtual void Operation2(intptr_t) {}                                                  // 2
  virtual void Operation3(intptr_t) {}                                                  // 3
  virtual void Operation4() {}                                                          // 4
  // 1 up, other values down; the second argument is not used.
  virtual void OnLinkState(int32_t /*nState*/, int32_t /*nReason*/) {}                 // 5
  virtual void Operation6(intptr_t) {}                                                  // 6
  // The stream information record and its length (40).
  virtual void OnStreamInfo(const uint8_t* /*pbyRecord*/, int32_t /*nLength*/) {}      // 7
  virtual void OnVideoFrame(const uint8_t* /*pbyData*/, int32_t /*nLength*/, uint32_t /*dwValue*/,
                            uint32_t /*dwTimeMs*/, int32_t /*nKeyFrame*/) {}           // 8
  virtual void OnAudioFrame(const uint8_t* /*pbyData*/, int32_t /*nLength*/,
                            uint32_t /*dwTimeMs*/) {}                                  // 9
  virtual void Operation10(intptr_t, intptr_t) {}                                       // 10
  virtual void Operation11(intptr_t) {}                                                 // 11
  virtual void Operation12(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {}         // 12
  virtual void Operation13(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) {}                                                 // 13
  virtual void Operation14(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {}         // 14
  virtual void Operation15(int16_t) {}                                                  // 15
  virtual void Operation16(intptr_t, intptr_t) {}                                       // 16
  // A recording found: the file name, its type, then four values, the start hour, minute and
  // second, four values, the end hour, minute and second, one value.
  virtual void OnRemoteFileFound(const char* /*pszName*/, int32_t /*nType*/, int32_t, int32_t,
                                 int32_t, int32_t, int32_t /*nStartHour*/, int32_t /*nStartMinute*/,
                                 int32_t /*nStartSecond*/, int32_t, int32_t, int32_t, int32_t,
                                 int32_t /*nEndHour*/, int32_t /*nEndMinute*/,
                                 int32_t /*nEndSecond*/, int32_t) {}                   // 17
  // The answer to a file request; the third argument goes back with control code 1.
  virtual void OnRemoteFileReply(const char* /*pszName*/, int32_t /*nResult*/, int32_t /*nToken*/) {}  // 18
  virtual void Operation19() {}                                                         // 19
  virtual void Operation20(intptr_t, intptr_t) {}                                       // 20
  virtual void Operation21(intptr_t, intptr_t, intptr_t) {}                             // 21
  virtual void Operation22(intptr_t, intptr_t) {}                                       // 22
  virtual void Operation23(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) {}                                                 // 23
  virtual void Operation24(intptr_t, intptr_t) {}                                       // 24
  virtual void Operation25(intptr_t, intptr_t, intptr_t) {}                             // 25
  virtual void Operation26(intptr_t) {}                                                 // 26
  virtual void Operation27(intptr_t, intptr_t) {}                                       // 27
  virtual void Operation28(intptr_t, intptr_t) {}                                       // 28
  virtual void Operation29(intptr_t, intptr_t) {}                                       // 29
  virtual void Operation30(intptr_t, intptr_t) {}                                       // 30
  virtual void Operation31(intptr_t) {}                                                 // 31
  virtual void Operation32(intptr_t, intptr_t) {}                                       // 32
  virtual ~DataSourceListener() = default;                                              // 33
};

}  // namespace Orvane
