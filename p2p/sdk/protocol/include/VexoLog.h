#pragma once

// The P2P SDK's diagnostics: one line per call, "place[line] : message", written to a sink that the
// host (or a test) may replace; standard output, flushed, by default. Record dumps, when switched
// on, go through the same sink. No caller passes a password.

#include <cstddef>

namespace VexoLog {

// Receives one finished line without its line break.
using LineSink = void (*)(const char* pszLine, std::size_t length, void* pUser);

// Replaces the sink; null restores standard output. Once it returns the old sink is called no more.
void SetSink(LineSink pfnSink, void* pUser);

// "place[line] : message".
void Line(const char* pszPlace, int iLine, const char* pszFormat, ...)
    __attribute__((format(printf, 3, 4)));
// A line as it stands (record dumps, "wrong packet Length").
void Text(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Record dumps (every record sent and received, field by field) are written to the sink only when
// asked for: by this switch, or by VEXO_RECORD_DUMPS=1 in the environment at the first dump. Off
// by default, since a viewer sends and receives records all the time.
void SetRecordDumps(bool bOn);
bool RecordDumps();

}  // namespace VexoLog

#define VEXO_LOG(place, ...) ::VexoLog::Line(place, __LINE__, __VA_ARGS__)
