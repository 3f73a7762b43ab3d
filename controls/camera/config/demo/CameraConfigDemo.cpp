// The camera configuration dialog over a scripted camera, to look at it:
//   cameraconfigdemo [--type N] [--virtual] [--language FILE] [--screenshots FOLDER]
// --language: the texts of that language file (a control's ChinesePRC.xml) where it has them.
// --virtual: a virtual camera in this process, logged in through the device model and reached
// through the real libKestoCIU.so, as the control opens it. With --screenshots it saves the
// system, alarm, record, users, device, storage and information groups as PNG files and exits.

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "CCameraConfigDlg.h"
#include "CPtzPageWidget.h"
#include "CServerPageWidget.h"
#include "CFakeCamera.h"
#include "CFakeCiu.h"
#include "CStorageInfoWidgets.h"
#include "CUserPagesWidgets.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "ControlUtilities.h"
#include "ICiu.h"
#include "LanguageDoc.h"

namespace {

using namespace CameraConfig;

// A camera with accounts, sessions, named alarm inputs and outputs and Wi-Fi.
CameraConfigTest::tagCameraBlocks DemoBlocks() {
  auto stBlocks = CameraConfigTest::tagCameraBlocks::Typical();
  auto& vecUsers = stBlocks[eBlock::eUsers];
  const char* const apszUsers[3] = {"admin", "Default", "guard"};
  for (int32_t k = 0; k < 3; ++k) {
    const std::size_t record = 12 + 812 * k;
    Set32(vecUsers, record, 1);
    SetText(vecUsers, record + 4, 64, apszUsers[k]);
    Set32(vecUsers, record + 72, k != 1 ? 1 : 0);
  }
  const std::size_t session = 13008;
  Set32(vecUsers, session, 1);
  Set32(vecUsers, session + 4, 1);
  SetText(vecUsers, session + 20, 64, "admin");
  Set32(vecUsers, session + 84, static_cast<int32_t>(0xC0A80105));
  const int32_t anTime[6] = {2026, 3, 14, 9, 30, 0};
  for (int32_t i = 0; i < 6; ++i) Set32(vecUsers, session + 88 + 4 * i, anTime[i]);
  Set32(vecUsers, session + 112, 2048 * 1024);
  auto& vecAlarm = stBlocks[eBlock::eAlarm];
  SetWideText(vecAlarm, 71832 + 4, 21, 20, u"Door contact");
  Set32(vecAlarm, 24 + 12, 0x04 | 0x10);
  Set32(vecAlarm, 34968, 1);
  Set32(vecAlarm, 34968 + 4, 900);
  SetWideText(vecAlarm, 85016 + 4, 21, 20, u"Siren");
  Set32(stBlocks[eBlock::eCustom], 16, 1);
  // A 1080p main stream in custom mode with a typed bit rate, an ROI level and the record stream.
  auto& vecCompress = stBlocks[eBlock::eCompress];
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kResolutionCap, 0x4000 | 0x400 | 0x8 | 0x2);
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kDelay, 30);
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kPreRecord, 5);
  for (int32_t t = 0; t < 3; ++t) {
    const std::size_t record = StreamRecordAt(0, t);
    Set32(vecCompress, record + StreamRecord::kPicQuality, 3);
    Set32(vecCompress, record + StreamRecord::kBitrateType, 1);
    Set32(vecCompress, record + StreamRecord::kBitrateH, 3000);
    Set32(vecCompress, record + StreamRecord::kResolution, 14);
    Set32(vecCompress, record + StreamRecord::kFrameRate, 255);
    Set32(vecCompress, record + StreamRecord::kGovValid, 1);
    Set32(vecCompress, record + StreamRecord::kGov, 50);
  }
  Set32(stBlocks[eBlock::eRoi], Roi::kChannels + Roi::kMode, 2);
  Set32(stBlocks[eBlock::eCustom], Custom::kRecordMode, 1);  // the manual and event pages too
  Set32(stBlocks[eBlock::eSchedule], Schedule::kStreamValid, 1);
  for (int32_t nDay = 1; nDay <= 5; ++nDay)
    for (int32_t nSlot = 96; nSlot < 216; ++nSlot)
      stBlocks[eBlock::eSchedule][Schedule::kChannels + Schedule::kSlots + 288 * nDay + nSlot] = nSlot < 120 ? 2 : 1;
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kSubStream + SubStream::kEnable, 1);
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kSubStream + SubStream::kBitrate, 256);
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kSubStream + SubStream::kFrameRate, 15);
  Set32(vecCompress, CompressEntry(0) + CompressChannel::kHdNetResolutionCap, 0x4000 | 0x400 | 0x2);
  Set32(vecCompress, Compress::kHdNet + StreamRecord::kBitrateH, 2048);
  Set32(vecCompress, Compress::kHdNet + StreamRecord::kResolution, 10);
  Set32(vecCompress, Compress::kHdNet + StreamRecord::kFrameRate, 255);
  // Automatic maintenance offered, daily at 03:30.
  Set32(stBlocks[eBlock::eCustom], 80, 1);
  auto& vecMaintenance = stBlocks[eBlock::eMaintenance];
  for (const auto& [offset, nValue] : {std::pair<std::size_t, int32_t>{4, 1}, {8, 1}, {12, 0}, {32, 3}, {36, 30}})
    Set32(vecMaintenance, offset, nValue);
  auto& vecNet = stBlocks[eBlock::eNetwork];
  Set32(vecNet, 20040, 1);
  Set32(vecNet, 20044, 1);
  // Two disks (slot 1 empty): a 1 TB hard disk with three partitions and an SD card.
  StorageCfgStruct stStorage{};
  stStorage.Valid = 1;
  const auto disk = [&](int32_t nSlot, uint32_t dwMb, int32_t nType, const char* pszName) -> DiskStruct& {
    DiskStruct& stDisk = stStorage.Disk[nSlot];
    stDisk.Valid = stDisk.Enable = 1;
    stDisk.Capacity = dwMb;
    std::snprintf(stDisk.TypeName, sizeof stDisk.TypeName, "%s", pszName);
    stStorage.DiskTypeCfg.DiskType[nSlot] = {1, nType};
    return stDisk;
  };
  const auto partition = [](DiskStruct& stDisk, int32_t k, const char* pszNode, uint32_t dwStartMb, uint32_t dwEndMb) {
    DiskPartitionStruct& stPartition = stDisk.PartitionInfo[k];
    stPartition = {1, {}, dwEndMb - dwStartMb, (dwEndMb - dwStartMb) / 3, dwStartMb * 2048, dwEndMb * 2048};
    std::snprintf(stPartition.DevNode, sizeof stPartition.DevNode, "%s", pszNode);
    stDisk.PartitionCount = k + 1;
  };
  DiskStruct& stHdd = disk(0, 953869, 1, "WDC WD10PURZ");
  partition(stHdd, 0, "/dev/sda1", 1, 300001);
  partition(stHdd, 1, "/dev/sda2", 300001, 600001);
  partition(stHdd, 2, "/dev/sda3", 700001, 900001);
  DiskStruct& stSd = disk(2, 30436, 8, "SD32G");
  partition(stSd, 0, "/dev/mmcblk0p1", 1, 30436);
  stStorage.DiskGroup[0] = {1, 1, 0, 1, 86400, 2, {}};
  std::snprintf(stStorage.DiskGroup[0].PartitionList[0], 16, "/dev/sda1");
  std::snprintf(stStorage.DiskGroup[0].PartitionList[1], 16, "/dev/sda2");
  const auto* pbyStorage = reinterpret_cast<const uint8_t*>(&stStorage);
  stBlocks[eBlock::eStorage].assign(pbyStorage, pbyStorage + sizeof stStorage);
  // Main, sub and VGA sub-stream rates of channel 1 in kbit/s.
  auto& vecState = stBlocks[eBlock::eDeviceState];
  Set32(vecState, 4 + 4, 4096);
  Set32(vecState, 4 + 8, 1024);
  Set32(vecState, 584 + 4, 512);
  return stBlocks;
}

// The log the scripted camera's unit answers: 27 records of several kinds.
void QueueDemoLog(NCL::CFakeCiu& ciu) {
  const uint32_t adwKinds[4][2] = {{1, 5}, {2, 104}, {5, 401}, {6, 502}};
  for (uint32_t n = 0; n < 27; ++n) {
    LogQueryEntry stEntry{};
    stEntry.m_dwMajorType = adwKinds[n % 4][0];
    stEntry.m_dwMinorType = adwKinds[n % 4][1];
    stEntry.m_dwDetailInfo = n % 3;
    std::snprintf(stEntry.m_szUserName, sizeof stEntry.m_szUserName, "%s", n % 2 ? "admin" : "guard");
    std::snprintf(stEntry.m_szUserIP, sizeof stEntry.m_szUserIP, "192.168.1.%u", 5 + n % 7);
    std::snprintf(stEntry.m_szLogTime, sizeof stEntry.m_szLogTime, "20260314%02u%02u%02u", (8 + n / 6) % 24, (n * 7) % 60,
                  (n * 13) % 60);
    ciu.QueueLogEntry(stEntry);
  }
}

}  // namespace

constexpr const char* kUsage =
    "Usage: cameraconfigdemo [--type N] [--virtual] [--screenshots DIR] [--language FILE]\n"
    "Shows the camera configuration dialog over a scripted camera of device type N (default 113),\n"
    "or over a virtual camera (--virtual); --screenshots saves the groups and pages into DIR and exits;\n"
    "--language loads a language file (default: the camera control's file of the session's language).\n";

int main(int argc, char** argv) {
  int32_t nType = 113;
  std::string strFolder, strLanguage;
  bool bVirtual = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // Qt takes its own options (-platform and the like) out of the arguments.
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--virtual") == 0) bVirtual = true;
    else if (i + 1 < argc && std::strcmp(argv[i], "--type") == 0) nType = std::atoi(argv[++i]);
    else if (i + 1 < argc && std::strcmp(argv[i], "--screenshots") == 0) strFolder = argv[++i];
    else if (i + 1 < argc && std::strcmp(argv[i], "--language") == 0) strLanguage = argv[++i];
    else {
      std::fprintf(stderr, "cameraconfigdemo: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // Without --language the dialog speaks the session's language, as the control does: the
  // camera control's file of that language beside the demo (ipc/<language folder>/).
  const bool bLanguageGiven = !strLanguage.empty();
  if (!bLanguageGiven) {
    strLanguage = NvrCommon::LanguageDoc::ModuleFolder() + "/ipc/" + NvrCommon::GetLanguageFolder() + "/" +
                  NvrCommon::kLanguageFileName;
  }
  if (!NvrCommon::LanguageDoc().LoadFile(strLanguage)) {
    std::fprintf(stderr, "cameraconfigdemo: cannot load the language file %s\n", strLanguage.c_str());
    if (bLanguageGiven) return 2;
  } else {
    // The texts by string id follow the file's language folder.
    const std::string strFolder = strLanguage.substr(0, strLanguage.find_last_of('/'));
    NvrCommon::SetResourceLanguage(
        NvrCommon::ResourceLanguageOfFolder(strFolder.substr(strFolder.find_last_of('/') + 1)));
  }
  CameraConfigTest::CFakeCamera camera;
  DemoBlocks().ScriptInto(camera);
  NCL::CFakeCiu fakeCiu;
  std::unique_ptr<DeviceSim::CVirtualDevice> pVirtual;
  std::unique_ptr<NCL::DVSADevice> pLogin;
  std::unique_ptr<CCameraConfigDlg> pDialog;
  if (bVirtual) {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwChannels = 1;
    stSettings.vecUsers = {{"admin", "demo"}};
    pVirtual = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (pVirtual->Start() != 0) return 1;
    NCL::Ciu().StartUp();
    pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    if (pLogin->Login("admin", "demo", pVirtual->GetPort()) != 0) return 2;
    pDialog = std::make_unique<CCameraConfigDlg>(CCiuConfigLink::Real(), CameraDeviceOf(*pLogin, [] { return false; }));
  } else {
    NCL::SetCiu(&fakeCiu);
    QueueDemoLog(fakeCiu);
    auto stDevice = CameraConfigTest::CameraOfType(nType, 1);
    stDevice.vecDeviceInfo.assign(148, 0);
    Set32(stDevice.vecDeviceInfo, 4, nType);
    SetText(stDevice.vecDeviceInfo, 8, 32, "IPC-X1");
    Set32(stDevice.vecDeviceInfo, 40, 0x1A2B3C);
    SetText(stDevice.vecDeviceInfo, 44, 32, "HW-1.2");
    SetText(stDevice.vecDeviceInfo, 76, 32, "V3.4.5 build 260301");
    SetText(stDevice.vecDeviceInfo, 108, 32, "ENC 7.1");
    for (int n = 0; n < 7; ++n) stDevice.vecDeviceInfo[140 + n] = static_cast<uint8_t>(n == 4 ? 0 : 1);
    stDevice.byAlarmOutputs = 1;
    pDialog = std::make_unique<CCameraConfigDlg>(camera, stDevice);
  }
  CCameraConfigDlg& dialog = *pDialog;
  dialog.show();
  if (!strFolder.empty()) QDir().mkpath(QString::fromStdString(strFolder));
  if (!strFolder.empty()) QTimer::singleShot(300, [&] {
    for (int32_t nButton : {0, 2, 3, 6}) {
      dialog.SelectNavButton(nButton);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/group%1.png").arg(nButton + 1));
    }
    dialog.SelectNavButton(0);
    dialog.TabBar()->setCurrentIndex(dialog.TabBar()->count() - 1);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/wifi.png"));
    dialog.SelectNavButton(6);
    dialog.TabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/online.png"));
    // The answer-IP list over it, with the IP restriction switched on.
    if (auto* pOnline = dynamic_cast<COnlineUsersWidget*>(dialog.CurrentPage())) {
      if (!pOnline->m_pRestriction->isChecked()) pOnline->m_pRestriction->click();
      QTimer::singleShot(300, [&] {
        if (QWidget* pList = QApplication::activeModalWidget()) {
          pList->grab().save(QString::fromStdString(strFolder) + QStringLiteral("/answerip.png"));
          pList->close();
        }
      });
      pOnline->m_pIpManagement->click();
    }
    dialog.SelectNavButton(3);
    for (int nTab = 1; nTab < dialog.TabBar()->count(); ++nTab) {
      dialog.TabBar()->setCurrentIndex(nTab);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/record%1.png").arg(nTab + 1));
    }
    dialog.SelectNavButton(4);
    dialog.TabBar()->setCurrentIndex(dialog.TabBar()->count() - 1);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/functions.png"));
    // The device group's system and server pages, and the camera group's PTZ page where it has one.
    dialog.SelectNavButton(4);
    for (int32_t nTab = 0; nTab < dialog.TabBar()->count(); ++nTab) {
      dialog.TabBar()->setCurrentIndex(nTab);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/device%1.png").arg(nTab + 1));
    }
    dialog.SelectNavButton(1);
    for (int32_t nTab = 0; nTab < dialog.TabBar()->count(); ++nTab) {
      dialog.TabBar()->setCurrentIndex(nTab);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/camera%1.png").arg(nTab + 1));
    }
    // The server page's and the PTZ page's dialogs, each on the dialog's working copies.
    auto& tabs = const_cast<CCameraTabModel&>(dialog.Tabs());
    const auto grabDialog = [&](QDialog& window, const char* pszName) {
      window.show();
      QApplication::processEvents();
      window.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/") + QString::fromUtf8(pszName));
      window.hide();
    };
    CEmailAdvanceDlg email(std::vector<uint8_t>(628, 0), &dialog);
    grabDialog(email, "email.png");
    CGb28181Dlg gb28181(tabs.Mirror(), &dialog);
    grabDialog(gb28181, "gb28181.png");
    CVedoDlg vedo(tabs.Mirror(), &dialog, dialog);
    grabDialog(vedo, "vedo.png");
    CPtzActionDlg action(tabs, 0, &dialog);
    grabDialog(action, "ptzaction.png");
    // The storage pages and the information group, the log after a query of today's records.
    const auto save = [&](int32_t nButton, int32_t nTab, const char* pszName) {
      dialog.SelectNavButton(nButton);
      if (nTab < dialog.TabBar()->count()) dialog.TabBar()->setCurrentIndex(nTab);
      QApplication::processEvents();
      if (auto* pLog = dynamic_cast<CLogPageWidget*>(dialog.CurrentPage())) {
        pLog->m_pStart->setDate(QDate(2026, 3, 14));
        pLog->m_pEnd->setDate(QDate(2026, 3, 14));
        pLog->OnQuery();
        QApplication::processEvents();
      }
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/") + QString::fromUtf8(pszName));
    };
    save(5, 0, "disks.png");
    save(5, 1, "partitions.png");
    save(7, 0, "info.png");
    save(7, 1, "status.png");
    save(7, 2, "log.png");
    app.quit();
  });
  const int nResult = app.exec();
  // The dialog goes before the login it belongs to, the login before the unit stops.
  pDialog.reset();
  if (!bVirtual) NCL::SetCiu(nullptr);
  if (pLogin) pLogin->Logout();
  pLogin.reset();
  if (pVirtual) {
    NCL::Ciu().CleanUp();
    pVirtual->Stop();
  }
  return nResult;
}
