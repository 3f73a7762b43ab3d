#pragma once

// The file queries of one client: 8 CFileQuery objects (TQueryTable).

#include "CFileQuery.h"
#include "TQueryTable.h"

namespace NWFileQuery {

class CFileQueryManager : public ApplicationLayer::TQueryTable<CFileQuery> {};

}  // namespace NWFileQuery
