// npLumiraView: the text conversions and the method table as tables, the entry points and the
// browser callbacks through a small test browser, and the plug-in driving the viewer control by
// name against the P2P simulator camera, with the state of a clicked pane delivered to the page's
// function on the plug-in thread, each object answering for its own instance; and the plug-in in
// the harness nphost on an X server, where a real mouse click on a pane reaches the page.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "CChildProcess.h"
#include "CNpBrowser.h"
#include "ControlTestKit.h"
#include "KestoQtTestApp.h"
#include "NpMethodTable.h"
#include "NpTextCodec.h"
#include "NpapiShapes.h"
#include "PaneLayout.h"
#include "WmPhoneManageService.h"

namespace {

using namespace NpLumiraView;

// The three errors tell the failures apart. Incomplete means the input ended inside a sequence, as
// "\xC3" alone does. Invalid means the next byte was there but did not fit, as in "\xC3\x41". Not
// convertible means the first byte cannot start a character.
TEST(NpTextCodec, Utf8ToUtf16AsATable) {
  const struct {
    std::string strBytes;
    std::u16string strWide;
    // An empty text stands for success; strWide is compared in that case alone, so the failing
    // rows leave it empty.
    const char* pszError;
  } kCases[] = {
      {"abc", u"abc", ""},
      {"\xC3\xA9", u"\u00E9", ""},
      {"\xE4\xB8\xAD", u"\u4E2D", ""},
      {"\xF0\x9F\x98\x80", u"\U0001F600", ""},  // a pair, not refused
      {"\xC3", u"", kIncompleteUtf8},
      {"\xE4\xB8", u"", kIncompleteUtf8},
      {"\xC3\x41", u"", kInvalidUtf8},
      {"\xC0\xAF", u"", kInvalidUtf8},          // overlong '/'
      {"\xE0\x80\xAF", u"", kInvalidUtf8},      // overlong '/'
      {"\xED\xA0\x80", u"", kInvalidUtf8},      // an encoded surrogate
      {"\xF4\x90\x80\x80", u"", kInvalidUtf8},  // above U+10FFFF
      {"\x80", u"", kNotConvertible},
      {"\xFF", u"", kNotConvertible},
  };
  for (const auto& c : kCases) {
    std::u16string strWide;
    std::string strError;
    bool bOk = Utf8ToUtf16(c.strBytes.data(), uint32_t(c.strBytes.size()), strWide, strError);
    EXPECT_EQ(bOk, std::string(c.pszError).empty()) << c.strBytes;
    EXPECT_EQ(strError, c.pszError);
    if (bOk) EXPECT_EQ(strWide, c.strWide);
  }
  EXPECT_EQ(Utf16ToUtf8(u"\u4E2D"), "\xE4\xB8\xAD");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80") << "a pair is one character";
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx") << "a lone surrogate";
}

// Pins the table's size and numbering, then the lookup by name and count, then how arguments are
// converted to the type a method declares.
TEST(NpMethodTable, TheFiftyOneNamesWithTheirCounts) {
  ASSERT_EQ(MethodTable().size(), 51u);
  // Ids run from 1 in table order, so entry 0 has id 1 and the last has 51. A method inserted in
  // the middle shifts the ids after it and still passes here.
  for (std::size_t i = 0; i < MethodTable().size(); ++i) EXPECT_EQ(MethodTable()[i].nDispatchId, int32_t(i + 1));
  const struct {
    const char* pszName;
    uint32_t dwCount;
    // Whether a lookup with this name and count finds a method. The same name can be found with 8
    // arguments and not with 7, and case matters.
    bool bRuns;
  } kCases[] = {{"StartVideo", 8, true},  {"StartVideo", 7, false}, {"startvideo", 8, false}, {"StopVideo", 1, false},
                {"PtzCtrlUp", 2, true},   {"OpenSearch", 7, true},  {"GetPlayWndModel", 0, true},
                {"GetCurWndIndex", 3, true}, {"SetStateCallBack", 2, true}, {"GetDeviceState", 3, true}};
  for (const auto& c : kCases) EXPECT_EQ(FindMethod(c.pszName, c.dwCount) != nullptr, c.bRuns) << c.pszName << "/" << c.dwCount;
  // HasMethod goes by the name alone, without a count, and is as strict about case as FindMethod.
  EXPECT_FALSE(HasMethod("startvideo"));
  EXPECT_TRUE(HasMethod("GetPlayWndModel"));
  std::vector<Component::CVariant> vecArgs;
  std::string strError;
  NPVariant aArgs[1] = {};
  aArgs[0].type = NPVariantType_Double;
  // 2.9 tells truncation from rounding: the expected value is 2, where rounding would give 3.
  aArgs[0].value.doubleValue = 2.9;
  ASSERT_TRUE(ConvertArguments(*FindMethod("SetPlayWndModel", 1), aArgs, 1, vecArgs, strError));
  EXPECT_EQ(vecArgs[0], Component::CVariant(int32_t(2)));
  aArgs[0].type = NPVariantType_Int32;
  // For a boolean parameter a number other than 0 or 1 still counts as true. The reverse does not
  // hold: a boolean given for a number is refused below.
  aArgs[0].value.intValue = 5;
  ASSERT_TRUE(ConvertArguments(*FindMethod("SetFullScreen", 1), aArgs, 1, vecArgs, strError));
  EXPECT_EQ(vecArgs[0], Component::CVariant(true));
  aArgs[0].type = NPVariantType_Bool;
  EXPECT_FALSE(ConvertArguments(*FindMethod("SetPlayWndModel", 1), aArgs, 1, vecArgs, strError))
      << "a value of another type is not read as a number";
  // One whole four-byte character followed by the first byte of another. The length 5 takes in
  // that last byte, so the conversion has to fail at the end of the text although its start is
  // good.
  const char* pszFour = "\xF0\x9F\x98\x80\xC3";
  aArgs[0].type = NPVariantType_String;
  aArgs[0].value.stringValue = {pszFour, 5};
  EXPECT_FALSE(ConvertArguments(*FindMethod("DownloadRecFile", 1), aArgs, 1, vecArgs, strError));
  EXPECT_EQ(strError, kIncompleteUtf8);
}

using KestoNpapi::CNpBrowser;
NPVariant Text(const char* pszText) { return CNpBrowser::Text(pszText); }
NPVariant Number(int32_t iValue) { return CNpBrowser::Number(iValue); }

// Loads the built plug-in library into the test process itself, next to the simulator camera. The
// tests can therefore call its function table directly and also reach its Qt widgets.
class NpPlugin : public ControlTest::CCameraFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget exists, so it comes ahead of everything
    // that could create one.
    KestoTest::QtApp();
    CCameraFixture::SetUp();
    // Puts the plug-in's data under the test's own folder, which is where the GetRecordPath check
    // below expects it. It is set before the library loads, so code that runs at load time sees it
    // too.
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
    std::string strError;
    // The library is looked for beside the test executable, so the working directory does not
    // matter. A failed load ends SetUp, and the test body is then not run.
    ASSERT_TRUE(m_browser.Load(std::filesystem::read_symlink("/proc/self/exe").parent_path().string() +
                                   "/libnpLumiraView.so",
                               strError))
        << strError;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the path would otherwise carry over into
    // the tests that follow.
    unsetenv("XDG_DATA_HOME");
    CCameraFixture::TearDown();
  }
  // As a member it lives until the fixture object is destroyed, which is after TearDown.
  CNpBrowser m_browser;
};

TEST_F(NpPlugin, EntryPointsAndCallbacksAsTables) {
  // The entry points are fetched by symbol so that they can be handed tables with a wrong size or
  // version.
  auto pfnEntry = reinterpret_cast<NPError (*)(NPPluginFuncs*)>(m_browser.Symbol("NP_GetEntryPoints"));
  auto pfnInit = reinterpret_cast<NPError (*)(NPNetscapeFuncs*)>(m_browser.Symbol("NP_Initialize"));
  NPPluginFuncs small{};
  // The size field is what the caller claims, and the plug-in has to check it before filling the
  // table. 76 is refused and 80 accepted, which fixes the limit to within one pointer on a 32-bit
  // layout.
  small.size = 76;
  EXPECT_EQ(pfnEntry(&small), 3);
  small.size = 80;
  EXPECT_EQ(pfnEntry(&small), 0);
  EXPECT_EQ(small.version, 27);
  EXPECT_EQ(pfnEntry(nullptr), 3);
  // This is a copy, so spoiling its version and size leaves the table of m_browser as it was.
  NPNetscapeFuncs browser = m_browser.Functions();
  // NPAPI keeps the major version in the high byte: 0x0100 is major 1, while the accepted 27 is
  // major 0.
  browser.version = 0x0100;
  EXPECT_EQ(pfnInit(&browser), 8);
  // The version is made good again first, so the refusal that follows can come from the size
  // alone.
  browser.version = 27;
  browser.size = 220;
  EXPECT_EQ(pfnInit(&browser), 3);
  EXPECT_EQ(pfnInit(nullptr), 3);
  // An instance is created after this call, so the function table has to go on working once
  // shutdown has run.
  EXPECT_EQ(reinterpret_cast<NPError (*)()>(m_browser.Symbol("NP_Shutdown"))(), 0);

  NPPluginFuncs& plugin = m_browser.Plugin();
  EXPECT_EQ(plugin.newp(nullptr, nullptr, 1, 0, nullptr, nullptr, nullptr), 2);
  NPP_t npp{};
  ASSERT_EQ(plugin.newp(nullptr, &npp, 1, 0, nullptr, nullptr, nullptr), 0);
  const char* pszText = nullptr;
  EXPECT_EQ(plugin.getvalue(&npp, NPPVpluginNameString, &pszText), 0);
  EXPECT_STREQ(pszText, "npLumiraView");
  EXPECT_EQ(plugin.getvalue(&npp, NPPVpluginDescriptionString, &pszText), 0);
  EXPECT_STREQ(pszText, "npLumiraView Plugin");
  EXPECT_EQ(plugin.getvalue(&npp, NPPVariable(99), &pszText), 1);
  EXPECT_EQ(plugin.writeready(&npp, nullptr), 268'435'455);
  // The buffer is null and yet all 4096 bytes are reported as taken, so stream data is consumed
  // without being read.
  EXPECT_EQ(plugin.write(&npp, nullptr, 0, 4096, nullptr), 4096);
  EXPECT_EQ(plugin.write(nullptr, nullptr, 0, 4096, nullptr), 2);
  EXPECT_EQ(plugin.setwindow(&npp, nullptr), 1);
  // With both arguments null the answer is 2, not the 1 of a missing window: the instance is
  // checked first.
  EXPECT_EQ(plugin.setwindow(nullptr, nullptr), 2);
  NPObject* pObject = m_browser.Scriptable(&npp);
  ASSERT_NE(pObject, nullptr);
  NPVariant result{};
  EXPECT_TRUE(m_browser.Invoke(pObject, "GetPlayWndModel", {}, result)) << "accepted before the window";
  EXPECT_EQ(result.type, NPVariantType_Void);
  // The object from Scriptable is a reference the test holds, given back before its instance is
  // destroyed.
  m_browser.Functions().releaseobject(pObject);
  EXPECT_EQ(plugin.destroy(&npp, nullptr), 0);
  EXPECT_EQ(plugin.destroy(nullptr, nullptr), 2);
}

// Two instances run side by side to show that neither touches the other's viewer. The first then
// goes through the whole path: register a function, start video, wait until it plays, click a pane
// and run the queued delivery.
TEST_F(NpPlugin, APageStartsVideoByNameAndAClickDeliversTheState) {
  StartDevice();
  NPPluginFuncs& plugin = m_browser.Plugin();
  NPP_t first{}, second{};
  ASSERT_EQ(plugin.newp(nullptr, &first, 1, 0, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(plugin.newp(nullptr, &second, 1, 0, nullptr, nullptr, nullptr), 0);
  QWidget pageA, pageB;
  pageA.resize(640, 480);
  pageB.resize(320, 240);
  // The page widgets are never shown. Calling winId() makes Qt create the native window whose
  // handle the plug-in embeds into.
  NPWindow windowA{reinterpret_cast<void*>(uintptr_t(pageA.winId())), 0, 0, 640, 480, 0, 0, 0, 0, nullptr, 1};
  NPWindow windowB{reinterpret_cast<void*>(uintptr_t(pageB.winId())), 0, 0, 320, 240, 0, 0, 0, 0, nullptr, 1};
  ASSERT_EQ(plugin.setwindow(&first, &windowA), 0);
  ASSERT_EQ(plugin.setwindow(&second, &windowB), 0);
  // The search for the pane further down still expects a host 640 wide, so it also proves that
  // this new width was not applied.
  windowA.width = 800;
  EXPECT_EQ(plugin.setwindow(&first, &windowA), 0) << "a later size change is taken and ignored";
  NPObject* pA = m_browser.Scriptable(&first);
  NPObject* pB = m_browser.Scriptable(&second);
  NPVariant result{};
  ASSERT_TRUE(m_browser.Invoke(pA, "GetPlayWndModel", {}, result));
  EXPECT_EQ(result.type, NPVariantType_Int32);
  EXPECT_EQ(result.value.intValue, 7);
  ASSERT_TRUE(m_browser.Invoke(pB, "SetPlayWndModel", {Number(2)}, result));
  ASSERT_TRUE(m_browser.Invoke(pB, "GetPlayWndModel", {}, result));
  EXPECT_EQ(result.value.intValue, 2) << "the second object drives its own viewer";
  ASSERT_TRUE(m_browser.Invoke(pA, "GetPlayWndModel", {}, result));
  EXPECT_EQ(result.value.intValue, 7) << "and the first object still its own";
  // A wrong count and a bad value end differently: here Invoke succeeds with a void result, while
  // the broken text below makes it fail and sets an exception.
  ASSERT_TRUE(m_browser.Invoke(pA, "StopVideo", {Number(1)}, result));
  EXPECT_EQ(result.type, NPVariantType_Void) << "a wrong argument count does nothing";
  EXPECT_FALSE(m_browser.Invoke(pA, "DownloadRecFile", {Text("\xF0\x9F\x98")}, result));
  EXPECT_EQ(m_browser.LastException(), kIncompleteUtf8);

  std::vector<std::vector<std::string>> vecCalls;
  // The function writes to vecCalls by reference, so the vector has to outlive the last RunQueue.
  NPObject* pFunction = m_browser.MakeFunction(&first, [&](const std::vector<std::string>& vecArgs) { vecCalls.push_back(vecArgs); });
  NPVariant function{};
  function.type = NPVariantType_Object;
  function.value.objectValue = pFunction;
  ASSERT_TRUE(m_browser.Invoke(pA, "SetStateCallBack", {Number(1), function}, result));
  EXPECT_EQ(result.value.intValue, 0);
  ASSERT_TRUE(m_browser.Invoke(pA, "StartVideo",
                               {Text(ControlTest::kDeviceId), Number(1), Text("admin"), Text("admin"), Text("127.0.0.1"),
                                Number(1), Text("cam"), Text("")},
                               result));
  EXPECT_EQ(result.value.intValue, 0);
  // The type is tested before the number because the value is a union: intValue has a meaning for
  // Int32 alone. A failed call leaves the state void, which reads as not playing yet.
  auto playing = [&] {
    NPVariant state{};
    m_browser.Invoke(pA, "GetDeviceState", {Number(1), Text(ControlTest::kDeviceId), Number(1)}, state);
    return state.type == NPVariantType_Int32 && state.value.intValue == 1;
  };
  // StartVideo answers 0 before the picture runs, so the state is polled. Qt events are processed
  // meanwhile because the viewer's widgets live on this thread.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil(playing));
  ASSERT_TRUE(m_browser.Invoke(pA, "GetRecordPath", {}, result));
  ASSERT_EQ(result.type, NPVariantType_String);
  // An NPAPI string carries its length and need not end in a zero, so it is built from both parts.
  EXPECT_EQ(std::string(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length),
            m_folder.Path() + "/data/LumiraView/Rec");
  // The returned string belongs to the caller and is freed through the browser's table.
  m_browser.Functions().releasevariantvalue(&result);

  QWidget* pPane = nullptr;
  // Pane names repeat between instances, so the host's width decides: 640 is the first instance,
  // 320 the second.
  for (QWidget* pWidget : QApplication::allWidgets())
    if (pWidget->objectName() == "Pane0" && pWidget->window()->objectName() == "npLumiraViewHost" &&
        pWidget->window()->width() == 640)
      pPane = pWidget;
  ASSERT_NE(pPane, nullptr);
  QPointF point(40, 40);
  QMouseEvent press(QEvent::MouseButtonPress, point, pPane->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, point, pPane->mapToGlobal(point), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, which is why the events may live on
  // the stack.
  QApplication::sendEvent(pPane, &press);
  QApplication::sendEvent(pPane, &release);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return m_browser.HasQueued(); })) << "the state waits for the plug-in thread";
  EXPECT_TRUE(vecCalls.empty()) << "nothing is delivered outside the plug-in thread's turn";
  m_browser.RunQueue();
  ASSERT_EQ(vecCalls.size(), 1u);
  EXPECT_EQ(vecCalls[0], (std::vector<std::string>{"1", "0", "0", "1", ControlTest::kDeviceId, "1"}));

  m_browser.Invoke(pA, "StopAllVideo", {}, result);
  m_browser.Functions().releaseobject(pFunction);
  m_browser.Functions().releaseobject(pA);
  m_browser.Functions().releaseobject(pB);
  EXPECT_EQ(plugin.destroy(&first, nullptr), 0);
  EXPECT_EQ(plugin.destroy(&second, nullptr), 0);
  // Runs whatever was still queued when the instances went. Such a late call has to cope with a
  // destroyed instance, and the objects captured above are still in scope.
  m_browser.RunQueue();
}

// The absolute path of a program on the search path; empty when there is none.
std::string ProgramPath(const char* pszName) {
  std::string strPath = ControlTest::RunCommand(std::string("command -v ") + pszName + " 2>/dev/null");
  while (!strPath.empty() && (strPath.back() == '\n' || strPath.back() == ' ')) strPath.pop_back();
  // For a shell builtin or alias the shell prints a name or a definition instead of a path, so
  // anything not starting with a slash counts as not found.
  return !strPath.empty() && strPath[0] == '/' ? strPath : std::string();
}

// One word for the shell, whatever it holds.
std::string Quoted(const std::string& strWord) {
  std::string strQuoted = "'";
  // A single quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
  // added and the word reopened: it's becomes 'it'\''s'.
  for (char c : strWord) strQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return strQuoted + "'";
}

std::string FileText(const std::string& strPath) {
  // A file that does not exist yet reads as empty text, which lets callers poll for it from the
  // moment the process starts.
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The six values of each "state:" line that nphost's page function printed, in order.
std::vector<std::vector<std::string>> PrintedStates(const std::string& strLog) {
  std::vector<std::vector<std::string>> vecStates;
  std::istringstream lines(strLog);
  const std::string strPrefix = "state: ";
  for (std::string strLine; std::getline(lines, strLine);) {
    if (strLine.rfind(strPrefix, 0) != 0) continue;
    std::vector<std::string> vecValues;
    std::size_t start = strPrefix.size();
    // Splitting at every single space keeps empty values. "state: 0 0 -1 -1  0" has two spaces in
    // a row and gives 0, 0, -1, -1, an empty device id and 0; reading word by word would lose the
    // fifth value.
    for (std::size_t end; (end = strLine.find(' ', start)) != std::string::npos; start = end + 1)
      vecValues.push_back(strLine.substr(start, end - start));
    vecValues.push_back(strLine.substr(start));
    vecStates.push_back(vecValues);
  }
  return vecStates;
}

// The plug-in in the harness nphost on an X server of its own (Xvfb on a free display), the page
// function registered through nphost's command line, and real mouse clicks (XTest, by xdotool)
// on the panes of nphost's window.
class NpHostWindow : public NpPlugin {
 protected:
  // A skipped test comes through here as well, with neither process started, so Terminate has to
  // answer true for that case.
  void TearDown() override {
    // The host goes before its X server and the camera.
    EXPECT_TRUE(m_host.Terminate());
    EXPECT_TRUE(m_server.Terminate());
    NpPlugin::TearDown();
  }
  // Starts Xvfb; the display number once it takes connections, or -1.
  int32_t StartServer(const std::string& strXvfb) {
    // The shell opens descriptor 3 on this file, then exec replaces it with Xvfb, so m_server
    // holds the server itself and Terminate does not stop a mere shell.
    const std::string strDisplayFile = m_folder.Path() + "/display";
    // -displayfd: the server picks a free display and writes its number once it is ready.
    if (!m_server.Start("/bin/sh", {"-c", "exec " + Quoted(strXvfb) +
                                              " -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>" +
                                              Quoted(strDisplayFile)}))
      return -1;
    int32_t iDisplay = -1;
    ControlTest::WaitFor([&] {
      std::string strText = FileText(strDisplayFile);
      // The number counts once its newline is there. Without this check a display 12 caught
      // halfway through writing could be read as 1.
      if (strText.find('\n') == std::string::npos) return false;
      iDisplay = std::atoi(strText.c_str());
      return true;
    }, 60000);
    return iDisplay;
  }
  // Clicks the window point with the left button; false when xdotool found no window to click.
  bool Click(const std::string& strXdotool, const std::string& strDisplay, int32_t x, int32_t y) {
    // In xdotool %1 means the first window the search found, and the coordinates are relative to
    // that window, so its place on the screen does not matter.
    int iExit = -1;
    ControlTest::RunCommand("DISPLAY=" + strDisplay + " " + Quoted(strXdotool) +
                                " search --onlyvisible --name '^nphost$' mousemove --window %1 " + std::to_string(x) +
                                " " + std::to_string(y) + " click 1 >/dev/null 2>&1",
                            &iExit);
    return iExit == 0;
  }

  // Declared before the host, so that the host is also destroyed first.
  KestoPlatform::CChildProcess m_server;
  KestoPlatform::CChildProcess m_host;
};

TEST_F(NpHostWindow, ARealClickOnAPaneDeliversItsStateToThePageFunction) {
  const std::string strXvfb = ProgramPath("Xvfb");
  const std::string strXdotool = ProgramPath("xdotool");
  if (strXvfb.empty() || strXdotool.empty()) {
    // On a build machine with CI set to true a missing tool is a failure, so the test cannot drop
    // out unnoticed; elsewhere it is skipped.
    const char* pszCi = std::getenv("CI");
    if (pszCi != nullptr && std::string(pszCi) == "true") FAIL() << "Xvfb and xdotool are needed (scripts/packages.sh)";
    GTEST_SKIP() << "Xvfb or xdotool is missing (scripts/packages.sh installs them)";
  }
  StartDevice();
  const int32_t iDisplay = StartServer(strXvfb);
  ASSERT_GE(iDisplay, 0) << "Xvfb did not start";
  const std::string strDisplay = ":" + std::to_string(iDisplay);
  const std::string strFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  const std::string strLog = m_folder.Path() + "/nphost.log";
  constexpr int32_t kWidth = 800, kHeight = 600;
  // The page registers its function first, then starts the camera on pane 0. Under the address
  // checker, strict string checks stay off in the host: the X keyboard library hands strndup
  // names that end at their length, not at a zero, which strict checking reads as an overrun.
  ASSERT_TRUE(m_host.Start(
      "/bin/sh",
      {"-c", "export DISPLAY=" + strDisplay + " QT_QPA_PLATFORM=xcb; " +
                 "[ -n \"$ASAN_OPTIONS\" ] && export ASAN_OPTIONS=\"$ASAN_OPTIONS:strict_string_checks=0\"; exec " +
                 Quoted(strFolder + "/nphost") + " --size " +
                 std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " +
                 Quoted(strFolder + "/libnpLumiraView.so") + " SetStateCallBack 1 @state ';' StartVideo " +
                 Quoted(ControlTest::kDeviceId) + " 1 admin admin 127.0.0.1 1 cam '' ';' >" + Quoted(strLog) +
                 " 2>&1"}));
  // The host's output goes to the log file, and this line shows that the commands have run. The
  // registration came earlier on the command line, so its result can be checked without another
  // wait.
  ASSERT_TRUE(ControlTest::WaitFor([&] { return FileText(strLog).find("StartVideo -> 0\n") != std::string::npos; }, 60000))
      << FileText(strLog);
  EXPECT_NE(FileText(strLog).find("SetStateCallBack -> 0\n"), std::string::npos);

  // The panes of the grid's first layout (one large pane and seven small ones) in the window.
  const LumiraView::GridLayout layout = LumiraView::layoutGrid(7, kWidth, kHeight, false, 0);
  auto centre = [&](int32_t iPane) {
    const LumiraView::PaneRect& cell = layout.cells[std::size_t(iPane)];
    return std::pair{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  };
  const struct {
    int32_t iPane;
    std::vector<std::string> vecState;  // playing, recording, sound on, stream type, device id, channel
  } kCases[] = {
      {0, {"1", "0", "0", "1", ControlTest::kDeviceId, "1"}},
      {1, {"0", "0", "-1", "-1", "", "0"}},  // a pane that never showed a device
  };
  // Clicks go to the two panes in turn, each after the state of the one before arrived, until
  // pane 0 plays. Clicks far apart never make a double click (which would change the layout).
  std::map<int32_t, std::vector<std::string>> lastStates;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (std::size_t iTurn = 0; std::chrono::steady_clock::now() < deadline; ++iTurn) {
    const auto& c = kCases[iTurn % std::size(kCases)];
    // Counted before the click, so that an older line in the log is not taken for the answer to
    // this one.
    const std::size_t nBefore = PrintedStates(FileText(strLog)).size();
    const auto point = centre(c.iPane);
    // The click is repeated until xdotool finds the window, which may not be visible yet.
    ASSERT_TRUE(ControlTest::WaitFor([&] { return Click(strXdotool, strDisplay, point.first, point.second); }, 60000))
        << "xdotool found no nphost window on " << strDisplay;
    std::vector<std::vector<std::string>> vecStates;
    // A click without an answer within 10 seconds is not a failure: the loop moves on to the other
    // pane and returns to this one while time remains.
    if (!ControlTest::WaitFor([&] { return (vecStates = PrintedStates(FileText(strLog))).size() > nBefore; }, 10000))
      continue;
    lastStates[c.iPane] = vecStates.back();
    // The size is tested first because reading lastStates[0] would insert an empty entry for a
    // pane that never answered. For example, pane 0 answers not playing, pane 1 answers, and the
    // loop ends when pane 0 is clicked again and plays.
    if (lastStates.size() == std::size(kCases) && lastStates[0] == kCases[0].vecState) break;
  }
  for (const auto& c : kCases) {
    // count does not insert, so a pane without an answer is reported as such and not as an empty
    // state.
    ASSERT_EQ(lastStates.count(c.iPane), 1u) << "no state reached the page after clicks on pane " << c.iPane << ":\n"
                                             << FileText(strLog);
    EXPECT_EQ(lastStates[c.iPane], c.vecState) << "pane " << c.iPane;
  }
  EXPECT_TRUE(m_host.IsRunning()) << "nphost runs on";
}

}  // namespace

// LeakSanitizer finds this function by its plain name, so it needs C linkage and default
// visibility and has to stand outside the unnamed namespace, which is closed and reopened around
// it. Leaks with libfontconfig.so in their call stack are then left out of the report.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// Comparing whole sets makes an extra export fail as well as a missing one. The library is loaded
// into the browser's process, where a stray symbol could clash with another library's.
TEST(NpLumiraViewLibrary, ExportsOnlyTheEntryPoints) {
  EXPECT_EQ(ControlTest::ExportedSymbols("libnpLumiraView.so"),
            (std::set<std::string>{"NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown", "NP_GetMIMEDescription"}));
}

}  // namespace
