#pragma once

// The code units of a 16-bit name as the attributes "Name0", "Name1" ... of the current element,
// each read on its own: a missing one leaves its unit as it is and is no failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "CSerializeXML.h"

namespace CmdPacket {

class CCfgNameUnits {
 public:
  template <std::size_t N>
  static void Read(SerializeObject::CSerializeXML& xml, char16_t (&aUnits)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      uint16_t wUnit = 0;
      if (xml.Attribute(Name(i).acText, wUnit) == 0) aUnits[i] = static_cast<char16_t>(wUnit);
    }
  }
  template <std::size_t N>
  static void Write(SerializeObject::CSerializeXML& xml, const char16_t (&aUnits)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      uint16_t wUnit = static_cast<uint16_t>(aUnits[i]);
      xml.Attribute(Name(i).acText, wUnit);
    }
  }

 private:
  struct tagName {
    char acText[16];
  };
  static tagName Name(std::size_t i) {
    tagName name;
    std::snprintf(name.acText, sizeof(name.acText), "Name%zu", i);
    return name;
  }
};

}  // namespace CmdPacket
