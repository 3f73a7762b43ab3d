// nphost: a browser page in a window for the suite's plug-ins. It loads a plug-in library by its
// path, makes one instance on its X11 window and calls the script methods the command line names,
// in order, printing each result; "@state" as an argument is a page function that prints every
// state it receives. The plug-in's thread calls run on the window's event loop.
//
//   nphost [--size WxH] [--wait MS] [--grab FILE.png] [--quit] LIBRARY [NAME ARG... ;]...
//
// Each call is a method name, its arguments and ";" (a number is passed as a number, "@state" as
// the function, anything else as a text). Exit codes: 0 done, 2 usage, 3 the plug-in could not be
// loaded or started, 5 the window could not be saved.

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CNpBrowser.h"

namespace {

bool IsNumber(const std::string& strWord) {
  if (strWord.empty()) return false;
  std::size_t i = strWord[0] == '-' ? 1 : 0;
  if (i == strWord.size()) return false;
  for (; i < strWord.size(); ++i)
    if (strWord[i] < '0' || strWord[i] > '9') return false;
  return strWord.size() < 11;
}

std::string Describe(const NPVariant& value) {
  switch (value.type) {
    case NPVariantType_Int32: return std::to_string(value.value.intValue);
    case NPVariantType_Double: return std::to_string(value.value.doubleValue);
    case NPVariantType_String:
      return "\"" + std::string(value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length) + "\"";
    default: return "(void)";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int iWidth = 800, iHeight = 600, iWaitMs = 0;
  std::string strGrab, strLibrary;
  bool bQuit = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string strWord = argv[i];
    if (strWord == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &iWidth, &iHeight) != 2) return 2;
    } else if (strWord == "--wait" && i + 1 < argc) {
      iWaitMs = std::atoi(argv[++i]);
    } else if (strWord == "--grab" && i + 1 < argc) {
      strGrab = argv[++i];
    } else if (strWord == "--quit") {
      bQuit = true;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: nphost [--size WxH] [--wait MS] [--grab FILE.png] [--quit] LIBRARY [NAME ARG... ;]...\n");
    return 2;
  }
  strLibrary = argv[i++];
  std::vector<std::vector<std::string>> vecCalls;
  for (std::vector<std::string> vecCall; i <= argc; ++i) {
    if (i == argc || std::string(argv[i]) == ";") {
      if (!vecCall.empty()) vecCalls.push_back(vecCall);
      vecCall.clear();
    } else {
      vecCall.emplace_back(argv[i]);
    }
  }

  KestoNpapi::CNpBrowser browser;
  browser.SetAsyncPoster([](void (*fn)(void*), void* pUser) {
    QMetaObject::invokeMethod(qApp, [fn, pUser] { fn(pUser); }, Qt::QueuedConnection);
  });
  std::string strError;
  if (!browser.Load(strLibrary, strError)) {
    std::fprintf(stderr, "nphost: %s\n", strError.c_str());
    return 3;
  }
  QWidget page;
  page.setWindowTitle("nphost");
  page.resize(iWidth, iHeight);
  page.show();
  NPP_t npp{};
  if (browser.Plugin().newp(nullptr, &npp, 1, 0, nullptr, nullptr, nullptr) != 0) return 3;
  NPWindow window{reinterpret_cast<void*>(uintptr_t(page.winId())), 0, 0, uint32_t(iWidth), uint32_t(iHeight), 0, 0, 0, 0,
                  nullptr, 1};
  if (browser.Plugin().setwindow(&npp, &window) != 0) return 3;
  NPObject* pObject = browser.Scriptable(&npp);
  NPObject* pState = browser.MakeFunction(&npp, [](const std::vector<std::string>& vecArgs) {
    std::printf("state:");
    for (const std::string& strArg : vecArgs) std::printf(" %s", strArg.c_str());
    std::printf("\n");
    std::fflush(stdout);
  });
  int iResult = 0;
  QTimer::singleShot(200, [&] {
    for (const auto& vecCall : vecCalls) {
      std::vector<NPVariant> vecArgs;
      for (std::size_t k = 1; k < vecCall.size(); ++k) {
        if (vecCall[k] == "@state") {
          NPVariant function{};
          function.type = NPVariantType_Object;
          function.value.objectValue = pState;
          vecArgs.push_back(function);
        } else if (IsNumber(vecCall[k])) {
          vecArgs.push_back(KestoNpapi::CNpBrowser::Number(std::atoi(vecCall[k].c_str())));
        } else {
          vecArgs.push_back(KestoNpapi::CNpBrowser::Text(vecCall[k].c_str()));
        }
      }
      NPVariant result{};
      bool bOk = browser.Invoke(pObject, vecCall[0].c_str(), vecArgs, result);
      std::printf("%s -> %s%s\n", vecCall[0].c_str(), bOk ? "" : "failed ", Describe(result).c_str());
      std::fflush(stdout);
      browser.Functions().releasevariantvalue(&result);
    }
    if (!bQuit && strGrab.empty()) return;
    QTimer::singleShot(iWaitMs, [&] {
      if (!strGrab.empty() && !page.grab().save(QString::fromStdString(strGrab))) iResult = 5;
      if (bQuit) application.quit();
    });
  });
  int iExit = application.exec();
  browser.Functions().releaseobject(pState);
  browser.Functions().releaseobject(pObject);
  browser.Plugin().destroy(&npp, nullptr);
  return iResult != 0 ? iResult : iExit;
}
