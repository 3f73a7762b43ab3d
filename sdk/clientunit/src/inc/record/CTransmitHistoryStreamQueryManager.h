#pragma once

// The transmit queries of one client: 8 CTransmitHistoryStreamQuery objects (TQueryTable).

#include "CTransmitHistoryStreamQuery.h"
#include "TQueryTable.h"

namespace NWTransmitHistoryStreamQuery {

class CTransmitHistoryStreamQueryManager : public ApplicationLayer::TQueryTable<CTransmitHistoryStreamQuery> {};

}  // namespace NWTransmitHistoryStreamQuery
