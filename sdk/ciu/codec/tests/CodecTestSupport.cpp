#include "CodecTestSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>

#if defined(KESTO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include "AlignedAlloc.h"
#include "CodecDebugOutput.h"
#include "CpuLevel.h"
#include "MediaCodec.h"
#include "Mpeg4Idct.h"
#include "Mpeg4Interp.h"

namespace CodecTest {

int RandomIn(Random& random, int lowest, int highest) {
  return std::uniform_int_distribution<int>(lowest, highest)(random);
}

bool LeaksFound() {
#if defined(KESTO_ADDRESS_SANITIZER)
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

namespace {

void ResetCodecState() {
  CpuLevelTesting::ClearForcedLevel();
  Mpeg4McCpuLevel.store(kCpuLevelNone);
  AlignedAllocTesting::FailAllocation(0);
  MediaCodecDebug::SetTextSink(nullptr, nullptr);
  FillIdctClipTable();
}

// cos((2x + 1) u pi / 16) scaled by C(u) / 2, C(0) = 1 / sqrt(2), else 1.
struct tagDctBasis {
  double value[8][8];  // [u][x]
  tagDctBasis() {
    for (int u = 0; u < 8; ++u) {
      double scale = (u == 0 ? std::sqrt(0.5) : 1.0) / 2.0;
      for (int x = 0; x < 8; ++x) {
        value[u][x] = scale * std::cos((2 * x + 1) * u * M_PI / 16.0);
      }
    }
  }
};

const tagDctBasis& Basis() {
  static const tagDctBasis basis;
  return basis;
}

}  // namespace

void CCodecStateFixture::SetUp() { ResetCodecState(); }
void CCodecStateFixture::TearDown() { ResetCodecState(); }

CGuardedRows::CGuardedRows(int width, int rows, eAlignment alignment) {
  auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (width <= 0 || static_cast<std::size_t>(width) > pageBytes || rows <= 0) {
    throw std::invalid_argument("CGuardedRows: width must fit one page");
  }
  // Pages before each row's page: none right-aligned, two (the guard above) left-aligned.
  const std::size_t leadingPages = alignment == kLeft ? 2 : 0;
  m_nMappingBytes = pageBytes * (2 * static_cast<std::size_t>(rows) + 1 + leadingPages);
  void* pMapping = mmap(nullptr, m_nMappingBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pMapping == MAP_FAILED) {
    throw std::runtime_error("CGuardedRows: mmap failed");
  }
  m_pbyMapping = static_cast<uint8_t*>(pMapping);
  m_nStride = static_cast<int32_t>(2 * pageBytes);
  for (int y = 0; y < rows; ++y) {
    if (mprotect(m_pbyMapping + pageBytes * (leadingPages + 2 * y), pageBytes,
                 PROT_READ | PROT_WRITE) != 0) {
      munmap(m_pbyMapping, m_nMappingBytes);
      throw std::runtime_error("CGuardedRows: mprotect failed");
    }
  }
  m_pbyFirstRow = alignment == kLeft ? m_pbyMapping + leadingPages * pageBytes
                                     : m_pbyMapping + pageBytes - width;
}

CGuardedRows::~CGuardedRows() { munmap(m_pbyMapping, m_nMappingBytes); }

// out = M in M' with M the basis (forward) or its transpose (inverse), rows first.
void SeparableTransform(const double* pIn, double* pOut, bool bInverse) {
  const tagDctBasis& basis = Basis();
  auto m = [&basis, bInverse](int i, int j) {
    return bInverse ? basis.value[j][i] : basis.value[i][j];
  };
  double rows[64];
  for (int y = 0; y < 8; ++y) {
    for (int i = 0; i < 8; ++i) {
      double sum = 0;
      for (int j = 0; j < 8; ++j) {
        sum += m(i, j) * pIn[8 * y + j];
      }
      rows[8 * y + i] = sum;
    }
  }
  for (int x = 0; x < 8; ++x) {
    for (int i = 0; i < 8; ++i) {
      double sum = 0;
      for (int j = 0; j < 8; ++j) {
        sum += m(i, j) * rows[8 * j + x];
      }
      pOut[8 * i + x] = sum;
    }
  }
}

void ForwardDctDouble(const double* pIn, double* pOut) { SeparableTransform(pIn, pOut, false); }

void InverseDctDouble(const double* pIn, double* pOut) { SeparableTransform(pIn, pOut, true); }

bool IsEmptyHolder(const ::MediaCodecHolder& holder) {
  return holder.m_nCodecType == 0 && holder.m_pInstance == nullptr && holder.m_adwUnused[0] == 0 &&
         holder.m_adwUnused[1] == 0 && holder.m_pExtraBlock == nullptr && holder.m_nWidth == 0 &&
         holder.m_nHeight == 0 && holder.m_dwUnused7 == 0;
}

}  // namespace CodecTest
