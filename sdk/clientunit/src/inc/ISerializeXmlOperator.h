#pragma once

// The common base of the attribute bindings; it adds nothing of its own.

namespace SerializeObject {

class ISerializeXmlOperator {
 public:
  virtual ~ISerializeXmlOperator() = default;
};

}  // namespace SerializeObject
