#pragma once

// Builds attribute bindings on the heap, for callers that keep a binding beyond one expression.
// Classes that describe their members in Serialize use CSerializeXML::Attribute instead, which
// needs no allocation.

#include <new>

#include "SdkLog.h"
#include "TSerializeXmlAttribute.h"

namespace SerializeObject {

template <int Kind>
struct build_xml_element;

template <>
struct build_xml_element<1> {
  // A new binding owned by the caller, or null (logged) when it cannot be allocated.
  template <typename T>
  static TSerializeXmlAttribute<T>* build(T* pMember, const char* pszName) {
    auto* pBinding = new (std::nothrow) TSerializeXmlAttribute<T>(pMember, pszName);
    if (pBinding == nullptr) SDK_LOG_WORD_AS("SerializeObject::build_xml_element<1>::build", "Failed");
    return pBinding;
  }
};

}  // namespace SerializeObject
