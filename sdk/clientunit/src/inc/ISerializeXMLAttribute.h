#pragma once

// A binding between one plain member and one attribute name of the current element.

#include "ISerializeXmlOperator.h"

class TiXmlElement;

namespace SerializeObject {

class CXmlTextCodec;

class ISerializeXMLAttribute : public ISerializeXmlOperator {
 public:
  // Sets the attribute from the member; 0. Text members go through the codec to the wire's code
  // page.
  virtual int Write(TiXmlElement* pElement, const CXmlTextCodec& codec) = 0;
  // 0 and the member set when the attribute is present; 1 and the member unchanged when absent.
  virtual int Read(const TiXmlElement* pElement, const CXmlTextCodec& codec) = 0;
  ~ISerializeXMLAttribute() override = default;
  ISerializeXMLAttribute* GetObject() { return this; }
};

}  // namespace SerializeObject
