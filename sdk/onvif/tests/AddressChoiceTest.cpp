// The local address a search probes from: the Qt-free chooser, the library's choice in a process
// without a UI thread, and the address dialog on the UI thread of a Qt application (offscreen).

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CAddressChoiceDialog.h"
#include "CLocalAddressChooser.h"
#include "IAddressChoice.h"
#include "LogCapture.h"
#include "WindowKit.h"

namespace {

uint32_t Address(const char* pszDotted) {
  in_addr stAddress{};
  inet_pton(AF_INET, pszDotted, &stAddress);
  return stAddress.s_addr;
}

// Answers a scripted index and keeps what it was offered.
class CScriptedChoice final : public Application::IAddressChoice {
 public:
  explicit CScriptedChoice(int nIndex) : m_nIndex(nIndex) {}
  int Choose(const std::vector<std::string>& vecAddresses) override {
    m_vecOffered.push_back(vecAddresses);
    return m_nIndex;
  }
  int m_nIndex;
  std::vector<std::vector<std::string>> m_vecOffered;
};

TEST(OnvifAddressChooserTest, OneAddressIsTakenTwoOrMoreAreOffered) {
  const std::vector<uint32_t> vecTwo = {Address("10.0.0.1"), Address("192.168.7.2")};
  struct Case {
    std::vector<uint32_t> vecAddresses;
    int nScripted;
    bool bChosen;
    uint32_t dwChosen;
    std::size_t offers;
  } astCases[] = {
      {{}, 0, false, 0, 0},
      {{Address("10.0.0.1")}, 5, true, Address("10.0.0.1"), 0},
      {vecTwo, 1, true, Address("192.168.7.2"), 1},
      {vecTwo, 0, true, Address("10.0.0.1"), 1},
      {vecTwo, -1, false, 0, 1},
      {vecTwo, 2, false, 0, 1},
  };
  for (const Case& stCase : astCases) {
    CScriptedChoice choice(stCase.nScripted);
    uint32_t dwChosen = 0;
    EXPECT_EQ(stCase.bChosen,
              Application::CLocalAddressChooser(&choice).Choose(stCase.vecAddresses, dwChosen));
    EXPECT_EQ(stCase.dwChosen, dwChosen);
    ASSERT_EQ(stCase.offers, choice.m_vecOffered.size());
    if (stCase.offers != 0) {
      EXPECT_EQ((std::vector<std::string>{"10.0.0.1", "192.168.7.2"}), choice.m_vecOffered[0]);
    }
  }
  uint32_t dwChosen = 0;
  EXPECT_TRUE(Application::CLocalAddressChooser(nullptr).Choose(vecTwo, dwChosen));
  EXPECT_EQ(Address("10.0.0.1"), dwChosen);
}

TEST(OnvifAddressChoiceWithoutUiTest, NoAddressAndALogLineWhenTheProcessHasNoUiThread) {
  ASSERT_FALSE(WindowKit::HasUiThread());
  CLogCapture log;
  Application::CQtAddressChoice choice;
  EXPECT_EQ(-1, choice.Choose({"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(1u, log.Count("the address dialog cannot be shown"));
  // The chooser then gives no address, so that the search's start fails.
  uint32_t dwChosen = 0;
  EXPECT_FALSE(Application::CLocalAddressChooser(&choice).Choose(
      {Address("10.0.0.1"), Address("10.0.0.2")}, dwChosen));
  EXPECT_EQ(-1, choice.Choose({}));
}

// Finds the dialog once it shows, lets the test act on it and stops looking.
void ActOnDialog(const std::function<void(Application::CAddressChoiceDialog&)>& act) {
  auto* pTimer = new QTimer(qApp);
  QObject::connect(pTimer, &QTimer::timeout, [pTimer, act] {
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
      auto* pDialog = dynamic_cast<Application::CAddressChoiceDialog*>(pWidget);
      if (pDialog == nullptr || !pDialog->isVisible()) continue;
      pTimer->stop();
      pTimer->deleteLater();
      act(*pDialog);
      return;
    }
  });
  pTimer->start(10);
}

TEST(OnvifAddressDialogTest, TheDialogOnTheUiThreadChoosesWithOkOrTheCloseBox) {
  int argc = 1;
  char acName[] = "QWOnvifClientTests";
  char* argv[] = {acName, nullptr};
  QApplication application(argc, argv);
  // The dialog is the only window: its closing must not end the application.
  application.setQuitOnLastWindowClosed(false);
  for (bool bCloseBox : {false, true}) {
    SCOPED_TRACE(bCloseBox ? "close box" : "OK");
    int nChosen = -2;
    // The UI thread runs this loop while the search's thread asks for the choice.
    QEventLoop loop;
    std::thread caller([&] {
      nChosen = Application::CQtAddressChoice().Choose({"10.0.0.1", "10.0.0.2", "10.0.0.3"});
      QMetaObject::invokeMethod(
          &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    });
    ActOnDialog([&](Application::CAddressChoiceDialog& dialog) {
      EXPECT_EQ(QString::fromUtf8("IP\xE9\x80\x89\xE6\x8B\xA9"), dialog.windowTitle());
      EXPECT_TRUE(dialog.isModal());
      EXPECT_EQ(Application::CAddressChoiceDialog::kResourceId, WindowKit::ControlId(&dialog));
      auto* pList = qobject_cast<QComboBox*>(
          WindowKit::FindControl(&dialog, Application::CAddressChoiceDialog::kAddressListId));
      auto* pOk = qobject_cast<QPushButton*>(
          WindowKit::FindControl(&dialog, Application::CAddressChoiceDialog::kOkButtonId));
      ASSERT_NE(nullptr, pList);
      ASSERT_NE(nullptr, pOk);
      EXPECT_EQ(QString::fromUtf8("\xE8\xAF\xB7\xE9\x80\x89\xE6\x8B\xA9\xE6\x8E\xA2\xE6\xB5\x8B"
                                  "IP\xEF\xBC\x9A"),
                dialog.findChild<QLabel*>()->text());
      ASSERT_EQ(3, pList->count());
      EXPECT_EQ(0, pList->currentIndex());
      EXPECT_EQ("10.0.0.2", pList->itemText(1).toStdString());
      EXPECT_EQ(WindowKit::DialogUnitsToPixels(&dialog, 175, 97), dialog.size());
      if (const char* pszFolder = std::getenv("KESTO_SCREENSHOTS")) {
        dialog.grab().save(QString::fromUtf8(pszFolder) + "/onvif-address-dialog.png");
      }
      pList->setCurrentIndex(bCloseBox ? 1 : 2);
      if (bCloseBox) {
        dialog.close();
      } else {
        pOk->click();
      }
    });
    loop.exec();
    caller.join();
    EXPECT_EQ(bCloseBox ? 1 : 2, nChosen);
  }
}

}  // namespace
