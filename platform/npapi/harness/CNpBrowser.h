#pragma once

// The browser side of the plug-in interface, for the plug-ins' tests and the harness program
// nphost: it loads a plug-in library by its absolute path, hands it the browser's function table
// (identifiers are their UTF-8 names, memory is malloc'd, objects are counted), makes instances
// on a window id and calls script methods by name. Calls the plug-in asks to run on its thread
// wait in a queue until the host runs them (a test) or hand them to the host's loop (nphost).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "NpapiShapes.h"

namespace KestoNpapi {

class CNpBrowser {
 public:
  using AsyncPoster = std::function<void(void (*)(void*), void*)>;

  CNpBrowser();
  ~CNpBrowser();
  CNpBrowser(const CNpBrowser&) = delete;
  CNpBrowser& operator=(const CNpBrowser&) = delete;

  // Loads the library and runs NP_GetEntryPoints and NP_Initialize; false with a message.
  bool Load(const std::string& strPath, std::string& strError);
  void* Symbol(const char* pszName) const;
  NPNetscapeFuncs& Functions() { return m_stFuncs; }
  NPPluginFuncs& Plugin() { return m_stPlugin; }

  // Where the plug-in's thread calls go; without a poster they wait for RunQueue.
  void SetAsyncPoster(AsyncPoster poster) { m_poster = std::move(poster); }
  bool HasQueued() const { return !m_queue.empty(); }
  void RunQueue();
  const std::string& LastException() const { return m_strLastException; }

  NPObject* Scriptable(NPP npp);
  bool Invoke(NPObject* pObject, const char* pszName, std::vector<NPVariant> vecArgs, NPVariant& result);

  static NPVariant Text(const char* pszText);
  static NPVariant Number(int32_t iValue);
  // A page function object whose default call hands its arguments, as texts, to the function.
  NPObject* MakeFunction(NPP npp, std::function<void(const std::vector<std::string>&)> function);

 private:
  static CNpBrowser* s_pCurrent;
  NPNetscapeFuncs m_stFuncs{};
  NPPluginFuncs m_stPlugin{};
  void* m_hLibrary = nullptr;
  std::deque<std::pair<void (*)(void*), void*>> m_queue;
  AsyncPoster m_poster;
  std::string m_strLastException;
};

}  // namespace KestoNpapi
