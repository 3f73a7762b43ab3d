#pragma once

// The record queries of one client: 8 CHistoryQuery objects (TQueryTable).

#include "CHistoryQuery.h"
#include "TQueryTable.h"

namespace NWHistoryQuery {

class CHistoryQueryManager : public ApplicationLayer::TQueryTable<CHistoryQuery> {};

}  // namespace NWHistoryQuery
