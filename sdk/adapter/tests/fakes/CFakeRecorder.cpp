/*
 * Keeps one process-wide list of the calls the fakes report and decides what each call answers. A
 * test programs results and out handles by function name, Record looks them up as the call
 * arrives, and the readers return copies of the list. Access to this shared state goes through one
 * mutex, so calls from several threads are stored one at a time.
 */
#include "CFakeRecorder.h"

#include <map>
#include <mutex>

namespace {

struct Notebook {
  std::mutex lock;
  std::vector<FakeCall> calls;
  std::map<std::string, int32_t> results;
  std::map<std::string, int32_t> outHandles;
  int32_t hNextHandle = 700000;
};

Notebook& TheNotebook() {
  static Notebook notebook;
  return notebook;
}

}  // namespace

void CFakeRecorder::Reset() {
  Notebook& book = TheNotebook();
  std::lock_guard<std::mutex> guard(book.lock);
  book.calls.clear();
  book.results.clear();
  book.outHandles.clear();
  book.hNextHandle = 700000;
}

void CFakeRecorder::ClearCalls() {
  Notebook& book = TheNotebook();
  std::lock_guard<std::mutex> guard(book.lock);
  book.calls.clear();
}

void CFakeRecorder::SetResult(const std::string& strFunction, int32_t nResult) {
  Notebook& book = TheNotebook();
  std::lock_guard<std::mutex> guard(book.lock);
  book.results[strFunction] = nResult;
}

void CFakeRecorder::SetOutHandle(const std::string& strFunction, int32_t hHandle) {
  Notebook& book = TheNotebook();
  std::lock_guard<std::mutex> guard(book.lock);
  book.outHandles[strFunction] = hHandle;
}

int32_t CFakeRecorder::Record(const char* pszFunction, std::vector<uint64_t> words, int32_t* phOut,
                              std::string strText) {
  Notebook& book = TheNotebook();
  std::lock_guard<std::mutex> guard(book.lock);
  book.calls.push_back({pszFunction, std::move(words), std::move(strText)});
  auto result = book.results.find(pszFunction);
  int32_t nResult = result != book.results.end() ? result->second : 0;
  // Mirrors an open that fails: with a non-zero result the out handle stays untouched and no
  // number is used up. Without a programmed handle the first success gets 700000, the next 700001.
  if (nResult == 0 && phOut != nullptr) {
    auto handle = book.outHandles.find(pszFunction);
    *phOut = handle != book.outHandles.end() ? handle->second : book.hNextHandle++;
  }
  return nResult;
}

std::vector<FakeCall> CFakeRecorder::Calls() {
  Notebook& book = TheNotebook();
  std::lock_guard<std::mutex> guard(book.lock);
  return book.calls;
}

std::vector<FakeCall> CFakeRecorder::CallsOf(const std::string& strFunction) {
  std::vector<FakeCall> selected;
  // Calls() has already released the lock and returned a copy, so moving its elements out leaves
  // the stored list intact.
  for (auto& call : Calls()) {
    if (call.strFunction == strFunction) selected.push_back(std::move(call));
  }
  return selected;
}

std::vector<std::string> CFakeRecorder::Names() {
  std::vector<std::string> names;
  for (const auto& call : Calls()) names.push_back(call.strFunction);
  return names;
}
