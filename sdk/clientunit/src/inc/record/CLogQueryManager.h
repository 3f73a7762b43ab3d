#pragma once

// The log queries of one client: 8 CLogQuery objects (TQueryTable).

#include "CLogQuery.h"
#include "TQueryTable.h"

namespace NWLogQuery {

class CLogQueryManager : public ApplicationLayer::TQueryTable<CLogQuery> {};

}  // namespace NWLogQuery
