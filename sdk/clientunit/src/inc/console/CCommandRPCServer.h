#pragma once

// The debug console: an operator on this machine sends command lines in datagrams to a UDP port
// on 127.0.0.1 and gets the printed answers back; while it has a peer, the library's SdkLog lines
// go to that peer too. It runs only when the environment variable SDK_DEBUG_CONSOLE holds "1" at
// the library's start; otherwise Start does nothing and no socket is opened. The port is the
// first idle one from 7257, announced in the system log line "command rpc server process %u
// port:%u.\n".
//
// Commands: the built-in "exit", "cd <interface>|..|/", "dir"/"ls [interface]" and "echo
// <words>"; inside an interface, "<method> <parameters>". Commands run one at a time on the
// message server's thread. Only loopback senders are served. No answer carries a password: the
// interfaces show addresses, ports, states and time-outs only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CCommandWords.h"
#include "CMessageServer.h"
#include "ICommandRPCIF.h"
#include "IMessageAction.h"

namespace CommandRPC {

class CCommandRPCServer : public NWCommunicationEngine::IMessageAction {
 public:
  static constexpr const char* kSettingName = "SDK_DEBUG_CONSOLE";
  static constexpr std::size_t kInterfaceNameSize = 64;

  CCommandRPCServer();
  ~CCommandRPCServer() override;
  CCommandRPCServer(const CCommandRPCServer&) = delete;
  CCommandRPCServer& operator=(const CCommandRPCServer&) = delete;

  // 0 (also when the setting leaves the console off); 1 (logged) when no port is idle or the
  // socket cannot be opened.
  int Start();
  // Closes the console sink, stops the message server, forgets the built-in commands. 0; a console
  // that never started stops without effect.
  int Stop();

  int OnMessage(const char* pszText, uint32_t dwLength, uint32_t dwAddress,
                uint16_t wPort) override;

  bool IsRunning() const { return m_cMessageServer.IsRunning(); }
  // The console's port while it runs, else 0.
  uint16_t GetPort() const { return IsRunning() ? m_cMessageServer.GetPort() : 0; }

 private:
  struct tagBuiltIn {
    const char* pszName;
    // 0 done, 1 failed (the line's invalid parameter answer follows).
    std::function<int(const CCommandWords& cWords)> fnRun;
  };

  static void ConsoleSink(const char* pszLine, std::size_t length, void* pUser);
  static bool IsLoopback(uint32_t dwAddress) { return (dwAddress >> 24) == 127; }

  void SetPeer(uint32_t dwAddress, uint16_t wPort);
  ICommandRPCIF* FindInterface(const char* pszName) const;
  void RegisterBuiltIns();
  int ChangeInterface(const CCommandWords& cWords);
  int ListOrDescribe(const CCommandWords& cWords);
  int Echo(const CCommandWords& cWords);
  int DescribeInterface(ICommandRPCIF* pInterface);

  // Address (high 32 bits) and port (low 16) of the console peer in one word, so that a log line
  // on another thread never sends to half a change; 0 while there is none.
  std::atomic<uint64_t> m_qwPeer{0};
  NWCommunicationEngine::CMessageServer m_cMessageServer;
  std::vector<std::unique_ptr<ICommandRPCIF>> m_vecInterfaces;
  CCommandWords m_cWords;
  char m_acEnteredInterface[kInterfaceNameSize] = {};
  std::vector<tagBuiltIn> m_vecBuiltIns;
};

}  // namespace CommandRPC
