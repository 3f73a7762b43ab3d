#pragma once

// Every network access of the library: IPv4 socket calls with the library's result codes,
// time-outs and log lines. The object keeps no state between calls and may be used from any
// thread.
//
// Addresses are 32-bit numbers in host order (the first dotted part in the top byte) and ports
// 16-bit numbers in host order; the conversion to network order happens at the socket call. The
// one exception are lists of local interface addresses (GetLocalAddress, Multicast and the
// interface form of SendTo), which hold each address in network order, as the socket layer keeps
// it (in_addr.s_addr).
//
// A socket is a descriptor number; -1 means none. 0 is treated as "no socket" as well (Accept,
// Close, GetSocketAddress, GetPeerAddress, the socket guard): the facade never hands out
// descriptor 0, even in a host process that closed its standard input.
//
// Sockets made here are close-on-exec, so that programs which the host starts do not inherit
// device connections.

#include <cstdint>

namespace System {

class CConnectCancel;

class CSocketFacade {
 public:
  // The facade's results, the same numbers as the library's result codes.
  enum eSocketResult {
    eSocketSuccess = 0,
    // A call failed (logged).
    eSocketFailed = 1,
    // The host name could not be resolved.
    eSocketHostUnresolved = 4,
    // The socket could not be made, bound or switched between blocking and non-blocking mode.
    eSocketNotMade = 7,
    // The connection was refused, broke off or did not complete within the time-out.
    eSocketNoConnection = 14,
  };
  // The kinds of Server.
  enum eServerKind { eServerTcp = 0, eServerUdp = 1 };

  static constexpr int kInvalidSocket = -1;
  // The device probe's UDP port (multicast and broadcast discovery).
  static constexpr uint16_t kDiscoveryPort = 8060;
  // The ports that GetNextPort tries, in ascending order (the debug console's port).
  static constexpr uint16_t kFirstNextPort = 7257;
  static constexpr uint16_t kLastNextPort = 7500;
  // Room of the callers' lists of local addresses.
  static constexpr uint32_t kMaxLocalAddresses = 32;
  // Room of the callers' text buffers, terminator included: a dotted address, an adapter name and
  // a MAC text "xx:xx:xx:xx:xx:xx".
  static constexpr uint32_t kAddressTextSize = 16;
  static constexpr uint32_t kAdapterNameSize = 128;
  static constexpr uint32_t kMacTextSize = 18;
  // TCP keep-alive of every connected socket: idle time before the first probe and the time
  // between probes. The number of probes stays the system's default.
  static constexpr uint32_t kKeepaliveIdleMs = 15000;
  static constexpr uint32_t kKeepaliveIntervalMs = 15000;
  static constexpr int kListenBacklog = 5;
  // Send retries of errors that may pass: the pause before each and how many in a row.
  static constexpr uint32_t kSendRetryPauseMs = 30;
  static constexpr uint32_t kSendRetryLimit = 5;
  // The pause after a failed Accept, so that a listening loop does not spin on a lasting error.
  static constexpr uint32_t kAcceptFailurePauseMs = 10;

  CSocketFacade() = default;
  virtual ~CSocketFacade() = default;

  // A listening TCP socket (eServerTcp: address reuse on, bound to the local address and port,
  // backlog 5 unless the caller asks for another) or a bound UDP socket (eServerUdp: no address reuse). The local address is 0 (any)
  // for every caller but the debug console, which binds to 127.0.0.1; port 0 lets the system
  // choose. 0, or 1 (logged, nothing left open) for another kind or a failed step.
  //
  // An unconnected UDP socket on Linux never has a later receive failed by an ICMP port
  // unreachable that an earlier datagram caused, so nothing has to be switched off for that.
  int Server(uint16_t wPort, int iKind, uint32_t dwLocalAddress, int& hSocket,
             int iBacklog = kListenBacklog);

  // Accepts one connection on a listening socket, switches keep-alive on for it and gives the
  // peer's port and address. 0, or 1 after the system error is logged and a 10 ms pause.
  int Accept(int hListenSocket, int& hSocket, uint16_t& wPeerPort, uint32_t& dwPeerAddress);

  // Blocking TCP connect to a dotted address or a host name. 0 with keep-alive on; 7 when the
  // socket cannot be made or bound; 4 when the host does not resolve; 14 when the connect fails.
  // On failure hSocket is -1 and no socket is left open.
  int BlockClient(const char* pszHost, uint16_t wPort, int& hSocket);

  // The same with a time-out in milliseconds (kInfiniteWait: none): the connect runs in
  // non-blocking mode and is abandoned after the time-out with 14. A connect that completes with
  // an error (refused, unreachable) is 14 as well. 7 also when the blocking mode cannot be
  // switched. The socket handed back is in blocking mode. With a cancel object, its Cancel
  // abandons the connect at once with 14 (logged with ECANCELED), and so does one that stands
  // when the connect begins.
  int NoBlockClient(const char* pszHost, uint16_t wPort, uint32_t dwTimeoutMs, int& hSocket,
                    CConnectCancel* pCancel = nullptr);

  // NoBlockClient for a non-zero time-out, else BlockClient; with a cancel object always
  // NoBlockClient (without a time-out for 0).
  int Connect(const char* pszHost, uint16_t wPort, uint32_t dwTimeoutMs, int& hSocket,
              CConnectCancel* pCancel = nullptr);

  // TCP keep-alive on, 15 s idle and 15 s between probes. 0, or 1 (logged).
  int SetSessionKeepalive(int hSocket);

  // Switches the socket to blocking (true) or non-blocking (false) mode. 0, or 1 (logged).
  int SetSessionBlock(int hSocket, bool bBlocking);

  // The broadcast probe's UDP socket: address reuse and broadcast on, bound to port 8060 on any
  // address. 0, or 1 (logged, nothing left open).
  int Broadcast(int& hSocket);

  // The multicast probe's UDP socket: address reuse on, bound to port 8060 on any address, the
  // outgoing interface the system's choice. With interfaces (network order): for each in order,
  // it becomes the outgoing interface, loop-back of own datagrams off, time-to-live 255 and the
  // group joined on it; a failure there is logged and the next step goes on. Without: loop-back
  // off, time-to-live 255 and the group joined on the default interface (a failed join is 1). A
  // null or non-dotted group is 1 ("Failed"). Failures leave nothing open.
  int Multicast(const uint32_t* pdwInterfaces, uint32_t dwCount, const char* pszGroup,
                int& hSocket);

  // This host's IPv4 addresses (network order) of interfaces that are up, loop-back interfaces
  // and 127.0.0.1 left out, in the system's interface order; at most 32 are given, the rest are
  // left out. 0, or 1 (logged) when the list cannot be read or the list pointer is null.
  int GetLocalAddress(uint32_t& dwCount, uint32_t* pdwAddresses);

  // The first port from 7257 to 7500 that LocalPortIdle finds idle. 0; none idle: port 0,
  // "Failed", 1.
  int GetNextPort(uint16_t& wPort);

  // 0 when a UDP socket can be bound to the port on any address (it is closed again at once);
  // else 1 (logged).
  int LocalPortIdle(uint16_t wPort);

  // Sends the whole block on a connected socket, looping over partial sends. The errors that mean
  // the connection is gone fail at once; any other error (an interrupted call, a full buffer of a
  // non-blocking socket, no buffer space) is retried after 30 ms, at most 5 times in a row, the
  // count starting again after every part that goes out. With bGuarded each send call runs inside
  // the library's socket guard (CSocketGuard), which cuts a send that blocks too long. 0, or 1
  // with the socket and the system error logged. Never raises SIGPIPE.
  int Send(uint32_t dwLength, int hSocket, const void* pData, bool bGuarded);

  // Sends the block as datagrams to the address and port (host order). 0, or 1 (logged).
  int SendTo(uint32_t dwLength, uint16_t wPort, int hSocket, const void* pData, uint32_t dwAddress);

  // Sends the block to a host (dotted or a name) and port once through each listed interface
  // (network order), making it the outgoing multicast interface first (a failure of that is
  // logged and the send goes on); without interfaces once through the default one. 0 when every
  // send succeeded; 1 for no host, a host that does not resolve or a failed send (logged).
  int SendTo(const uint32_t* pdwInterfaces, uint16_t wPort, int hSocket, const void* pData,
             uint32_t dwLength, const char* pszHost, uint32_t dwCount);

  // One receive of at most dwSize bytes; dwSize becomes the count received, 0 when the peer
  // closed. 0, or 1 (logged) for no socket, no buffer, a size of 0 or a receive error.
  int Receive(int hSocket, uint32_t& dwSize, void* pBuffer);

  // The same after waiting up to the time-out (kInfiniteWait: without limit) for the socket to
  // become readable; a time-out or a failed wait is 1 (logged).
  int Receive(uint32_t dwTimeoutMs, int hSocket, uint32_t& dwSize, void* pBuffer);

  // One datagram of at most dwSize bytes: its length, the sender's address and port (host order).
  // A datagram longer than the buffer fails with 1 and is dropped, so that a caller never takes a
  // cut datagram for a whole one. 0, or 1 (logged).
  int ReceiveFrom(uint16_t& wPort, uint32_t& dwSize, uint32_t& dwAddress, int hSocket,
                  void* pBuffer);

  // Shuts a socket down in both directions and closes it, with the line "h:<socket>". Nothing
  // for -1 or 0. Always 0.
  int Close(int hSocket);
  // The same, first leaving the multicast group on the default interface when a group is given.
  int Close(int hSocket, const char* pszGroup);
  // For a socket held in a variable: nothing when it holds -1; else the variable becomes -1
  // first, then the former value is closed as above.
  int Close(int* phSocket);
  int Close(int* phSocket, const char* pszGroup);

  // The socket's local address as dotted text (no port) into kAddressTextSize bytes. 0, or 1
  // (logged) for socket 0 or -1 or a failed call.
  int GetSocketAddress(char* pszAddress, int hSocket);
  // The connected peer's address as dotted text into kAddressTextSize bytes. 0 or 1 as above.
  int GetPeerAddress(int hSocket, char* pszAddress);

  // A dotted address converted, or a host name looked up (its first IPv4 address). 0, or 4
  // ("Failed") for no text or a name that does not resolve. A text of digits and dots that is no
  // dotted address ("1.2.3") is not looked up: the resolver would read it in the old short forms
  // (as 1.2.0.3), and it names no host.
  int GetIpByName(const char* pszHost, uint32_t& dwAddress);

  // Dotted text to a host-order address. "255.255.255.255" is the broadcast address; any text
  // that is not a dotted address of four parts logs "Failed" and gives 0 (no address).
  uint32_t ChangeIpAddress(const char* pszAddress);
  // A host-order address to dotted text "%d.%d.%d.%d" into kAddressTextSize bytes. 0, or 1
  // ("Failed") for no buffer.
  int ChangeIpAddress(char* pszAddress, uint32_t dwAddress);

  // The adapter (a network interface other than loop-back) that owns the dotted address: its name
  // into kAdapterNameSize bytes and its hardware address as "%02x:%02x:%02x:%02x:%02x:%02x" into
  // kMacTextSize bytes. The first adapter's are written first as a default. 1 when an adapter owns
  // the address; 0 ("Failed") when none does (the default stays) or the adapter list cannot be
  // read. Note the result: 1 means found here, unlike the rest of the facade.
  int IP_to_MAC(char* pszAdapterName, const char* pszAddress, char* pszMac);

 private:
  // The first steps of both connects: a TCP socket with address reuse, bound to any address and
  // port 0, and the host resolved. 0, 7 or 4; on failure nothing is left open.
  int OpenClientSocket(const char* pszHost, int& hSocket, uint32_t& dwAddress);
};

}  // namespace System
