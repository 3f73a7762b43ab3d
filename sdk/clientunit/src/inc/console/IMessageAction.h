#pragma once

// What the console's message server hands each received text to, on the server's select-loop
// thread: the text, its length with the NUL, and the sender's address and port (host order).

#include <cstdint>

namespace NWCommunicationEngine {

class IMessageAction {
 public:
  virtual ~IMessageAction() = default;
  // 0 or 1; the server does not look at it.
  virtual int OnMessage(const char* pszText, uint32_t dwLength, uint32_t dwAddress,
                        uint16_t wPort) = 0;
};

}  // namespace NWCommunicationEngine
