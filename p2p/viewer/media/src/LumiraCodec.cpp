/*
 * Maps codec ids to their names and to the MPEG stream id and stream type used when muxing. Each
 * lookup scans a constant table and has a fallback for an unlisted id: "UNKNOWN" for names, 0 for
 * the stream values.
 */
#include "LumiraCodec.h"

#include <cstring>

namespace LumiraView {
namespace {

struct CodecNameRow {
  int32_t codecId;
  const char* pszName;
};

constexpr CodecNameRow kCodecNames[] = {
    {kCodecMpeg4, "MPEG4"}, {kCodecH264B, "H264B"}, {kCodecMjpeg, "MJPEG"},
    {kCodecSvc, "SVC"},     {kCodecH264M, "H264M"}, {kCodecH264H, "H264H"},
    {kCodecG7231, "G7231"}, {kCodecG711A, "G711A"}, {kCodecG711U, "G711U"},
    {kCodecG722, "G722"},   {kCodecG726, "G726"},   {kCodecG729, "G729"},
    {kCodecAmr, "AMR"},     {kCodecRawPcm, "RAW_PCM"},
    // The name of AAC in ADTS framing is spelled "ACC" wherever the viewer shows or stores it.
    {kCodecAac, "ACC"},
};

struct CodecStreamRow {
  int32_t codecId;
  // 0xE0 is the first MPEG video stream id and 0xC0 the first audio one.
  uint8_t byStreamIdBase;
  uint8_t byStreamType;
};

// Searched from the top; H264M and H264H have no row and so are never muxed.
constexpr CodecStreamRow kCodecStreamMap[] = {
    {kCodecMpeg4, 0xE0, 0x10}, {kCodecMjpeg, 0xE0, 0xE0}, {kCodecH264B, 0xE0, 0x1B},
    {kCodecSvc, 0xE0, 0xE1},   {kCodecG7231, 0xC0, 0xF0}, {kCodecG711A, 0xC0, 0xF1},
    {kCodecG711U, 0xC0, 0xF2}, {kCodecG722, 0xC0, 0xF3},  {kCodecG726, 0xC0, 0xF4},
    {kCodecG729, 0xC0, 0xF5},  {kCodecAmr, 0xC0, 0xF6},   {kCodecRawPcm, 0xC0, 0xF7},
    {kCodecAac, 0xC0, 0xF8},
};

// The result points into the constant table, so it stays valid and is not freed; null means the
// codec has no row.
const CodecStreamRow* findStreamRow(int32_t codecId) {
  for (const CodecStreamRow& row : kCodecStreamMap) {
    if (row.codecId == codecId) return &row;
  }
  return nullptr;
}

}  // namespace

void codecName(int32_t codecId, char* pOut) {
  // A null buffer is ignored. Otherwise it must hold at least 8 bytes: "UNKNOWN" and "RAW_PCM" are
  // 7 characters plus the terminator.
  if (pOut == nullptr) return;
  const char* pszName = "UNKNOWN";
  for (const CodecNameRow& row : kCodecNames) {
    if (row.codecId == codecId) pszName = row.pszName;
  }
  std::strcpy(pOut, pszName);
}

uint8_t streamIdBase(int32_t codecId) {
  const CodecStreamRow* pRow = findStreamRow(codecId);
  // No row has a zero base, so 0 clearly means not muxable: H264B gives 0xE0, H264M gives 0.
  return pRow == nullptr ? 0 : pRow->byStreamIdBase;
}

uint8_t streamTypeOf(int32_t codecId) {
  const CodecStreamRow* pRow = findStreamRow(codecId);
  return pRow == nullptr ? 0 : pRow->byStreamType;
}

}  // namespace LumiraView
