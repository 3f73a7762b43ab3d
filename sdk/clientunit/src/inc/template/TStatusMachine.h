#pragma once

// A fixed row of steps, each in a state of TState; a step's value starts as TState{} (0). The
// receive state machine keeps its header step and body step in one.

#include <cstddef>

namespace CommonKit {

template <typename TState, std::size_t N>
class TStatusMachine {
 public:
  static constexpr std::size_t kStepCount = N;

  TStatusMachine() { Reset(); }

  // A step outside the row reads as TState{} and is not written.
  TState Get(std::size_t step) const { return step < N ? m_aeState[step] : TState{}; }
  void Set(std::size_t step, TState eState) {
    if (step < N) m_aeState[step] = eState;
  }
  bool Is(std::size_t step, TState eState) const { return Get(step) == eState; }
  void Reset() {
    for (TState& eState : m_aeState) eState = TState{};
  }

 private:
  TState m_aeState[N];
};

}  // namespace CommonKit
