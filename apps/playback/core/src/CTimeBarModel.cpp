#include "CTimeBarModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace Ostrel {

void CTimeBarModel::SetGeometry(int nLeft, int nTop, int nWidth, int nHeight) {
  m_nLeft = nLeft;
  m_nTop = nTop;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_dBase = nWidth / 24.0;
  m_dPixelsPerHour = m_dBase;
  m_dOffset = 0;
  m_nMinorTicks = 2;
  Recompute();
}

void CTimeBarModel::Recompute() {
  m_vecHours.clear();
  m_vecMinor.clear();
  for (int i = 0; i < 24; ++i) {
    m_vecHours.push_back(static_cast<int>(std::floor((i + 1) * m_dPixelsPerHour + m_nLeft + m_dOffset)));
  }
  for (int j = 0; j <= 24 * m_nMinorTicks - 2; ++j) {
    m_vecMinor.push_back(static_cast<int>(
        std::floor((j + 1) * m_dPixelsPerHour / m_nMinorTicks + m_nLeft + m_dOffset)));
  }
}

std::vector<CTimeBarModel::TickLabel> CTimeBarModel::Labels() const {
  std::vector<TickLabel> vecLabels;
  if (!HasGeometry() || m_nMinorTicks <= 0) return vecLabels;
  const int n = m_nMinorTicks;
  const double dTickPixels = m_dPixelsPerHour / n;
  // Every how many ticks a label goes, a multiple of nBase, so that labels stand at least the
  // spacing apart (one pixel more, as each position is floored) at an even step.
  const auto LabelStep = [dTickPixels](int nBase, int nSpacing) {
    return nBase * std::max(1, static_cast<int>(std::ceil((nSpacing + 1) / (nBase * dTickPixels))));
  };
  // Tick k of an hour stands at k x 60 / n minutes: on a whole minute every n / gcd(n, 60) ticks.
  // Those get "H:MM". Where none of them can be labelled inside the hour (a tick count such as 23
  // puts no tick on a whole minute), the ticks get their own time to the second, "H:MM:SS". A
  // label never shows a rounded minute: it reads the time of the tick it stands at.
  int nStep = LabelStep(n / std::gcd(n, 60), kMinuteLabelSpacing);
  const bool bSeconds = nStep >= n;
  if (bSeconds) nStep = LabelStep(1, kSecondLabelSpacing);
  const int nSpacing = bSeconds ? kSecondLabelSpacing : kMinuteLabelSpacing;
  const auto Inside = [this](int nX) { return nX >= m_nLeft && nX <= m_nLeft + m_nWidth; };
  const auto HourX = [this](int nHour) {
    return static_cast<int>(std::floor(nHour * m_dPixelsPerHour + m_nLeft + m_dOffset));
  };
  for (int nHour = 0; nHour < 24; ++nHour) {
    const int nX = HourX(nHour);
    if (Inside(nX)) vecLabels.push_back({nX, std::to_string(nHour), true});
    const int nNextHourX = HourX(nHour + 1);
    for (int k = nStep; k < n; k += nStep) {
      const int nTickX = m_vecMinor[static_cast<std::size_t>(nHour * n + k - 1)];
      if (nNextHourX - nTickX < nSpacing) break;
      if (!Inside(nTickX)) continue;
      char szText[16];
      if (bSeconds) {
        const int nSeconds = static_cast<int>(std::lround(k * 3600.0 / n));
        std::snprintf(szText, sizeof szText, "%d:%02d:%02d", nHour, nSeconds / 60, nSeconds % 60);
      } else {
        std::snprintf(szText, sizeof szText, "%d:%02d", nHour, k * 60 / n);
      }
      vecLabels.push_back({nTickX, szText, false});
    }
  }
  return vecLabels;
}

int CTimeBarModel::XOf(const BarTime& stTime, double dP) const {
  return static_cast<int>(std::floor(stTime.m_nHour * dP + stTime.m_nMinute / 60.0 * dP +
                                     stTime.m_nSecond / 3600.0 * dP)) +
         m_nLeft;
}

int CTimeBarModel::XOf(const BarTime& stTime) const { return XOf(stTime, m_dPixelsPerHour); }

BarTime CTimeBarModel::TimeAt(int nX) const {
  BarTime stTime;
  if (m_dPixelsPerHour <= 0) return stTime;
  double b = std::max(nX, 0) - m_dOffset;
  const int h = static_cast<int>(std::floor(b / m_dPixelsPerHour));
  b -= h * m_dPixelsPerHour;
  const int m = static_cast<int>(std::floor(b / m_dPixelsPerHour * 60));
  const int s = static_cast<int>(std::floor((b - m * m_dPixelsPerHour / 60) / m_dPixelsPerHour * 3600));
  stTime.m_nHour = std::clamp(h, 0, 23);
  stTime.m_nMinute = std::clamp(m, 0, 59);
  stTime.m_nSecond = std::clamp(s, 0, 59);
  return stTime;
}

void CTimeBarModel::Wheel(int nDelta) {
  if (!HasGeometry()) return;
  if (nDelta > 0) {
    if (m_dPixelsPerHour < 24 * m_dBase) {
      m_dPixelsPerHour = std::min(m_dPixelsPerHour * 1.1, 24 * m_dBase);
    }
    if (m_dPixelsPerHour / (m_dBase / 2) >= m_nMinorTicks + 1) ++m_nMinorTicks;
  } else {
    if (m_dPixelsPerHour > m_dBase) m_dPixelsPerHour = std::max(m_dPixelsPerHour * 0.9, m_dBase);
    if (m_nMinorTicks > m_dPixelsPerHour / (m_dBase / 2)) {
      m_nMinorTicks = static_cast<int>(m_dPixelsPerHour / (m_dBase / 2));
    }
  }
  m_dOffset = std::trunc(XOf(m_stLabel, m_dBase)) - std::trunc(XOf(m_stLabel, m_dPixelsPerHour));
  Recompute();
}

void CTimeBarModel::ButtonDown(int nX) {
  m_bDragging = true;
  m_nLastX = nX;
}

void CTimeBarModel::ButtonUp() { m_bDragging = false; }

void CTimeBarModel::MouseMove(int nX) {
  if (!m_bDragging) {
    m_stLabel = TimeAt(nX);
    return;
  }
  const double dLimit = m_nWidth - 24 * m_dPixelsPerHour;
  m_dOffset += nX - m_nLastX;
  m_nLastX = nX;
  if (m_dOffset > 0) {
    m_dOffset = 0;
    m_stLabel = TimeAt(nX);
  } else if (m_dOffset < dLimit) {
    m_dOffset = dLimit;
    m_stLabel = TimeAt(nX);
  }
  Recompute();
}

bool CTimeBarModel::DoubleClick(int nX) {
  m_stCursor = TimeAt(nX);
  if (!m_bMouseInside) m_stLabel = m_stCursor;
  m_bCursorShown = true;
  return true;
}

void CTimeBarModel::SetClock(const BarTime& stTime) {
  m_stCursor = stTime;
  if (!m_bMouseInside) m_stLabel = stTime;
}

void CTimeBarModel::SetFirstRow(int nRow) { m_nFirstRow = std::clamp(nRow, 0, kMaxFirstRow); }

}  // namespace Ostrel
