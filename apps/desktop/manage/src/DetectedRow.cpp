#include "DetectedRow.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>

namespace Orvane {

namespace {

uint32_t AddressValue(const std::string& strText) {
  in_addr stValue{};
  return inet_pton(AF_INET, strText.c_str(), &stValue) == 1 ? ntohl(stValue.s_addr) : 0;
}

}  // namespace

bool DetectedRow::IsOnvif() const { return strcasecmp(astrColumns[eType].c_str(), "Onvif") == 0; }

void SortDetectedRows(std::vector<DetectedRow>& vecRows, int nColumn, bool bAscending) {
  if (nColumn < 0 || nColumn >= DetectedRow::eColumns || nColumn == DetectedRow::ePort ||
      nColumn == DetectedRow::eChannels) {
    return;
  }
  std::stable_sort(vecRows.begin(), vecRows.end(),
                   [nColumn, bAscending](const DetectedRow& stA, const DetectedRow& stB) {
                     const DetectedRow& stFirst = bAscending ? stA : stB;
                     const DetectedRow& stSecond = bAscending ? stB : stA;
                     if (nColumn == DetectedRow::eAddress) {
                       return AddressValue(stFirst.Column(nColumn)) < AddressValue(stSecond.Column(nColumn));
                     }
                     return stFirst.Column(nColumn) < stSecond.Column(nColumn);
                   });
}

}  // namespace Orvane
