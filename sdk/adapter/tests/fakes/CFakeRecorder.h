#pragma once

// The shared notebook of the fake protocol libraries: every fake function records its name and
// arguments here and answers what the test scripted. One instance per process, in its own shared
// library, which the test program and every fake link.

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#define FAKE_RECORDER_API __attribute__((visibility("default")))

struct FakeCall {
  std::string strFunction;      // the exported name, for example "KestoClient_UserLogin"
  std::vector<uint64_t> words;  // the arguments: integers sign- or zero-extended, pointers as is
  std::string strText;          // what a fake copied out of a record during the call
};

class FAKE_RECORDER_API CFakeRecorder {
 public:
  // Forgets the calls and every script.
  static void Reset();
  // Forgets the calls only.
  static void ClearCalls();
  // The result a function answers from now on (0 unless set).
  static void SetResult(const std::string& strFunction, int32_t nResult);
  // The handle a function writes through its out pointer when it answers 0; unless set, every
  // call writes a handle of its own from 700000 upward, outside the adapter's range.
  static void SetOutHandle(const std::string& strFunction, int32_t hHandle);

  static int32_t Record(const char* pszFunction, std::vector<uint64_t> words, int32_t* phOut,
                        std::string strText = {});

  static std::vector<FakeCall> Calls();
  static std::vector<FakeCall> CallsOf(const std::string& strFunction);
  // The names of the calls in order.
  static std::vector<std::string> Names();
};

template <typename T>
uint64_t FakeWord(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
  } else if constexpr (std::is_signed_v<T>) {
    return static_cast<uint64_t>(static_cast<int64_t>(value));
  } else {
    return static_cast<uint64_t>(value);
  }
}

// Records a call with its arguments; a first argument of type int32_t* is the out handle.
template <typename... T>
int32_t FakeRecordCall(const char* pszFunction, const std::tuple<T...>& arguments) {
  int32_t* phOut = nullptr;
  if constexpr (sizeof...(T) > 0) {
    if constexpr (std::is_same_v<std::tuple_element_t<0, std::tuple<T...>>, int32_t*>) {
      phOut = std::get<0>(arguments);
    }
  }
  std::vector<uint64_t> words = std::apply(
      [](auto... value) { return std::vector<uint64_t>{FakeWord(value)...}; }, arguments);
  return CFakeRecorder::Record(pszFunction, std::move(words), phOut);
}
