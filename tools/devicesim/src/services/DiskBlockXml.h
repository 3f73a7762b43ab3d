#pragma once

// The disk blocks' trees as the virtual device keeps them (127 and 221 alike): indexed children,
// numeric attributes and the partition records the disk operations clear and move.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tinyxml.h>

namespace DeviceSim::DiskXml {

inline std::string Indexed(const char* pszName, uint32_t n) { return std::string(pszName) + "_" + std::to_string(n); }

inline uint64_t Number(const TiXmlElement& element, const char* pszName) {
  const char* pszValue = element.Attribute(pszName);
  return pszValue != nullptr ? std::strtoull(pszValue, nullptr, 10) : 0;
}

inline void SetNumber(TiXmlElement& element, const char* pszName, uint64_t qwValue) {
  element.SetAttribute(pszName, std::to_string(qwValue).c_str());
}

inline void ClearPartition(TiXmlElement& partition) {
  for (const char* pszName : {"Capacity", "Spare", "StartCHS", "EndtCHS"}) SetNumber(partition, pszName, 0);
  partition.SetAttribute("DevNode", "");
}

inline void CopyPartition(const TiXmlElement& from, TiXmlElement& to) {
  for (const char* pszName : {"Capacity", "Spare", "StartCHS", "EndtCHS"}) SetNumber(to, pszName, Number(from, pszName));
  to.SetAttribute("DevNode", from.Attribute("DevNode") != nullptr ? from.Attribute("DevNode") : "");
}

}  // namespace DeviceSim::DiskXml
