#pragma once

// A zeroed width x height array kept row after row in one TSerialArray, with a record per row.
// Row i, column j is the element at cells + width * i + j. Used by one thread at a time.

#include <cstdint>
#include <new>

#include "SdkLog.h"
#include "TSerialArray.h"

namespace CommonKit {

template <typename T>
class TSerial2DArray {
 public:
  struct tagRow {
    uint32_t dwLength;
    T* pData;
  };

  TSerial2DArray() = default;
  // Makes the array; IsEmpty tells whether that succeeded.
  TSerial2DArray(uint32_t dwWidth, uint32_t dwHeight) { Initialize(dwHeight, dwWidth); }
  virtual ~TSerial2DArray() { Uninitialize(); }
  TSerial2DArray(const TSerial2DArray&) = delete;
  TSerial2DArray& operator=(const TSerial2DArray&) = delete;

  // Frees what it held and makes dwHeight rows of dwWidth zeroed elements. 0, or 1 with a line
  // naming the width (x) and the height (y) when the memory cannot be had (everything is freed).
  int Initialize(uint32_t dwHeight, uint32_t dwWidth) {
    Uninitialize();
    // The element count must fit the cells' 32-bit count.
    uint64_t qwCount = static_cast<uint64_t>(dwWidth) * dwHeight;
    if (qwCount > UINT32_MAX || m_cells.Initialize(static_cast<uint32_t>(qwCount)) != 0) {
      LogDimension(__PRETTY_FUNCTION__, __LINE__, dwWidth, dwHeight);
      return 1;
    }
    m_pRows = new (std::nothrow) tagRow[dwHeight];
    if (m_pRows == nullptr) {
      LogDimension(__PRETTY_FUNCTION__, __LINE__, dwWidth, dwHeight);
      m_cells.Uninitialize();
      return 1;
    }
    for (uint32_t i = 0; i < dwHeight; ++i) {
      m_pRows[i].dwLength = dwWidth;
      m_pRows[i].pData = m_cells.GetData() + static_cast<uint64_t>(dwWidth) * i;
    }
    m_dwWidth = dwWidth;
    m_dwHeight = dwHeight;
    return 0;
  }

  void Uninitialize() {
    delete[] m_pRows;
    m_pRows = nullptr;
    m_cells.Uninitialize();
    m_dwWidth = 0;
    m_dwHeight = 0;
  }

  bool IsEmpty() const { return m_pRows == nullptr; }
  uint32_t GetWidth() const { return m_dwWidth; }
  uint32_t GetHeight() const { return m_dwHeight; }
  // The row record; null for a row that does not exist.
  const tagRow* GetRow(uint32_t dwRow) const {
    return m_pRows != nullptr && dwRow < m_dwHeight ? &m_pRows[dwRow] : nullptr;
  }
  // The element at row i, column j; null outside the array.
  T* GetCell(uint32_t dwRow, uint32_t dwColumn) const {
    const tagRow* pRow = GetRow(dwRow);
    return pRow != nullptr && dwColumn < pRow->dwLength ? pRow->pData + dwColumn : nullptr;
  }
  const TSerialArray<T>& GetCells() const { return m_cells; }

 private:
  static void LogDimension(const char* pszPrettyFunction, int line, uint32_t dwWidth,
                           uint32_t dwHeight) {
    ::SdkLogging::CFunctionName function(pszPrettyFunction);
    ::SdkLog("[%s : %d] x:%d y:%d\n", function.c_str(), line, static_cast<int>(dwWidth),
             static_cast<int>(dwHeight));
  }

  TSerialArray<T> m_cells;
  tagRow* m_pRows = nullptr;
  uint32_t m_dwWidth = 0;
  uint32_t m_dwHeight = 0;
};

}  // namespace CommonKit
