// The buttons of one page that open another page's dialogs, offscreen: the frame's device reaches
// the camera image page, the motion and video-loss dialogs open the alarm pages' schedule and
// linkage dialogs, the OSD and title buttons and the alarm names open the OSD dialog and the font
// chooser, the channel binding page opens the binding dialog and the custom function page the
// resource distribution dialog. Each dialog's result lands in copy A (or on the device) after OK
// only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CAlarmWidgets.h"
#include "CCameraImagePageWidget.h"
#include "CChannelBindDialog.h"
#include "CChannelBindPage.h"
#include "CConfigFrame.h"
#include "CFontChooserDialog.h"
#include "CMotionDialogs.h"
#include "COsdDialog.h"
#include "CResourceDistributeDialog.h"
#include "CScheduleWidgets.h"
#include "CSubStreamAndFunctionPages.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ConfigText.h"
#include "Device.h"
#include "KestoQtTestApplication.h"
#include "PageDialogs.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Key passed to CConfigFrame::PageWidget. The caller casts the result to CCameraImagePageWidget
// and asserts it is not null, so a wrong number stops that test at once.
constexpr int32_t kCameraImagePage = 365;

// QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for real typing. The
// signal is therefore emitted by hand, so that slots listening for user edits run as well.
void TypeInto(QLineEdit* pEdit, const QString& strText) {
  pEdit->setText(strText);
  emit pEdit->textEdited(strText);
}

// A device that records which channels were asked for (it has no pictures to give).
class CChannelRecorder : public NCL::Device {
 public:
  const std::string& GetAddress() const override { return m_strAddress; }
  int32_t GetChannelCount() const override { return 4; }
  // Notes the index and returns null, so the dialogs open without a live picture. The method is
  // const in the interface, which is why the list it appends to has to be mutable.
  NCL::Channel* GetChannel(int32_t nIndex) const override {
    m_vecAsked.push_back(nIndex);
    return nullptr;
  }
  int32_t GetHandle() const override { return kUser; }
  bool StartTalk() override { return false; }
  bool StopTalk() override { return false; }
  bool IsTalking() const override { return false; }
  int32_t GetDeviceType() const override { return 0; }
  mutable std::vector<int32_t> m_vecAsked;

 private:
  std::string m_strAddress = "10.1.1.1";
};

// Shared stage for the cases: it owns the device blocks a case edits before loading, the handler
// that plays the user, and the logs of opened dialogs and reported messages. Dialogs never wait
// for input here, because the hooks installed in SetUp answer them straight away.
class DialogWiringTest : public ConfigFixture {
 protected:
  void SetUp() override {
    // Qt needs an application object before any widget is constructed, so this comes ahead of
    // everything else.
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    m_stBlocks.stCustom.VdResMode.Mode = 3;
    m_stBlocks.stCustom.Pic.WorkMode = 1;
    m_stBlocks.stInfo.AlarmOutChannels = 4;
    // Every channel gets the same 22 by 18 scope, so a case may open the motion dialog on
    // whichever channel it likes.
    for (MotionStruct& stMotion : m_stBlocks.stPicture.Motion) {
      stMotion.XScope = 22;
      stMotion.YScope = 18;
    }
    // Both ways of running a dialog go to the case's handler, which plays the user and answers
    // with the dialog's result; no handler: Cancel.
    auto run = [this](QDialog& dialog) {
      // Logged before the handler runs, so an outer dialog stands ahead of the one opened from
      // inside it. The meta-object gives the class name with its namespace, hence the NvrConfig::
      // prefix in the expected lists.
      m_vecOpened.emplace_back(dialog.metaObject()->className());
      if (!m_fnUser) return int(QDialog::Rejected);
      // The handler may click a button that opens another dialog, which enters this lambda and the
      // same handler a second time before the first call returns. A handler must therefore tell
      // the dialogs apart by type and must not replace m_fnUser while it runs.
      m_fnUser(dialog);
      // The value set by accept() or reject(). A handler that calls neither leaves QDialog's
      // initial result of 0, which equals Rejected, so it counts as Cancel.
      return dialog.result();
    };
    // The same run lambda serves both the config dialogs and the page dialogs, so one handler and
    // one log cover a chain that crosses from one kind to the other.
    SetConfigDialogHooks({run, [this](const QString& strText) { m_vecErrors.push_back(strText.toStdString()); },
                          [](const QString&) { return true; }});
    SetPageDialogHook(run);
    SetPageBoxHook([this](eBoxIcon, const QString&, const QString& strText) {
      m_vecErrors.push_back(strText.toStdString());
      return true;
    });
    // Records the text key and not a translated message, so cases compare against the key itself.
    PagePrompts().fnTell = [this](QWidget*, const char* pszKey) { m_vecErrors.emplace_back(pszKey); };
  }
  // The hooks capture this fixture by pointer and are installed outside it. They must be cleared
  // before the fixture is destroyed, or the next dialog or message would call into a dead object.
  void TearDown() override {
    SetConfigDialogHooks({});
    SetPageDialogHook({});
    SetPageBoxHook({});
    ResetPagePrompts();
    ConfigFixture::TearDown();
  }
  // Returns a reference into the live store, not a snapshot. A case that compares before and after
  // has to copy the record by value first.
  PicCfgStruct& PictureA() { return CConfigStore::Instance().Picture().stWorking; }

  tagDeviceBlocks m_stBlocks;
  // Called for every dialog, nested ones included. While it is empty, each dialog is answered with
  // Cancel.
  std::function<void(QDialog&)> m_fnUser;
  std::vector<std::string> m_vecOpened;
  std::vector<std::string> m_vecErrors;
};

TEST_F(DialogWiringTest, TheFrameHandsItsDeviceToTheCameraImagePage) {
  m_stBlocks.ScriptInto(fake);
  LeaveLogin(m_stBlocks);
  CChannelRecorder device;
  CConfigFrame frame(fake, kUser, "admin");
  // The device is handed over before loading and before the page is fetched; the later part of the
  // case covers the opposite order.
  frame.SetDevice(&device);
  ASSERT_EQ(frame.LoadAll(), 0);
  frame.SelectNavButton(1);
  auto* pPage = dynamic_cast<CCameraImagePageWidget*>(frame.PageWidget(kCameraImagePage));
  ASSERT_NE(pPage, nullptr);
  pPage->m_pChannel->setCurrentIndex(2);
  // The motion and mask dialogs ask the device for the live picture of the page's channel.
  pPage->OpenMotion();
  pPage->OpenMask();
  // Each dialog asks once, and the combo index 2 arrives unchanged, so channel numbers count from
  // zero here. No handler is set, so both dialogs were cancelled, yet the request had already been
  // made.
  EXPECT_EQ(device.m_vecAsked, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(m_vecOpened, (std::vector<std::string>{"NvrConfig::CMotionSetDialog", "NvrConfig::CMaskAreaDialog"}));

  // A device handed over after the pages exist reaches the page too.
  CChannelRecorder other;
  frame.SetDevice(&other);
  pPage->OpenMotion();
  EXPECT_EQ(other.m_vecAsked, std::vector<int32_t>{2});
  // Still two entries: after the switch the first device is no longer asked.
  EXPECT_EQ(device.m_vecAsked.size(), 2u);
  // The second recorder is declared after the frame and so is destroyed before it. Taking the
  // pointer back keeps the frame from holding a dead device while it is torn down itself.
  frame.SetDevice(nullptr);
}

TEST_F(DialogWiringTest, MotionAndLossButtonsOpenTheAlarmPagesDialogs) {
  MotionStruct& stMotionBlock = m_stBlocks.stPicture.Motion[0];
  // The action bits and the schedule state are set so that all four buttons of the motion dialog
  // are enabled; the handler below checks this before each click.
  stMotionBlock.HandleException.HandleType = kActionMonitor | kActionRecord | kActionPtz;
  stMotionBlock.HandleException.RecordChannelMask = 0x1;
  stMotionBlock.MotionTime.State = 1;
  m_stBlocks.stPicture.VILost[0].HandleException.HandleType = kActionPtz;
  m_stBlocks.stPicture.VILost[0].VILostTime.State = 1;
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();

  // Which button of the motion dialog, what the user does in the dialog it opens.
  std::string strButton;
  TimeSchedule stScheduleShown{};
  HandleExceptionStruct stPtzTaken{};
  auto linked = [&](QDialog& dialog) {
    if (auto* pSchedule = dynamic_cast<CArmingScheduleDialog*>(&dialog)) {
      // Taken before the grid is touched, so it holds what the dialog was opened with and can be
      // compared with the stored record.
      stScheduleShown = pSchedule->Schedule();
      // Showing the dialog and running the event loop lets the layout settle, because the cell
      // coordinates read below depend on the grid's size.
      pSchedule->show();
      QApplication::processEvents();
      // The legend choice has to come before the press, since the press applies it to the cell.
      pSchedule->Legend()->Button(1)->click();
      CScheduleGrid& grid = pSchedule->GridWidget()->Grid();
      const tagGridRect stCell = grid.CellRect({2, 5});
      // Two pixels in from the corner, so that the press falls inside the cell and not on its
      // edge.
      grid.Press(stCell.nLeft + 2, stCell.nTop + 2);
      pSchedule->OkButton()->click();
    } else if (auto* pPtz = dynamic_cast<CPtzDialog*>(&dialog)) {
      pPtz->Radio(1)->click();
      // Copied before OK, so the case can check that exactly these actions reach the record once
      // both dialogs are confirmed.
      stPtzTaken = pPtz->Handle();
      pPtz->OkButton()->click();
    } else if (auto* pMasks = dynamic_cast<CMaskBoxesDialog*>(&dialog)) {
      // Box 0 stands for bit 0 of the loaded mask 0x1. Ticking box 2 adds 0x4, which gives the 0x5
      // expected later.
      EXPECT_TRUE(pMasks->Box(0)->isChecked());
      pMasks->Box(2)->click();
      pMasks->OkButton()->click();
    } else if (auto* pScreens = dynamic_cast<CScreenDialog*>(&dialog)) {
      pScreens->Box(0)->click();
      pScreens->OkButton()->click();
    }
  };
  m_fnUser = [&](QDialog& dialog) {
    if (auto* pMotion = dynamic_cast<CMotionSetDialog*>(&dialog)) {
      QPushButton* pButton = strButton == "schedule" ? pMotion->m_pSchedule
                             : strButton == "ptz"    ? pMotion->m_pPtz
                             : strButton == "record" ? pMotion->m_pRecord
                                                     : pMotion->m_pMonitor;
      EXPECT_TRUE(pButton->isEnabled()) << strButton;
      // click() returns only after the linked dialog has been opened, played and answered through
      // the hook. Its result is thus already in the motion dialog when accept() is called.
      pButton->click();
      pMotion->accept();
    } else if (auto* pLoss = dynamic_cast<CVideoLossDialog*>(&dialog)) {
      (strButton == "schedule" ? pLoss->m_pSchedule : pLoss->m_pPtz)->click();
      pLoss->accept();
    } else {
      linked(dialog);
    }
  };
  struct tagCase {
    const char* pszButton;
    const char* pszDialog;
  };
  // The rounds share one store and are not reset in between, so each compares with a copy taken at
  // its own start.
  const tagCase kMotionCases[] = {{"schedule", "NvrConfig::CArmingScheduleDialog"},
                                  {"ptz", "NvrConfig::CPtzDialog"},
                                  {"record", "NvrConfig::CMaskBoxesDialog"},
                                  {"monitor", "NvrConfig::CScreenDialog"}};
  for (const tagCase& stCase : kMotionCases) {
    SCOPED_TRACE(stCase.pszButton);
    strButton = stCase.pszButton;
    m_vecOpened.clear();
    // A copy by value, because opening the dialog changes the record that PictureA() refers to.
    const MotionStruct stBefore = PictureA().Motion[0];
    page.OpenMotion();
    EXPECT_EQ(m_vecOpened, (std::vector<std::string>{"NvrConfig::CMotionSetDialog", stCase.pszDialog}));
    const MotionStruct& stAfter = PictureA().Motion[0];
    if (strButton == "schedule") {
      EXPECT_EQ(stScheduleShown.Schedule[0][0], stBefore.MotionTime.Schedule[0][0]);
      EXPECT_NE(std::memcmp(stAfter.MotionTime.Schedule, stBefore.MotionTime.Schedule, sizeof stAfter.MotionTime.Schedule), 0);
    } else if (strButton == "ptz") {
      // Makes sure the user's choice really differs from the old actions; otherwise the next check
      // would pass even if nothing had been stored.
      EXPECT_NE(std::memcmp(stPtzTaken.PtzAction, stBefore.HandleException.PtzAction, sizeof stPtzTaken.PtzAction), 0);
      EXPECT_EQ(std::memcmp(stAfter.HandleException.PtzAction, stPtzTaken.PtzAction, sizeof stPtzTaken.PtzAction), 0);
    } else if (strButton == "record") {
      EXPECT_EQ(stAfter.HandleException.RecordChannelMask, 0x5);
    } else {
      EXPECT_NE(stAfter.HandleException.MonitorMask, stBefore.HandleException.MonitorMask);
    }
  }

  // The video-loss dialog's schedule and PTZ buttons open the same dialogs.
  for (const tagCase& stCase : {kMotionCases[0], kMotionCases[1]}) {
    SCOPED_TRACE(std::string("loss ") + stCase.pszButton);
    // The handler reads this through its capture, so it must be set before the dialog is opened.
    strButton = stCase.pszButton;
    m_vecOpened.clear();
    const VILostStruct stBefore = PictureA().VILost[0];
    page.OpenVideoLoss();
    EXPECT_EQ(m_vecOpened, (std::vector<std::string>{"NvrConfig::CVideoLossDialog", stCase.pszDialog}));
    const VILostStruct& stAfter = PictureA().VILost[0];
    if (strButton == "schedule")
      EXPECT_NE(std::memcmp(stAfter.VILostTime.Schedule, stBefore.VILostTime.Schedule, sizeof stAfter.VILostTime.Schedule), 0);
    else
      EXPECT_EQ(std::memcmp(stAfter.HandleException.PtzAction, stPtzTaken.PtzAction, sizeof stPtzTaken.PtzAction), 0);
  }

  // A linked dialog cancelled leaves the motion record as it was, even when the motion dialog is
  // confirmed.
  const MotionStruct stBefore = PictureA().Motion[0];
  strButton = "record";
  m_fnUser = [&](QDialog& dialog) {
    if (auto* pMotion = dynamic_cast<CMotionSetDialog*>(&dialog)) {
      pMotion->m_pRecord->click();
      pMotion->accept();
    } else {
      dialog.reject();
    }
  };
  page.OpenMotion();
  // The mask is still 0x5 from the record round, so the check compares with a value that is not
  // empty.
  EXPECT_EQ(PictureA().Motion[0].HandleException.RecordChannelMask, stBefore.HandleException.RecordChannelMask);
}

TEST_F(DialogWiringTest, OsdAndTitleButtonsOpenTheOsdDialogAndTheFontChooser) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();
  page.m_pChannel->setCurrentIndex(1);
  // A change made in code emits currentIndexChanged but not activated, which Qt sends only for a
  // user's choice. It is emitted by hand so that the page switches to channel 1 as it would for a
  // user.
  emit page.m_pChannel->activated(1);

  // OSD: the positions typed in the dialog land in channel 1's record after OK only.
  const OSDCfgStruct stOsdBefore = PictureA().OSDCfg[1];
  m_fnUser = [](QDialog& dialog) {
    // The reference form of dynamic_cast throws std::bad_cast when another kind of dialog opens,
    // so a wrongly wired button fails the case.
    auto& osd = dynamic_cast<COsdDialog&>(dialog);
    TypeInto(osd.m_pNameX, QStringLiteral("96"));
    TypeInto(osd.m_pNameY, QStringLiteral("64"));
    osd.reject();
  };
  // click() does nothing on a disabled button, so the button is enabled first, whatever state the
  // loaded settings left it in.
  page.m_pOsdButton->setEnabled(true);
  page.m_pOsdButton->click();
  EXPECT_EQ(std::memcmp(&PictureA().OSDCfg[1], &stOsdBefore, sizeof stOsdBefore), 0);
  m_fnUser = [](QDialog& dialog) {
    auto& osd = dynamic_cast<COsdDialog&>(dialog);
    TypeInto(osd.m_pNameX, QStringLiteral("96"));
    TypeInto(osd.m_pNameY, QStringLiteral("64"));
    osd.accept();
  };
  page.m_pOsdButton->click();
  EXPECT_EQ(m_vecOpened, (std::vector<std::string>{"NvrConfig::COsdDialog", "NvrConfig::COsdDialog"}));
  EXPECT_EQ(PictureA().OSDCfg[1].NameTopLeftX, 96);
  EXPECT_EQ(PictureA().OSDCfg[1].NameTopLeftY, 64);

  // Title: the chooser opens on the channel's text and font; Cancel renders nothing.
  m_vecOpened.clear();
  // Empties the call log, so the render counts below cover only the title part of the case.
  fake.ClearCalls();
  m_fnUser = [](QDialog& dialog) {
    auto& chooser = dynamic_cast<CFontChooserDialog&>(dialog);
    TypeInto(chooser.m_pText, QStringLiteral("Lobby"));
    chooser.reject();
  };
  page.m_pNameButton->setEnabled(true);
  page.m_pNameButton->click();
  EXPECT_TRUE(fake.CallsOf("KestoCIU_StringToLattice").empty());
  // OK: the typed text is rendered with the chosen size, and the page shows the new title.
  m_fnUser = [](QDialog& dialog) {
    auto& chooser = dynamic_cast<CFontChooserDialog&>(dialog);
    chooser.show();
    TypeInto(chooser.m_pText, QStringLiteral("Lobby"));
    chooser.m_pSizes->setCurrentRow(10);  // size 18
    chooser.accept();
  };
  page.m_pNameButton->click();
  EXPECT_EQ(m_vecOpened, (std::vector<std::string>{"NvrConfig::CFontChooserDialog", "NvrConfig::CFontChooserDialog"}));
  const auto vecRenders = fake.CallsOf("KestoCIU_StringToLattice");
  // One render for two openings: the cancelled one added none and the confirmed one added exactly
  // one.
  ASSERT_EQ(vecRenders.size(), 1u);
  EXPECT_EQ(vecRenders[0].strText, "Lobby");
  EXPECT_EQ(CConfigStore::Instance().m_astChannelFonts[1].m_nHeight, 18);
  EXPECT_EQ(page.m_pName->text(), QStringLiteral("Lobby"));
  EXPECT_TRUE(m_vecErrors.empty());
}

TEST_F(DialogWiringTest, AlarmNamesAreChosenInTheFontChooser) {
  m_stBlocks.stInfo.AlarmInChannels = 4;
  // All alias entries are marked valid before loading, so the input chosen below has one whichever
  // index is used.
  for (AliasName1Struct& stName : m_stBlocks.stAlarm.AlarmInAlias_1) stName.Valid = 1;
  m_stBlocks.stCustom.Alarm.WorkMode = 1;
  ASSERT_EQ(0, Load(m_stBlocks));
  CAlarmInPage page;
  page.LoadPage();
  page.m_pInput->setCurrentIndex(1);
  emit page.m_pInput->activated(1);
  // Typed into the page but not saved. The chooser must open with this text, which shows that it
  // starts from the edit field and not from the stored name.
  TypeInto(page.m_pName, QStringLiteral("Door"));
  std::string strShown;
  m_fnUser = [&](QDialog& dialog) {
    auto& chooser = dynamic_cast<CFontChooserDialog&>(dialog);
    chooser.show();
    strShown = chooser.m_pText->text().toStdString();
    TypeInto(chooser.m_pText, QStringLiteral("Back door"));
    chooser.m_pSizes->setCurrentRow(8);  // size 16
    chooser.accept();
  };
  page.m_pNameButton->click();
  EXPECT_EQ(m_vecOpened, std::vector<std::string>{"NvrConfig::CFontChooserDialog"});
  EXPECT_EQ(strShown, "Door");
  const auto vecRenders = fake.CallsOf("KestoCIU_StringToLattice");
  ASSERT_EQ(vecRenders.size(), 1u);
  EXPECT_EQ(vecRenders[0].strText, "Back door");
  const AliasName1Struct& stName = CConfigStore::Instance().m_stAlarm.stWorking.AlarmInAlias_1[1];
  // "Back door" has nine characters, so nine units are compared. The name is already in the
  // working copy, although the case never saves the page.
  EXPECT_EQ(std::u16string(stName.Name, stName.Name + 9), u"Back door");
  EXPECT_EQ(page.m_pName->text(), QStringLiteral("Back door"));
}

TEST_F(DialogWiringTest, TheChannelBindingPageOpensTheBindingDialog) {
  for (int d : {0, 1}) {
    SourceDevInfoStruct& stSlot = m_stBlocks.stSources.SourceDevInfo[d];
    stSlot.Valid = stSlot.Enable = 1;
    std::snprintf(stSlot.UserLoginInfo.ServerIP, sizeof stSlot.UserLoginInfo.ServerIP, "10.0.0.%d", d + 1);
    stSlot.UserLoginInfo.CommandPort = 5000;
    stSlot.VideoInNumber = 1;
  }
  ASSERT_EQ(0, Load(m_stBlocks));
  CChannelBindPage page;
  page.LoadPage();
  // A reference to the live working copy, so the checks after each dialog see its current content
  // without fetching it again.
  SourceDevInfoCfgStruct& stSources = CConfigStore::Instance().m_stSourceDevices.stWorking;
  // The user deletes the first source listed in the dialog, then answers with bOk.
  bool bOk = false;
  m_fnUser = [&](QDialog& dialog) {
    auto& bind = dynamic_cast<CChannelBindDialog&>(dialog);
    // A failed ASSERT leaves only this lambda, not the test. The dialog then keeps its initial
    // result and counts as cancelled.
    ASSERT_GE(bind.m_pTree->topLevelItemCount(), 1);
    bind.m_pTree->setCurrentItem(bind.m_pTree->topLevelItem(0));
    bind.DeleteSource();
    if (bOk) bind.accept();
    else bind.reject();
  };
  // Cancel: the working copies are as before, nothing goes out.
  emit page.m_pList->cellDoubleClicked(0, 0);
  EXPECT_EQ(m_vecOpened, std::vector<std::string>{"NvrConfig::CChannelBindDialog"});
  // DeleteSource has already run inside the dialog at this point, so an Enable of 1 shows that
  // Cancel took the deletion back.
  EXPECT_EQ(stSources.SourceDevInfo[0].Enable, 1);
  EXPECT_TRUE(SetCommands().empty());

  // OK: block 140 goes out with the source gone.
  bOk = true;
  emit page.m_pList->cellDoubleClicked(0, 0);
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{140});
  EXPECT_EQ(SentBlock<SourceDevInfoCfgStruct>(140).SourceDevInfo[0].Enable, 0);
  EXPECT_EQ(SentBlock<SourceDevInfoCfgStruct>(140).SourceDevInfo[1].Enable, 1);
  EXPECT_TRUE(m_vecErrors.empty());

  // A refused block (the second source deleted) is told, under the binding save's own message.
  fake.ClearCalls();
  // The next SetConfig call returns 20 instead of success. The attempt is still logged, which is
  // why block 140 is expected below along with the message.
  fake.QueueResult("KestoCIU_SetConfig", 20);
  emit page.m_pList->cellDoubleClicked(0, 0);
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{140});
  EXPECT_EQ(m_vecErrors, std::vector<std::string>{"IDS_ERR_SAVE_DECODER_CONFIG"});
}

TEST_F(DialogWiringTest, AddAndModifyOpenTheSourceDeviceDialog) {
  SourceDevInfoStruct& stFirst = m_stBlocks.stSources.SourceDevInfo[0];
  stFirst.Valid = stFirst.Enable = 1;
  std::snprintf(stFirst.UserLoginInfo.ServerIP, sizeof stFirst.UserLoginInfo.ServerIP, "10.0.0.1");
  stFirst.UserLoginInfo.CommandPort = 5000;
  stFirst.VideoInNumber = 1;
  ASSERT_EQ(0, Load(m_stBlocks));
  SourceDevInfoCfgStruct& stSources = CConfigStore::Instance().m_stSourceDevices.stWorking;
  // Built after Load because its tree lists the sources in the store; the one enabled slot gives
  // one entry.
  CChannelBindDialog bind(fake);
  ASSERT_EQ(bind.m_pTree->topLevelItemCount(), 1);

  // Add: the first free slot, filled in the dialog; Cancel stores nothing.
  std::string strShownAddress;
  bool bOk = false;
  m_fnUser = [&](QDialog& dialog) {
    auto& source = dynamic_cast<CSourceDeviceDialog&>(dialog);
    strShownAddress = source.m_pAddress->text().toStdString();
    TypeInto(source.m_pAddress, QStringLiteral("10.0.0.9"));
    TypeInto(source.m_pPort, QStringLiteral("6000"));
    TypeInto(source.m_pUserName, QStringLiteral("viewer"));
    TypeInto(source.m_pPassword, QStringLiteral("4711"));
    TypeInto(source.m_pChannels, QStringLiteral("0"));
    // Optional: with the variable set, the filled dialog is saved as a picture. Each run of this
    // handler writes the same file name, so the last one remains.
    if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
      source.show();
      QApplication::processEvents();
      source.grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/source-device.png"));
    }
    if (bOk) source.accept();
    else source.reject();
  };
  bind.AddSource();
  EXPECT_EQ(stSources.SourceDevInfo[1].Enable, 0);
  EXPECT_EQ(bind.m_pTree->topLevelItemCount(), 1);
  bOk = true;
  bind.AddSource();
  EXPECT_EQ(m_vecOpened, (std::vector<std::string>{"NvrConfig::CSourceDeviceDialog", "NvrConfig::CSourceDeviceDialog"}));
  // This is the value from the second opening. It is empty, so the address typed into the
  // cancelled first dialog did not stay in the slot.
  EXPECT_EQ(strShownAddress, "");
  const SourceDevInfoStruct& stAdded = stSources.SourceDevInfo[1];
  EXPECT_EQ(stAdded.Enable, 1);
  EXPECT_EQ(stAdded.Valid, 1u);
  EXPECT_EQ(stAdded.UserLoginInfo.Valid, 1u);
  EXPECT_STREQ(stAdded.UserLoginInfo.ServerIP, "10.0.0.9");
  EXPECT_EQ(stAdded.UserLoginInfo.CommandPort, 6000u);
  EXPECT_STREQ(stAdded.UserLoginInfo.UName, "viewer");
  EXPECT_STREQ(stAdded.UserLoginInfo.UPass, "4711");
  EXPECT_EQ(stAdded.VideoInNumber, 1u);  // no channel count: one channel
  EXPECT_EQ(bind.m_pTree->topLevelItemCount(), 2);

  // Modify the first source: the dialog shows what the slot holds; an empty address disables it.
  m_fnUser = [&](QDialog& dialog) {
    auto& source = dynamic_cast<CSourceDeviceDialog&>(dialog);
    strShownAddress = source.m_pAddress->text().toStdString();
    EXPECT_EQ(source.m_pPort->text(), QStringLiteral("5000"));
    TypeInto(source.m_pAddress, QString());
    TypeInto(source.m_pChannels, QStringLiteral("80"));
    source.accept();
  };
  // ModifySource works on the tree's current item, so the row is selected first.
  bind.m_pTree->setCurrentItem(bind.m_pTree->topLevelItem(0));
  bind.ModifySource();
  EXPECT_EQ(strShownAddress, "10.0.0.1");
  EXPECT_EQ(stSources.SourceDevInfo[0].Enable, 0);
  // 80 was typed, so the count has to be held to the limit of 64 even though the slot is disabled
  // in the same step.
  EXPECT_LE(stSources.SourceDevInfo[0].VideoInNumber, 64u);
  EXPECT_EQ(bind.m_pTree->topLevelItemCount(), 1);
  bind.reject();
}

TEST(SourceDeviceStore, FieldsAreCutAndCountsHeld) {
  // The store is a singleton and this case has no fixture to prepare it, so it is reset both
  // before and after.
  NvrConfig::CConfigStore::Instance().Reset();
  NvrConfig::tagSourceDeviceInput stInput;
  stInput.strAddress = std::string(300, 'a');
  stInput.strUserName = std::string(30, 'u') + "\xc3\xa9";  // "é" at bytes 30-31: cut whole
  stInput.strPassword = "secret";
  stInput.dwChannels = 1000;
  // Slots run from 0 to 15, so 16 and -1 are the nearest values outside on either side.
  EXPECT_FALSE(NvrConfig::CChannelBindModel::StoreSourceDevice(16, stInput));
  EXPECT_FALSE(NvrConfig::CChannelBindModel::StoreSourceDevice(-1, stInput));
  ASSERT_TRUE(NvrConfig::CChannelBindModel::StoreSourceDevice(3, stInput));
  const SourceDevInfoStruct& stSlot = NvrConfig::CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[3];
  // 300 characters fill the field except for its last byte, which stays the terminator.
  EXPECT_EQ(std::strlen(stSlot.UserLoginInfo.ServerIP), sizeof stSlot.UserLoginInfo.ServerIP - 1);
  // The name is 32 bytes long. A cut at byte 31 would leave half of the two-byte character, so
  // both of its bytes are dropped and 30 remain.
  EXPECT_EQ(std::strlen(stSlot.UserLoginInfo.UName), 30u);
  EXPECT_EQ(stSlot.VideoInNumber, 64u);
  EXPECT_EQ(NvrConfig::CChannelBindModel::SourceDevice(3).strPassword, "secret");
  // Reading a slot outside the range gives an empty input instead of touching the array.
  EXPECT_TRUE(NvrConfig::CChannelBindModel::SourceDevice(16).strAddress.empty());
  NvrConfig::CConfigStore::Instance().Reset();
}

TEST_F(DialogWiringTest, TheCustomFunctionPageOpensResourceDistributionWhenTheDeviceHasIt) {
  // Replaces the whole set, including the values from SetUp, so it has to come before the settings
  // below.
  m_stBlocks = tagDeviceBlocks(8);
  m_stBlocks.stCustom.VdResMode.Valid = 0;
  m_stBlocks.stCustom.VdResMode.Mode = 1;
  m_stBlocks.stCustom.VdResMode.ChannelMask = 0x1;
  ASSERT_EQ(0, Load(m_stBlocks));
  CCustomFunctionPage page;
  page.LoadPage();
  // The page itself is never shown, so isVisible() would be false in any case. isVisibleTo asks
  // whether the button would appear if the page did.
  EXPECT_FALSE(page.m_pResourceButton->isVisibleTo(&page));
  m_fnUser = [](QDialog& dialog) {
    auto& resources = dynamic_cast<CResourceDistributeDialog&>(dialog);
    resources.m_apChannels[1]->setChecked(true);
    resources.accept();
  };
  // Without the setting (word 84 is 0) the button opens nothing.
  page.m_pResourceButton->click();
  EXPECT_TRUE(m_vecOpened.empty());
  // Changed directly in the store without loading the page again, so the click must read the
  // current value and not one remembered from LoadPage.
  CConfigStore::Instance().m_stCustom.stWorking.VdResMode.Valid = 1;
  page.m_pResourceButton->click();
  EXPECT_EQ(m_vecOpened, std::vector<std::string>{"NvrConfig::CResourceDistributeDialog"});
  // The dialog sent its block itself, and copy A holds the channels chosen.
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{134});
  // The mask starts at 0x1 and ticking channel 1 adds 0x2, giving 0x3 both in the block sent and
  // in the working copy.
  EXPECT_EQ(SentBlock<DeviceCustomStruct>(134).VdResMode.ChannelMask, 0x3u);
  EXPECT_EQ(CConfigStore::Instance().m_stCustom.stWorking.VdResMode.ChannelMask, 0x3u);
}

}  // namespace
}  // namespace NvrConfigTest
