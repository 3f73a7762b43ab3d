#include "UiTestSupport.h"

#include <algorithm>

#include "KestoQtTestApp.h"

namespace UiTest {

QApplication& App() { return KestoTest::QtApp(); }

bool ProcessEventsUntil(const std::function<bool()>& fnCondition) {
  return KestoTest::ProcessEventsUntil(fnCondition);
}

bool CFakeView::Saw(const std::string& strCall) const {
  return std::find(m_vecCalls.begin(), m_vecCalls.end(), strCall) != m_vecCalls.end();
}

CTestCore::CTestCore(const tagSetup& stSetup)
    : m_pPlayer(stSetup.bSnapshots ? std::make_unique<DesktopTest::CSnapshotPlayer>()
                                   : std::make_unique<DesktopTest::CRecordingPlayer>()) {
  DesktopTest::PinTimeZoneToUtc();
  m_pSecrets = std::make_unique<KestoPlatform::CSecretBox>(m_folder.Sub("key/secret.key"));
  Orvane::CoreOptions options =
      DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, *m_pPlayer, m_observer, *m_pSecrets);
  options.bStartAdapter = false;
  options.bRecordWriters = false;
  m_pCore = std::make_unique<Orvane::COrvaneCore>(options);
  if (stSetup.bInitialise) m_pCore->Initialise();
}

CTestCore::~CTestCore() { m_pCore.reset(); }

void CTestCore::Bind(int32_t nWindow, int32_t nPort, int32_t nDevChannelNum) {
  Orvane::ChannelRecord stSlot;
  stSlot.m_strIp = "127.0.0.1";
  stSlot.m_strMAC = "02-00-00-00-00-" + std::to_string(10 + nWindow);
  stSlot.m_strName = "cam" + std::to_string(nWindow);
  stSlot.m_strUserName = "admin";
  stSlot.m_strPassword = "secret";
  stSlot.m_nPort = nPort;
  stSlot.m_nDevChannelNum = nDevChannelNum;
  m_pCore->Slots().Set(nWindow, stSlot);
}

}  // namespace UiTest

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// on the first text drawn); that is not this code's leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
