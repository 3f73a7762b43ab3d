#pragma once

// The abstract protocol set: one operation per entry of ADAPTER_PROTOCOL_OPERATIONS, each taking
// the library's own handles and answering the library's result. The adapter routes every export to
// the operation of its name on the set of the handle's protocol.

#include "ProtocolOperations.h"

namespace Adapter_ProtocolSet {

class CClientProtocolBase {
 public:
  CClientProtocolBase() = default;
  virtual ~CClientProtocolBase() = default;
  CClientProtocolBase(const CClientProtocolBase&) = delete;
  CClientProtocolBase& operator=(const CClientProtocolBase&) = delete;

#define ADAPTER_DECLARE_OPERATION(name, parameters, arguments, twin) \
  virtual int32_t name parameters = 0;
  ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_DECLARE_OPERATION)
#undef ADAPTER_DECLARE_OPERATION

  // Whether the set's library was found in the program folder and loaded.
  virtual bool IsLibraryLoaded() const = 0;
};

}  // namespace Adapter_ProtocolSet
