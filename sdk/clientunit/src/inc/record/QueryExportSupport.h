#pragma once

// What the query exports (record, transmit, log and file queries) share: the client and command
// session of a user handle, the stream handle entry of an open query, and the look-up of a query
// handle. A query's entry names the owning user in word 1 and the query object's index in its
// client's table in word 7 (word 3 for a transmit query).

#include <cstdint>

#include "CClient.h"
#include "CExportFrame.h"
#include "ICommandSession.h"
#include "tagMediaResource.h"

namespace ApplicationLayer {

// The client of a user handle below 512 (18 and the failure line when there is none), and its
// command session (null when it has none).
int QueryClient(const CExportFrame& frame, uint32_t hUser, CClient*& pClient,
                NWCommunicationEngine::ICommandSession*& pSession,
                CExportFrame::CWhere where = CExportFrame::CWhere::current());

// A stream handle entry of the kind for a query object, kept by the client too. 0 with the
// handle; 8 when the handle table is full.
int OpenQueryHandle(CClient& cClient, uint32_t dwKind, uint32_t hUser, uint32_t dwQueryIndex,
                    uint32_t& hQuery);
// Frees the entry of a handle and the client's copy. 0, or 1.
int CloseQueryHandle(CClient& cClient, uint32_t hQuery);

// The entry of a query handle of the kind and the client it names; false (nothing logged) when
// the handle is not open, of another kind, or its client is gone.
bool FindQueryHandle(uint32_t hQuery, uint32_t dwKind, tagMediaResource& stEntry,
                     CClient*& pClient);

// The query object's index in its client's table, as the entry of its kind holds it.
inline uint32_t QueryIndexOfEntry(const tagMediaResource& stEntry) {
  return stEntry.m_dwKind == eMediaResourceTransmitHistoryQuery ? stEntry.m_dwChannelOrSession
                                                                 : stEntry.m_dwSession;
}

}  // namespace ApplicationLayer
