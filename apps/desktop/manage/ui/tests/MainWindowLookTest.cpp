// What the windows that the main window's buttons and menus open show a user, through the whole
// program in an English session: every field of the user check has its caption beside it, the
// record plan editor carries its title, the snapshot notice shows the picture over its room and
// the file's name (the device's, without blanks), and a device added by hand in the device
// manager takes the chosen window as the user typed it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CButtonControlDlg.h"
#include "CImageButton.h"
#include "CDeviceManageDlg.h"
#include "CLoginDlg.h"
#include "COrvaneDlg.h"
#include "CRecordSetDlg.h"
#include "CScreenItem.h"
#include "CScreenWnd.h"
#include "CSystemConfigDlg.h"
#include "CTabSheet.h"
#include "CTipDlg.h"
#include "DesktopTestSupport.h"
#include "DeviceDialogs.h"
#include "ProgramTestKit.h"
#include "ShellIds.h"
#include "TextCheck.h"
#include "UiTestSupport.h"
#include "WindowKit.h"

namespace {

class MainWindowLookTest : public ManageTest::CProgramTest {
 protected:
  // Its snapshots give a picture (4 x 2 grey pixels).
  MainWindowLookTest() : CProgramTest(true) {}
  void SetUp() override {
    // The P2P shell takes the snapshot command of the video windows, as in the program.
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(true));
    m_state.bUiLocked = false;
  }
  QString Text(const char* pszId) const { return QString::fromStdString(m_pTexts->Text(pszId)); }
  // A click on the control panel's button; each window it opens goes to fnVisit and is closed
  // after it.
  void Press(int32_t nButton, const std::function<void(QWidget&)>& fnVisit) {
    WindowKitTest::VisitModals([this, nButton] { m_pMain->PanelController().OnCommand(nButton); }, fnVisit);
  }
  static void Click(QWidget& dialog, int32_t nId, const std::function<void(QWidget&)>& fnVisit = {}) {
    auto* pButton = qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, nId));
    ASSERT_NE(nullptr, pButton) << nId;
    WindowKitTest::VisitModals([pButton] { pButton->click(); }, fnVisit ? fnVisit : [](QWidget&) {});
  }
  void Bind(int32_t nWindow, const std::string& strMac, const std::string& strAddress) {
    Orvane::ChannelRecord stSlot;
    stSlot.m_strIp = strAddress;
    stSlot.m_strMAC = strMac;
    stSlot.m_strName = "Camera " + std::to_string(nWindow + 1);
    stSlot.m_strUserName = "admin";
    stSlot.m_nPort = 5050;
    stSlot.m_nDevChannelNum = 1;
    Core().Slots().Set(nWindow, stSlot);
    m_pMain->SetWindowHasDevice(nWindow, true);
  }
};

// The caption on a field's left in its row, as a user reads the field's meaning: the visible
// label whose middle lies in the field's height and whose right edge is before the field.
QLabel* CaptionOf(const QWidget& dialog, const QWidget& field) {
  const QRect rectField = field.geometry();
  QLabel* pBest = nullptr;
  for (QLabel* pLabel : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = pLabel->geometry();
    if (!pLabel->isVisible() || r.right() >= rectField.left()) continue;
    if (r.center().y() < rectField.top() || r.center().y() > rectField.bottom()) continue;
    if (pBest == nullptr || r.right() > pBest->geometry().right()) pBest = pLabel;
  }
  return pBest;
}

// The user check asking for the program account (the data root has none): user, password and its
// repetition each have their caption, and no caption is cut.
TEST_F(MainWindowLookTest, EveryFieldOfTheUserCheckHasItsCaption) {
  int nDialogs = 0;
  Press(OrvaneUi::kBtnUserCheck, [&](QWidget& window) {
    auto* pDialog = dynamic_cast<OrvaneSetup::CLoginDlg*>(&window);
    ASSERT_NE(nullptr, pDialog);
    ++nDialogs;
    ASSERT_TRUE(pDialog->OffersAccount());
    const struct {
      int32_t nField;
      const char* pszCaption;
    } aFields[] = {{1025, "IDS_LOGIN_USER"},
                   {1026, "IDS_LOGIN_PASSWORD"},
                   {OrvaneSetup::CLoginDlg::kRepeatPassword, "IDS_LOGIN_REPEAT_PASSWORD"}};
    int nFields = 0;
    for (const auto& stField : aFields) {
      SCOPED_TRACE(stField.pszCaption);
      auto* pField = qobject_cast<QLineEdit*>(WindowKit::FindChildControl(pDialog, stField.nField));
      ASSERT_NE(nullptr, pField);
      ASSERT_TRUE(pField->isVisible());
      ++nFields;
      const QLabel* pCaption = CaptionOf(*pDialog, *pField);
      ASSERT_NE(nullptr, pCaption) << "no caption beside the field";
      EXPECT_FALSE(Text(stField.pszCaption).isEmpty());
      EXPECT_EQ(Text(stField.pszCaption).toStdString(), pCaption->text().toStdString());
    }
    // Every line edit that shows is one of these.
    int nShown = 0;
    for (const QLineEdit* pEdit : pDialog->findChildren<QLineEdit*>()) nShown += pEdit->isVisible() ? 1 : 0;
    EXPECT_EQ(nFields, nShown);
    EXPECT_TRUE(WindowKitTest::ClippedTexts(*pDialog).isEmpty())
        << WindowKitTest::ClippedTexts(*pDialog).join(u'\n').toStdString();
    EXPECT_TRUE(WindowKitTest::ControlsOutsideTheWindow(*pDialog).isEmpty())
        << WindowKitTest::ControlsOutsideTheWindow(*pDialog).join(u'\n').toStdString();
  });
  EXPECT_EQ(1, nDialogs);
}

// Settings, its record plan page, Edit with no plan ticked: the plan editor's window title is its
// title, the one its band shows.
TEST_F(MainWindowLookTest, TheRecordPlanEditorCarriesItsTitle) {
  Bind(0, "02-00-00-00-00-11", "127.0.0.1");
  int nEditors = 0;
  Press(OrvaneUi::kBtnSystemSettings, [&](QWidget& window) {
    auto* pSettings = dynamic_cast<OrvaneSetup::CSystemConfigDlg*>(&window);
    if (pSettings == nullptr) return;
    // The record plan page: its tab as the user clicks it.
    int nTab = -1;
    for (int i = 0; i < pSettings->Tabs()->TabBar()->count(); ++i) {
      if (pSettings->Tabs()->TabBar()->tabText(i) == Text("IDS_RECORD_SET")) nTab = i;
    }
    if (nTab < 0) nTab = 1;
    pSettings->Tabs()->TabBar()->setCurrentIndex(nTab);
    QWidget* pPage = pSettings->Tabs()->Page(nTab);
    ASSERT_NE(nullptr, pPage);
    Click(*pPage, 1067, [&](QWidget& editor) {
      auto* pEditor = dynamic_cast<OrvaneSetup::CRecordSetDlg*>(&editor);
      if (pEditor == nullptr) return;
      ++nEditors;
      EXPECT_EQ(Text("IDS_RECORD_PLAN").toStdString(), pEditor->Title().toStdString());
      EXPECT_EQ(Text("IDS_RECORD_PLAN").toStdString(), pEditor->windowTitle().toStdString());
    });
  });
  EXPECT_EQ(1, nEditors);
}

// A window's snapshot from its menu: the notice shows the picture over the room it has for it
// (however small the picture) and the file it was saved in, named by the device (its MAC, else
// its address: a device added by hand has no MAC) and the time, milliseconds in three digits.
TEST_F(MainWindowLookTest, TheSnapshotNoticeShowsThePictureAndTheFilesName) {
  const struct {
    const char* pszCase;
    const char* pszMac;
    const char* pszAddress;
    const char* pszName;  // what the file's name starts with
  } aCases[] = {
      {"found device", "02-00-00-00-00-10", "127.0.0.1", "02-00-00-00-00-10"},
      {"device added by hand", "", "10.0.0.9", "10.0.0.9"},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszCase);
    Bind(0, stCase.pszMac, stCase.pszAddress);
    m_pMain->SetWindowVideoOn(0, true);
    Core().Slots().StreamingWindows().RemoveAll(0);
    Core().Slots().StreamingWindows().Append(0);
    OrvaneUi::CScreenItem* pItem = m_pMain->Grid()->Item(0);
    ASSERT_NE(nullptr, pItem);
    // The menu's commands act on the selected window: a click selects it.
    ManageTest::ClickToSelect(*pItem);
    int nNotices = 0;
    WindowKitTest::VisitModals(
        [pItem] {
          pItem->RunMenuCommand(OrvaneUi::kCmdSnapshot);
          QCoreApplication::processEvents();
        },
        [&](QWidget& window) {
          if (window.objectName() != QLatin1String("CSnapTipsDlg")) return;
          ++nNotices;
          auto* pPath = window.findChild<QLabel*>("text1030");
          ASSERT_NE(nullptr, pPath);
          QString strPath = pPath->text();
          strPath.remove(QChar(0x200B));
          const QString strFile = strPath.section(u'/', -1);
          const QRegularExpression name(QRegularExpression::anchoredPattern(
              QRegularExpression::escape(stCase.pszName) + "_[0-9]{8}-[0-9]{6}-[ 0-9]{3}\\.bmp"));
          EXPECT_TRUE(name.match(strFile).hasMatch()) << strFile.toStdString();
          EXPECT_EQ(stCase.pszName, strPath.section(u'/', -2, -2).toStdString()) << strPath.toStdString();
          // The picture's grey covers most of its room (the room is 340 x 200 at most).
          auto* pPicture = window.findChild<QAbstractButton*>("picture1006");
          ASSERT_NE(nullptr, pPicture);
          const QImage image = pPicture->grab().toImage();
          int nGrey = 0;
          for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) nGrey += image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80) ? 1 : 0;
          }
          EXPECT_GT(nGrey, image.width() * image.height() / 3) << image.width() << " x " << image.height();
        });
    EXPECT_EQ(1, nNotices);
  }
}

// The picture buttons of the window whose caption runs into the button's right edge, where the
// character-width rule lets a long caption run: a text pixel (near black, as the captions are
// drawn) in the three columns inside the frame.
QStringList CaptionsAtTheEdge(const QWidget& window) {
  QStringList listCut;
  for (WindowKit::CImageButton* pButton : window.findChildren<WindowKit::CImageButton*>()) {
    // The arrows follow the narrow rule of their own, placed by the chrome.
    static const QStringList kArrows = {"<", "<<", ">", ">>"};
    if (!pButton->isVisible() || pButton->text().isEmpty() || kArrows.contains(pButton->text())) continue;
    const QImage image = pButton->grab().toImage();
    bool bCut = false;
    for (int y = 1; y < image.height() - 1 && !bCut; ++y) {
      for (const int x : {image.width() - 4, image.width() - 3, image.width() - 2}) {
        const QColor c = image.pixelColor(x, y);
        bCut = bCut || std::max({c.red(), c.green(), c.blue()}) < 60;
      }
    }
    if (bCut) listCut << pButton->text();
  }
  return listCut;
}

// Devices, a free window row chosen, Add by hand with each protocol: the device goes into that
// window as typed (address, port, account), the list's row and the device list file show it and
// no other window is taken. With no window chosen the tip on the main window asks for one in the
// words of the dialog's own list. No caption of the dialog's buttons runs into its button's edge.
TEST_F(MainWindowLookTest, AddByHandPutsTheDeviceIntoTheChosenWindow) {
  const struct {
    const char* pszCase;
    int nWindow;
    int nProtocol;  // the protocol list's entry
    const char* pszAddress;
    const char* pszPort;  // typed, or nullptr: the form's own
    int32_t nPort;
    const char* pszType;
  } aCases[] = {
      {"private", 3, 0, "10.0.0.9", "6060", 6060, ""},
      {"ONVIF", 5, 1, "10.0.0.10", nullptr, 80, "Onvif"},
      {"P2P", 7, 2, "CLOUD0009", nullptr, 0, "Vexonet"},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszCase);
    int nAdds = 0;
    Press(OrvaneUi::kBtnDeviceManager, [&](QWidget& window) {
      auto* pManager = dynamic_cast<OrvaneUi::CDeviceManageDlg*>(&window);
      if (pManager == nullptr) return;
      pManager->SlotList()->selectRow(stCase.nWindow);
      Click(*pManager, 1018, [&](QWidget& add) {
        if (dynamic_cast<OrvaneUi::CAddDeviceDlg*>(&add) == nullptr) return;
        ++nAdds;
        auto* pProtocol = qobject_cast<QComboBox*>(WindowKit::FindControl(&add, 1143));
        ASSERT_NE(nullptr, pProtocol);
        pProtocol->setCurrentIndex(stCase.nProtocol);
        auto* pAddress = qobject_cast<QLineEdit*>(WindowKit::FindControl(&add, 1023));
        ASSERT_NE(nullptr, pAddress);
        pAddress->setText(stCase.pszAddress);
        if (stCase.pszPort != nullptr) qobject_cast<QLineEdit*>(WindowKit::FindControl(&add, 1024))->setText(stCase.pszPort);
        qobject_cast<QLineEdit*>(WindowKit::FindControl(&add, 1026))->setText("pass-9");
        Click(add, 1021);
        EXPECT_FALSE(add.isVisible()) << "the dialog stays open";
      });
      EXPECT_EQ(stCase.pszAddress, pManager->SlotList()->item(stCase.nWindow, 2)->text().toStdString());
    });
    EXPECT_EQ(1, nAdds);
    const Orvane::ChannelRecord stSlot = Core().Slots().Get(stCase.nWindow);
    ASSERT_TRUE(stSlot.HasDevice());
    EXPECT_EQ(stCase.pszAddress, stSlot.m_strIp);
    EXPECT_EQ(stCase.pszAddress, stSlot.m_strName);
    EXPECT_EQ(stCase.nPort, stSlot.m_nPort);
    EXPECT_EQ(stCase.pszType, stSlot.m_strType);
    EXPECT_EQ("admin", stSlot.m_strUserName);
    EXPECT_EQ("pass-9", stSlot.m_strPassword);
    EXPECT_FALSE(Core().Slots().Get(stCase.nWindow + 1).HasDevice());
    const std::string strList = DesktopTest::ReadFile(Core().ConfigPath("DeviceInfo.xml"));
    EXPECT_NE(std::string::npos, strList.find(std::string("ip=\"") + stCase.pszAddress + "\"")) << strList;
  }

  // No window chosen: the tip names the list as the dialog captions it.
  Press(OrvaneUi::kBtnDeviceManager, [&](QWidget& window) {
    auto* pManager = dynamic_cast<OrvaneUi::CDeviceManageDlg*>(&window);
    if (pManager == nullptr) return;
    EXPECT_TRUE(CaptionsAtTheEdge(*pManager).isEmpty()) << CaptionsAtTheEdge(*pManager).join(", ").toStdString();
    pManager->SlotList()->clearSelection();
    // Clicked outside a visit: the tip is a window of its own that a visit would close.
    auto* pAddByHand = qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(pManager, 1018));
    ASSERT_NE(nullptr, pAddByHand);
    pAddByHand->click();
    OrvaneUi::CTipDlg* pTip = m_pMain->ControlPanel()->Tip();
    ASSERT_NE(nullptr, pTip);
    EXPECT_TRUE(pTip->isVisible());
    auto* pListCaption = qobject_cast<QLabel*>(WindowKit::FindChildControl(pManager, 1016));
    ASSERT_NE(nullptr, pListCaption);
    EXPECT_EQ(Text("IDS_TIP_CHANNEL_NOT_SELECT").toStdString(), pTip->Text().toStdString());
    EXPECT_TRUE(pTip->Text().contains(pListCaption->text())) << pTip->Text().toStdString() << " / "
                                                              << pListCaption->text().toStdString();
    if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
      pTip->grab().save(QString::fromUtf8(pszFolder) + "/manager-no-window-tip.png");
  });
}

}  // namespace
