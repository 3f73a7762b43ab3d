#pragma once

#include <cstdint>
#include <vector>

#include "CTimeBarModel.h"

namespace NvrPlaybackTest {

using NvrPlayback::SDateTimeRecord;

// The remote playback dialog as the time bar sees it: the sections of the last search, a play
// position and what the bar asked of it.
class CFakeOwner : public NvrPlayback::ITimeBarOwner {
 public:
  bool IsPlaying() const override { return m_bPlaying; }
  int64_t GetPlayPosition() const override { return m_llPosition; }
  void Seek(int64_t llSeconds) override { m_seeks.push_back(llSeconds); }
  void ShowClock(int64_t llSeconds) override { m_clocks.push_back(llSeconds); }
  void Requery() override { ++m_iRequeries; }
  void RefreshMonthMarks() override { ++m_iMarkRefreshes; }
  const std::vector<NCL::RecordSection>* Sections() const override {
    return m_bSearched ? &m_sections : nullptr;
  }
  SDateTimeRecord SearchDay() const override { return m_day; }

  bool m_bPlaying = false;
  int64_t m_llPosition = -1;
  bool m_bSearched = false;
  std::vector<NCL::RecordSection> m_sections;
  SDateTimeRecord m_day{2025, 6, 0, 1, 0, 0, 0, 0};
  std::vector<int64_t> m_seeks, m_clocks;
  int32_t m_iRequeries = 0, m_iMarkRefreshes = 0;
};

}  // namespace NvrPlaybackTest
