#pragma once

// One service's table of a client (live streams, playbacks, transfers, queries, channels): its
// sessions live and die with the client's command connection. The client calls Initialize when
// it starts, StopTable when its connection is stopped (bKeepStreams: a reconnection is under way
// and streams that recover on their own stay) and UnInitialize when it stops for good. Each
// answers 0 or 1 (a failure is only logged by the client).

namespace ApplicationLayer {

class CClient;

class IClientServiceTable {
 public:
  virtual ~IClientServiceTable() = default;
  virtual int Initialize(CClient& cClient) = 0;
  virtual int StopTable(bool bKeepStreams) = 0;
  virtual int UnInitialize() = 0;
};

}  // namespace ApplicationLayer
