/*
 * Builds a window that searches recordings and pictures, plays or shows them, and downloads
 * pictures from a device. Clicks go to a CFileManagementController, which holds the results, the
 * time range and the playing and transfer state; the window hands itself to it as its view and
 * offers methods that redraw the lists, labels, slider and buttons from that state. The Post
 * methods put their work on the window's own event loop, the other view methods touch widgets at
 * once. Widgets are found by numeric control id, so ids must be set before the texts, images and
 * layout that look them up.
 */
#include "CFileManagementDialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "CMyCalendarWidget.h"
#include "CVideoSurface.h"
#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "DialogKeyForwarding.h"
#include "PlayerButtonImages.h"
#include "WindowKit.h"

namespace NvrPlayback {

namespace {

// One button of the player row: its control id, the caption it has until the language texts are
// applied, the controller method a click runs and its image. The constructor walks the table
// twice, first to create and connect the buttons, later to put the images on.
struct tagPlayerButton {
  int32_t nId;
  const char* pszText;
  void (CFileManagementController::*pPress)();
  EPlayerGlyph eGlyph;
};
using C = CFileManagementController;
// The order of the rows is the order on screen: the constructor places each button one
// kPlayerButtonPitch to the right of the one before, and the picture buttons below carry on from
// where this table ends.
constexpr tagPlayerButton kPlayerButtons[] = {
    {239, "Play", &C::OnPlayButton, EPlayerGlyph::ePlay},       {240, "Pause", &C::OnPauseButton, EPlayerGlyph::ePause},
    {241, "Stop", &C::OnStopButton, EPlayerGlyph::eStop},       {244, "I", &C::OnStepButton, EPlayerGlyph::eStep},
    {242, "S +", &C::OnFaster, EPlayerGlyph::eFaster},          {243, "S -", &C::OnSlower, EPlayerGlyph::eSlower},
    {249, "|<-", &C::OnPrevFile, EPlayerGlyph::ePreviousFile}, {250, "->|", &C::OnNextFile, EPlayerGlyph::eNextFile}};
// Contrast, brightness, sound and snapshot.
constexpr std::pair<int32_t, EPlayerGlyph> kPictureButtons[] = {
    {1100, EPlayerGlyph::eContrastUp},   {1101, EPlayerGlyph::eContrastDown}, {1102, EPlayerGlyph::eBrightnessUp},
    {1103, EPlayerGlyph::eBrightnessDown}, {1104, EPlayerGlyph::eSound},      {1106, EPlayerGlyph::eSnapshot}};

constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 420;
// The side column starts at 640 + 15 = 655; with its width of 330 and a margin of 5 the dialog
// comes out 990 pixels wide.
constexpr int kSideLeft = kAreaWidth + 15;
constexpr int kSideWidth = 330;

QDateTime DateTimeOf(const NCL::QueryTime& t) {
  return QDateTime(QDate(t.nYear, t.nMonth, t.nDay), QTime(t.nHour, t.nMinute, t.nSecond));
}

// The counterpart of DateTimeOf. Milliseconds are dropped, so a value keeps its meaning through
// both only to the second.
NCL::QueryTime QueryTimeOf(const QDateTime& value) {
  return {value.date().year(), value.date().month(), value.date().day(),
          value.time().hour(), value.time().minute(), value.time().second()};
}

// Minutes are not carried into hours: 65 seconds read "01:05" and 3725 seconds read "62:05".
QString Elapsed(int32_t nSeconds) {
  return QStringLiteral("%1:%2").arg(nSeconds / 60, 2, 10, QLatin1Char('0')).arg(nSeconds % 60, 2, 10, QLatin1Char('0'));
}

// Both result lists are made here with the same rectangle, one on top of the other, so exactly one
// of them may be visible at a time; OnTargetChanged sees to that. The widths belong to the headers
// by index.
QTreeWidget* MakeList(QWidget* pParent, int32_t nId, const QStringList& headers, const std::vector<int>& widths) {
  auto* pList = new QTreeWidget(pParent);
  NvrCommon::SetControlId(pList, nId);
  pList->setRootIsDecorated(false);
  pList->setHeaderLabels(headers);
  for (std::size_t i = 0; i < widths.size(); ++i) pList->setColumnWidth(static_cast<int>(i), widths[i]);
  NvrCommon::FitSectionsToCaptions(pList->header());
  pList->setGeometry(kSideLeft, 372, kSideWidth, 150);
  return pList;
}

// A button's or label's own width, or the width its caption needs where that is more.
int WantedWidth(const QWidget& widget) {
  // Push buttons are measured by their caption, other widgets by the style's size hint. The result
  // is never below the present width, so callers can widen a widget with it but not shrink it.
  if (auto* pButton = qobject_cast<const QPushButton*>(&widget))
    return std::max(widget.width(), WindowKit::CaptionWidth(*pButton, pButton->text()));
  return std::max(widget.width(), widget.sizeHint().width());
}

}  // namespace

// The order of the steps matters. The language comes first because captions are read while widgets
// are made, the controller comes before the widgets whose handlers use it, and texts, images and
// layout follow once every control exists. The device may be null: the window then offers only the
// local target and a single channel.
CFileManagementDialog::CFileManagementDialog(NCL::DVSADevice* pDevice, tagLocalStore store,
                                             NvrCommon::CCalendarModel::TodayFunction today, QWidget* pParent)
    : QDialog(pParent), m_pDevice(pDevice) {
  m_language.Load();
  setWindowTitle(QStringLiteral("File management"));
  resize(kSideLeft + kSideWidth + 5, 650);
  setStyleSheet(QStringLiteral("QDialog { background: #ffffee; }"));

  // The player area: the video surface, and the picture viewer in the same place.
  m_pPlayerArea = new QWidget(this);
  NvrCommon::SetControlId(m_pPlayerArea, 258);
  m_pPlayerArea->setGeometry(5, 5, kAreaWidth, kAreaHeight);
  m_pPlayerArea->setAutoFillBackground(true);
  m_pPlayerArea->setStyleSheet(QStringLiteral("background: #9fb5d7;"));
  m_pSurface = new Platform::CVideoSurface(m_pPlayerArea);
  m_pSurface->setGeometry(0, 0, kAreaWidth, kAreaHeight);
  // The surface and the picture viewer cover the same rectangle, so both get the event filter; a
  // double click is caught whichever of them is showing.
  m_pSurface->installEventFilter(this);
  m_pPicture = new QLabel(m_pPlayerArea);
  NvrCommon::SetControlId(m_pPicture, 264);
  m_pPicture->setGeometry(0, 0, kAreaWidth, kAreaHeight);
  m_pPicture->setAlignment(Qt::AlignCenter);
  m_pPicture->hide();
  m_pPicture->installEventFilter(this);

  // The controller takes the surface's native handle, so the surface must exist by now. It also
  // keeps callbacks into this window, which is why the destructor gets rid of it before any widget
  // is deleted.
  m_pController = std::make_unique<CFileManagementController>(
      pDevice, std::move(store), *this, [this](const std::string& strKey) { return Text(strKey); }, m_pSurface->handle());
  m_pController->SetImagesFolder(NvrCommon::GetImagesFolder());
  m_pController->SetSnapshotOwner(this);

  // Player buttons, slider and the played / total time.
  const int yButtons = 5 + kAreaHeight + 6;
  int x = 5;
  for (const tagPlayerButton& button : kPlayerButtons) {
    auto* pButton = new QPushButton(QString::fromLatin1(button.pszText), this);
    NvrCommon::SetControlId(pButton, button.nId);
    pButton->move(x, yButtons + 2);
    x += kPlayerButtonPitch;
    // The method pointer is copied into the handler. The raw pointer is fetched with get() because
    // unique_ptr has no operator for calling through a member pointer.
    connect(pButton, &QPushButton::clicked, this, [this, pPress = button.pPress] { (m_pController.get()->*pPress)(); });
    m_vecPlayerWidgets.push_back(pButton);
  }
  // These captions match kPictureButtons by index, so a row added or moved there needs the same
  // change here.
  const char* const apszPictureTexts[] = {"C +", "C -", "B +", "B -", "V", "IMG"};
  for (size_t i = 0; i < std::size(kPictureButtons); ++i) {
    const int32_t nId = kPictureButtons[i].first;
    auto* pButton = new QPushButton(QString::fromLatin1(apszPictureTexts[i]), this);
    NvrCommon::SetControlId(pButton, nId);
    pButton->move(x, yButtons + 2);
    x += kPlayerButtonPitch;
    m_vecPlayerWidgets.push_back(pButton);
    connect(pButton, &QPushButton::clicked, this, [this, nId] {
      switch (nId) {
        case 1100: m_pController->OnContrast(true); break;
        case 1101: m_pController->OnContrast(false); break;
        case 1102: m_pController->OnBrightness(true); break;
        case 1103: m_pController->OnBrightness(false); break;
        case 1104: m_pController->OnSound(); break;
        default: m_pController->OnSnapshot(); break;
      }
    });
  }
  m_pSlider = new QSlider(Qt::Horizontal, this);
  NvrCommon::SetControlId(m_pSlider, 257);
  m_pSlider->setRange(0, 100);
  m_pSlider->setPageStep(5);
  m_pSlider->setGeometry(5, yButtons + 32, kAreaWidth - 120, 22);
  // Qt emits sliderMoved only while the handle is held down. SetSliderPosition, which moves the
  // slider as a file plays, therefore does not come back to the controller as a scroll by the
  // user.
  connect(m_pSlider, &QSlider::sliderMoved, this, [this](int nValue) { m_pController->OnPositionScroll(nValue); });
  connect(m_pSlider, &QSlider::sliderReleased, this, [this] { m_pController->OnPositionReleased(m_pSlider->value()); });
  m_pTime = new QLabel(QStringLiteral("00:00 / 00:00"), this);
  NvrCommon::SetControlId(m_pTime, 256);
  m_pTime->setGeometry(kAreaWidth - 110, yButtons + 32, 115, 22);
  m_vecPlayerWidgets.push_back(m_pSlider);
  m_vecPlayerWidgets.push_back(m_pTime);

  // The information group.
  auto* pInfoGroup = new QGroupBox(QStringLiteral("Information"), this);
  NvrCommon::SetControlId(pInfoGroup, 7136);
  pInfoGroup->setGeometry(5, yButtons + 60, kAreaWidth, 100);
  const char* const kInfoLabels[] = {"Host:", "Channel:", "Time:", "Speed:"};
  const int32_t kInfoLabelIds[] = {7137, 7138, 7139, 7135};
  // Pointers to the members themselves, so that the loop can fill in m_pHost, m_pChannelInfo,
  // m_pInfo and m_pSpeed. The four arrays belong together by index, one index to a row 20 pixels
  // high.
  QLabel** const apValues[] = {&m_pHost, &m_pChannelInfo, &m_pInfo, &m_pSpeed};
  const int32_t kValueIds[] = {252, 253, 254, 255};
  for (int i = 0; i < 4; ++i) {
    auto* pLabel = new QLabel(QString::fromLatin1(kInfoLabels[i]), pInfoGroup);
    NvrCommon::SetControlId(pLabel, kInfoLabelIds[i]);
    pLabel->setGeometry(10, 18 + i * 20, 90, 18);
    // The caption of the speed row is kept because ShowPicture replaces it with a picture caption
    // and SetSpeedText puts it back.
    if (kInfoLabelIds[i] == 7135) m_pSpeedCaption = pLabel;
    *apValues[i] = new QLabel(pInfoGroup);
    NvrCommon::SetControlId(*apValues[i], kValueIds[i]);
    (*apValues[i])->setGeometry(105, 18 + i * 20, kAreaWidth - 120, 18);
  }

  // The search group: target, channel, type, range, calendar and Query.
  auto* pSearch = new QGroupBox(QStringLiteral("Search"), this);
  NvrCommon::SetControlId(pSearch, 7127);
  pSearch->setGeometry(kSideLeft, 5, kSideWidth, 360);
  m_pTarget = new QComboBox(pSearch);
  NvrCommon::SetControlId(m_pTarget, 224);
  m_pTarget->setGeometry(10, 20, 150, 24);
  m_pTarget->addItem(QString::fromStdString(Text("IDS_LOCALE")));
  // The device entry is there only with a device and where the controller offers remote search.
  // OnTargetChanged relies on this order: the local entry is index 0 and the device is index 1.
  if (pDevice != nullptr && CFileManagementController::RemoteOffered()) {
    m_pTarget->addItem(QString::fromStdString(Text("IDS_REMOTE_DEVICE")));
  }
  m_pChannel = new QComboBox(pSearch);
  NvrCommon::SetControlId(m_pChannel, 218);
  m_pChannel->setGeometry(170, 20, 150, 24);
  const int32_t nChannels = pDevice != nullptr ? pDevice->GetChannelCount() : 1;
  // Entry i shows channel i + 1. The controller is given the zero-based index, while OnQuery adds
  // one for the label.
  for (int32_t i = 1; i <= nChannels; ++i) m_pChannel->addItem(QString::number(i));
  m_pType = new QComboBox(pSearch);
  NvrCommon::SetControlId(m_pType, 226);
  m_pType->setGeometry(10, 50, 310, 24);
  m_pBegin = new QDateTimeEdit(pSearch);
  NvrCommon::SetControlId(m_pBegin, 220);
  m_pEnd = new QDateTimeEdit(pSearch);
  NvrCommon::SetControlId(m_pEnd, 221);
  int yEdit = 80;
  for (QDateTimeEdit* pEdit : {m_pBegin, m_pEnd}) {
    pEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    pEdit->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0)), QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59)));
    pEdit->setGeometry(10, yEdit, 310, 24);
    yEdit += 28;
  }
  m_pCalendar = new NvrCommon::CMyCalendarWidget(pSearch, 10, 140 - 18, std::move(today));
  m_pCalendar->SetEnable(true);
  m_pCalendar->SetBkColor(QColor(0xFF, 0xFF, 0xEE));
  m_pCalendar->SetCalendarSystem(0);
  m_pCalendar->SetEventSink(this);
  auto* pQuery = new QPushButton(QStringLiteral("Search"), pSearch);
  NvrCommon::SetControlId(pQuery, 223);
  pQuery->setGeometry(220, 140, 100, 28);
  pQuery->setDefault(true);
  connect(pQuery, &QPushButton::clicked, this, [this] { OnQuery(); });

  // The two result lists in the same place.
  m_pRecords = MakeList(this, 230,
                        {QString::fromStdString(Text("IDS_IDNO")), QString::fromStdString(Text("IDS_TYPE")),
                         QString::fromStdString(Text("IDS_BEGINTIME")), QString::fromStdString(Text("IDS_ENDTIME")),
                         QString::fromStdString(Text("IDS_SIZE") + "(KB)")},
                        {40, 60, 110, 110, 60});
  m_pPictures = MakeList(this, 238,
                         {QString::fromStdString(Text("IDS_IDNO")), QString::fromStdString(Text("IDS_PIC_MANAGE_TIME")),
                          QString::fromStdString(Text("IDS_PIC_MANAGE_STATUS")),
                          QString::fromStdString(Text("IDS_PIC_MANAGE_SIZE") + "(KB)")},
                         {50, 100, 100, 100});
  // A row number is also an index into the controller's Results(), because ShowResults adds the
  // rows in that order. Sorting a list on screen would break this for every handler that passes on
  // a row.
  connect(m_pRecords, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* pItem) { m_pController->OnResultDoubleClick(m_pRecords->indexOfTopLevelItem(pItem)); });
  // A click on a picture row gives the lock button that row's look.
  connect(m_pPictures, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* pItem) { ShowLockLook(m_pPictures->indexOfTopLevelItem(pItem)); });
  connect(m_pPictures, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* pItem) {
    const int nRow = m_pPictures->indexOfTopLevelItem(pItem);
    // The lock button says whether the picture viewed is locked.
    if (m_pController->OnPictureDoubleClick(nRow)) {
      // The result is read only after the controller accepted the row, so the index is not used
      // for a row it refused.
      const int32_t nLock = m_pController->Results()[static_cast<std::size_t>(nRow)].nLock;
      Button(7132)->setText(QString::fromStdString(NvrCommon::LoadResString(nLock == 1 ? 7090 : 7091)));
    }
    m_pPath->setText(QString::fromStdString(m_pController->ShownPicture()));
  });
  const std::pair<int32_t, const char*> kListButtons[] = {{231, "Select all"}, {232, "Invert"}, {233, "Play"}};
  int xList = kSideLeft;
  for (const auto& [nId, pszText] : kListButtons) {
    auto* pButton = new QPushButton(QString::fromLatin1(pszText), this);
    NvrCommon::SetControlId(pButton, nId);
    pButton->setGeometry(xList, 527, 100, 26);
    xList += 115;
    // The init-capture makes a plain copy of nId, since a structured binding cannot be captured by
    // name in every C++ standard that has them. The list is looked up at the time of the click, so
    // one handler serves both targets.
    connect(pButton, &QPushButton::clicked, this, [this, nId = nId] {
      if (nId == 233) {
        m_pController->OnPlay(CheckedRows());
        return;
      }
      QTreeWidget* pList = ActiveList();
      for (int i = 0; i < pList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pItem = pList->topLevelItem(i);
        // Select all checks every row, while invert flips each one: checked, unchecked, checked
        // becomes unchecked, checked, unchecked.
        const bool bChecked = nId == 231 || pItem->checkState(0) != Qt::Checked;
        pItem->setCheckState(0, bChecked ? Qt::Checked : Qt::Unchecked);
      }
    });
  }

  // Pictures: previous and next (picture buttons of the player row's size), lock, the shown
  // file's path.
  const std::pair<int32_t, const char*> kPictureNav[] = {{7131, "Previous"}, {7133, "Next"}, {7132, "Lock/unlock"}};
  // This row starts at the same left edge and height as the player buttons. The two never show
  // together, because OnTargetChanged hides the player widgets whenever pictures are chosen.
  int xNav = 5;
  for (const auto& [nId, pszText] : kPictureNav) {
    auto* pButton = new QPushButton(QString::fromLatin1(pszText), this);
    NvrCommon::SetControlId(pButton, nId);
    const bool bPicture = nId != 7132;
    pButton->setGeometry(xNav, bPicture ? yButtons + 2 : yButtons, bPicture ? kPlayerButtonWidth : 90,
                         bPicture ? kPlayerButtonHeight : 26);
    xNav += bPicture ? kPlayerButtonPitch : 95;
    connect(pButton, &QPushButton::clicked, this, [this, nId = nId] {
      if (nId == 7132) {
        m_pController->OnLockUnlock(m_pPictures->indexOfTopLevelItem(m_pPictures->currentItem()));
      } else {
        OnPrevNextPicture(nId == 7131 ? -1 : 1);
      }
    });
  }
  auto* pPathLabel = new QLabel(QStringLiteral("File path:"), this);
  NvrCommon::SetControlId(pPathLabel, 7134);
  pPathLabel->setGeometry(5, yButtons + 32, 70, 22);
  m_pPath = new QLineEdit(this);
  NvrCommon::SetControlId(m_pPath, 7120);
  m_pPath->setReadOnly(true);
  m_pPath->setGeometry(80, yButtons + 32, kAreaWidth - 75, 22);

  // The device picture download group.
  auto* pDownload = new QGroupBox(QStringLiteral("Download"), this);
  NvrCommon::SetControlId(pDownload, 7128);
  pDownload->setGeometry(kSideLeft, 558, kSideWidth, 84);
  auto* pSaveTo = new QLabel(QStringLiteral("Save to:"), pDownload);
  NvrCommon::SetControlId(pSaveTo, 7129);
  pSaveTo->setGeometry(8, 18, 60, 22);
  m_pFolder = new QLineEdit(pDownload);
  NvrCommon::SetControlId(m_pFolder, 235);
  m_pFolder->setGeometry(70, 18, 150, 22);
  auto* pBrowse = new QPushButton(QStringLiteral("Browse"), pDownload);
  NvrCommon::SetControlId(pBrowse, 236);
  pBrowse->setGeometry(224, 18, 46, 22);
  connect(pBrowse, &QPushButton::clicked, this, [this] {
    const QString strFolder = QFileDialog::getExistingDirectory(this, QString::fromStdString(Text("IDS_SELECTDLDSAVEFOLDER")));
    if (!strFolder.isEmpty()) m_pFolder->setText(strFolder);
  });
  auto* pStart = new QPushButton(QStringLiteral("Start"), pDownload);
  NvrCommon::SetControlId(pStart, 234);
  pStart->setGeometry(274, 18, 50, 22);
  connect(pStart, &QPushButton::clicked, this, [this] { OnStartDownload(); });
  auto* pStop = new QPushButton(QStringLiteral("Stop"), pDownload);
  NvrCommon::SetControlId(pStop, 237);
  // Stop lies exactly over Start. UpdateButtons shows one or the other, depending on whether a
  // batch is running.
  pStop->setGeometry(274, 18, 50, 22);
  pStop->hide();
  connect(pStop, &QPushButton::clicked, this, [this] {
    m_pElapsed->stop();
    m_pController->StopBatch();
  });
  m_pNumber = new QLabel(QStringLiteral("No. :"), pDownload);
  NvrCommon::SetControlId(m_pNumber, 261);
  m_pNumber->setGeometry(8, 44, 60, 14);
  m_pFileProgress = new QProgressBar(pDownload);
  NvrCommon::SetControlId(m_pFileProgress, 260);
  m_pFileProgress->setGeometry(70, 44, 200, 14);
  auto* pTotal = new QLabel(QStringLiteral("Total:"), pDownload);
  NvrCommon::SetControlId(pTotal, 7130);
  pTotal->setGeometry(8, 60, 60, 14);
  m_pBatchProgress = new QProgressBar(pDownload);
  NvrCommon::SetControlId(m_pBatchProgress, 259);
  m_pBatchProgress->setGeometry(70, 60, 200, 14);
  for (QProgressBar* pBar : {m_pFileProgress, m_pBatchProgress}) {
    pBar->setRange(0, 100);
    pBar->setValue(0);
    pBar->setTextVisible(false);
    pBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #41d744; }"));
  }
  m_pFileElapsed = new QLabel(QStringLiteral("00:00"), pDownload);
  NvrCommon::SetControlId(m_pFileElapsed, 262);
  m_pFileElapsed->setGeometry(280, 44, 44, 14);
  m_pBatchElapsed = new QLabel(QStringLiteral("00:00"), pDownload);
  NvrCommon::SetControlId(m_pBatchElapsed, 263);
  m_pBatchElapsed->setGeometry(280, 60, 44, 14);
  // The group box alone is enough here, since hiding it hides the widgets inside it.
  m_vecDownloadWidgets = {pDownload};
  // Timer 100: the elapsed seconds of the current file and of the batch.
  m_pElapsed = new QTimer(this);
  m_pElapsed->setObjectName(QStringLiteral("Timer100"));
  m_pElapsed->setInterval(1000);
  // The handler counts timer ticks and does not read a clock. OnStartDownload sets both counters
  // to zero before starting the timer, and UpdateButtons stops it once no batch is running.
  connect(m_pElapsed, &QTimer::timeout, this, [this] {
    m_pFileElapsed->setText(Elapsed(++m_nFileSeconds));
    m_pBatchElapsed->setText(Elapsed(++m_nBatchSeconds));
  });

  // The lists are connected only now, after they were filled. The first entry added to an empty
  // combo box changes its index from -1 to 0 and emits this signal, which would have run
  // OnTargetChanged before the widgets it shows and hides existed.
  connect(m_pTarget, &QComboBox::currentIndexChanged, this, [this] { OnTargetChanged(); });
  connect(m_pType, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
    // An emptied list reports index -1. The device's type list has a single entry, so there is no
    // type to pass on for it.
    if (nIndex < 0 || m_pController->IsRemote()) return;
    m_pController->SetType(nIndex);
    m_pRecords->clear();
    OnTargetChanged();
  });
  connect(m_pChannel, &QComboBox::currentIndexChanged, this, [this](int nIndex) { m_pController->SetChannel(nIndex); });

  NvrCommon::ApplyDialogTexts(m_language, NvrCommon::kNvrTextModule, "IDD_PLAYBACK1", this);
  // Read after the texts were applied, so that SetSpeedText later restores the caption in the
  // session's language.
  m_strSpeedCaption = m_pSpeedCaption->text();
  // The images go on after the texts: a caption of the language file becomes the tool tip.
  for (const tagPlayerButton& button : kPlayerButtons) SetPlayerGlyph(*Button(button.nId), button.eGlyph);
  for (const auto& [nId, eGlyph] : kPictureButtons) SetPlayerGlyph(*Button(nId), eGlyph);
  // The dialog's rows do not name the play, pause and stop pictures: their tool tips do.
  const std::pair<int32_t, const char*> kPlayerTips[] = {
      {239, "IDS_PLAYER_PLAY"}, {240, "IDS_PLAYER_PAUSE"}, {241, "IDS_PLAYER_STOP"}};
  for (const auto& [nId, pszKey] : kPlayerTips) {
    const std::string strTip = Text(pszKey);
    // An empty text leaves the tool tip as it is.
    if (!strTip.empty()) Button(nId)->setToolTip(QString::fromStdString(strTip));
  }
  // Previous and next picture show the pictures of previous and next file.
  SetPlayerGlyph(*Button(7131), EPlayerGlyph::ePreviousFile);
  SetPlayerGlyph(*Button(7133), EPlayerGlyph::eNextFile);
  // The lock button keeps its text, the picture's state, beside its image: the locked look until
  // a row is chosen.
  SetCaptionedGlyph(*Button(7132), EPlayerGlyph::eLocked);
  // Runs after texts and images are in place, because it measures the captions the buttons now
  // have.
  LayOutCaptions();
  // The calendar's today is the first range: the whole day.
  const NvrCommon::SCalendarDate first = m_pCalendar->Model().GetDate();
  // The range goes to the controller first and WriteRange then copies it into the two edits. For 1
  // June 2025 it runs from 2025-06-01 00:00:00 to 2025-06-01 23:59:59, the last second included.
  m_pController->SetRange({first.iYear, first.iMonth, first.iDay, 0, 0, 0}, {first.iYear, first.iMonth, first.iDay, 23, 59, 59});
  m_pController->SetShownMonth(first.iYear, first.iMonth);
  WriteRange();
  m_pHost->setText(QString::fromStdString(Text("IDS_LOCALE")));
  SetSpeedText(PlaybackSpeedText(4, NvrCommon::LoadResString(4241)));
  // The type list is still empty here, which makes OnTargetChanged fill it and set the first
  // visibility of every control.
  OnTargetChanged();
}

CFileManagementDialog::~CFileManagementDialog() {
  // Every thread joined and the player closed before the surface goes.
  m_pController->StopAll();
  NvrCommon::SetPlaybackActive(false);
  // Must come before the next step: deleting a full screen player area also deletes the surface
  // whose handle the controller was given.
  m_pController.reset();
  // A player area still shown full screen is a window of its own.
  if (m_pPlayerArea->parent() == nullptr) delete m_pPlayerArea;
}

std::string CFileManagementDialog::Text(const std::string& strKey) const {
  return m_language.GetString(strKey, NvrCommon::kNvrTextModule);
}

template <typename TWidget>
TWidget* CFileManagementDialog::Control(int32_t nControlId) const {
  // Searches all descendants of the requested type and returns the first with this id, or null.
  // Callers in this file use the result without a check, so an id must be set on a created widget
  // before it is asked for. A player area shown full screen is no longer a descendant, so its
  // widgets are not found then.
  for (TWidget* pWidget : findChildren<TWidget*>()) {
    if (pWidget->property(NvrCommon::kControlIdProperty).toInt() == nControlId) return pWidget;
  }
  return nullptr;
}

QPushButton* CFileManagementDialog::Button(int32_t nControlId) const { return Control<QPushButton>(nControlId); }

// Each button and label is as wide as the style asks for its caption in the session's language
// (its own width where that is more), and what lies beside it in its row makes way: where every
// caption fits, as in the English and Chinese files mostly, nothing moves.
void CFileManagementDialog::LayOutCaptions() {
  // Select all, invert and play under the lists, in the room from the first one's left edge to the
  // last one's right edge: the gaps between them shrink to make room.
  const std::array<QPushButton*, 3> aList{Button(231), Button(232), Button(233)};
  // QRect::right() is the last pixel inside the rectangle, hence the + 1 and - 1 here and below.
  // With the constructor's geometry the room is 984 + 1 - 655 = 330 and the gap is 770 - 754 - 1 =
  // 15.
  const int nListLeft = aList.front()->x();
  const int nListRoom = aList.back()->geometry().right() + 1 - nListLeft;
  const int nListGap = aList[1]->x() - aList[0]->geometry().right() - 1;
  std::array<int, 3> aWidths{};
  int nWidths = 0;
  for (std::size_t i = 0; i < aList.size(); ++i) {
    aWidths[i] = WantedWidth(*aList[i]);
    nWidths += aWidths[i];
  }
  // What is left after the widths is shared by the two gaps, at most the original gap and never
  // below zero, so the buttons do not overlap. Widths of 100, 120 and 100 leave (330 - 320) / 2 =
  // 5, and the buttons start at 655, 760 and 885.
  const int nShownGap = std::max(0, std::min(nListGap, (nListRoom - nWidths) / 2));
  int x = nListLeft;
  for (std::size_t i = 0; i < aList.size(); ++i) {
    aList[i]->setGeometry(x, aList[i]->y(), aWidths[i], aList[i]->height());
    x += aWidths[i] + nShownGap;
  }

  // The target list widens over the channel list beside it where an entry needs more room than it
  // has; the channel list keeps its right edge.
  const int nTargetGrowth = WantedWidth(*m_pTarget) - m_pTarget->width();
  if (nTargetGrowth > 0) {
    m_pTarget->resize(m_pTarget->width() + nTargetGrowth, m_pTarget->height());
    m_pChannel->setGeometry(m_pChannel->x() + nTargetGrowth, m_pChannel->y(), m_pChannel->width() - nTargetGrowth,
                            m_pChannel->height());
  }

  // The lock button, widening to its right over the hidden player row: wide enough for its own
  // caption and for the texts of both lock states that a viewed picture gives it.
  QPushButton& lock = *Button(7132);
  int nLock = WantedWidth(lock);
  for (const int32_t nStateText : {7090, 7091})
    nLock = std::max(nLock, WindowKit::CaptionWidth(lock, QString::fromStdString(NvrCommon::LoadResString(nStateText))));
  lock.resize(nLock, lock.height());

  // The path of the shown picture begins after its caption and keeps its right edge.
  QWidget& pathLabel = *Control<QWidget>(7134);
  // The right edge and the gap are taken before the caption is resized, as both depend on the old
  // geometry. A caption of 90 pixels instead of 70 moves the path from 80 to 100 and its width
  // from 565 to 545.
  const int nPathRight = m_pPath->geometry().right();
  const int nPathGap = m_pPath->x() - pathLabel.geometry().right() - 1;
  pathLabel.resize(WantedWidth(pathLabel), pathLabel.height());
  const int nPathLeft = pathLabel.geometry().right() + 1 + nPathGap;
  m_pPath->setGeometry(nPathLeft, m_pPath->y(), nPathRight + 1 - nPathLeft, m_pPath->height());

  // The download folder's row: caption, folder, browse, and start or stop in one place at the
  // row's right edge; the folder takes the room left between the caption and browse.
  QWidget& saveTo = *Control<QWidget>(7129);
  QPushButton& browse = *Button(236);
  QPushButton& start = *Button(234);
  QPushButton& stop = *Button(237);
  // All gaps are measured first, then the row is laid out from the right edge inwards. If start
  // needs 70 pixels and browse 60, start goes to 323 + 1 - 70 = 254, browse to 254 - 4 - 60 = 190,
  // and the folder keeps 190 - 4 - 70 = 116 pixels from its left edge at 70.
  const int nRowRight = start.geometry().right();
  const int nFolderGap = m_pFolder->x() - saveTo.geometry().right() - 1;
  const int nButtonGap = start.x() - browse.geometry().right() - 1;
  // Start and Stop share one width, the larger of the two, so the row does not shift when one
  // takes the other's place.
  const int nStart = std::max(WantedWidth(start), WantedWidth(stop));
  for (QPushButton* pButton : {&start, &stop})
    pButton->setGeometry(nRowRight + 1 - nStart, pButton->y(), nStart, pButton->height());
  const int nBrowse = WantedWidth(browse);
  browse.setGeometry(start.x() - nButtonGap - nBrowse, browse.y(), nBrowse, browse.height());
  saveTo.resize(WantedWidth(saveTo), saveTo.height());
  const int nFolderLeft = saveTo.geometry().right() + 1 + nFolderGap;
  m_pFolder->setGeometry(nFolderLeft, m_pFolder->y(), browse.x() - nButtonGap - nFolderLeft, m_pFolder->height());
}

QString CFileManagementDialog::SpeedText() const { return m_pSpeed->text(); }
QString CFileManagementDialog::TimeText() const { return m_pTime->text(); }

QTreeWidget* CFileManagementDialog::ActiveList() const {
  // The choice follows the controller and not the target combo box, so while the target is being
  // changed it stays with the old list until SetRemote has run.
  return m_pController->IsRemote() ? m_pPictures : m_pRecords;
}

// Collects the checked rows of the visible list in ascending order. The numbers are indexes into
// the controller's Results(); an empty result means nothing is checked.
std::vector<int32_t> CFileManagementDialog::CheckedRows() const {
  std::vector<int32_t> vecRows;
  QTreeWidget* pList = ActiveList();
  for (int i = 0; i < pList->topLevelItemCount(); ++i) {
    if (pList->topLevelItem(i)->checkState(0) == Qt::Checked) vecRows.push_back(i);
  }
  return vecRows;
}

// The edits and the controller each hold the range. ReadRange carries what the user typed to the
// controller and WriteRange carries the controller's values back, so a step that changes the range
// needs the first before it and the second after it.
void CFileManagementDialog::ReadRange() {
  m_pController->SetRange(QueryTimeOf(m_pBegin->dateTime()), QueryTimeOf(m_pEnd->dateTime()));
}

void CFileManagementDialog::WriteRange() {
  m_pBegin->setDateTime(DateTimeOf(m_pController->Begin()));
  m_pEnd->setDateTime(DateTimeOf(m_pController->End()));
}

// Brings the controls in line with the chosen target and file type. It runs once from the
// constructor and again on each change of either list; the type list is rebuilt only when the
// target really changed or the list is still empty.
void CFileManagementDialog::OnTargetChanged() {
  const bool bRemote = m_pTarget->count() > 1 && m_pTarget->currentIndex() == 1;
  if (bRemote != m_pController->IsRemote() || m_pType->count() == 0) {
    // Clearing and refilling the list would emit currentIndexChanged, whose handler sets the type
    // and calls this method again while the list is half filled.
    const QSignalBlocker blocker(m_pType);
    m_pType->clear();
    if (!bRemote) m_pType->addItem(QString::fromStdString(Text("IDS_ALLRECORD")));
    m_pType->addItem(QString::fromStdString(Text("IDS_PICTUREFILE")));
    m_pType->setCurrentIndex(0);
    (bRemote ? m_pPictures : m_pRecords)->clear();
    m_pController->SetRemote(bRemote);
    if (!bRemote) m_pController->SetType(0);
  }
  // The device offers pictures only. The local list has all records at index 0 and pictures at
  // index 1.
  const bool bPictures = bRemote || m_pType->currentIndex() == 1;
  // The list depends on the target alone: local pictures are shown in the records list too,
  // without the select, invert and play buttons.
  m_pRecords->setVisible(!bRemote);
  m_pPictures->setVisible(bRemote);
  for (QWidget* pWidget : m_vecPlayerWidgets) pWidget->setVisible(!bPictures);
  for (QWidget* pWidget : m_vecDownloadWidgets) pWidget->setVisible(bRemote);
  Button(233)->setVisible(!bRemote && !bPictures);
  Button(231)->setVisible(bRemote || !bPictures);
  Button(232)->setVisible(bRemote || !bPictures);
  Button(7131)->setVisible(bPictures);
  Button(7133)->setVisible(bPictures);
  Button(7132)->setVisible(bRemote);
  m_pPath->setVisible(bPictures);
  for (QLabel* pLabel : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (pLabel->property(NvrCommon::kControlIdProperty).toInt() == 7134) pLabel->setVisible(bPictures);
  }
  m_pHost->setText(QString::fromStdString(bRemote && m_pDevice != nullptr ? m_pDevice->GetAddress() : Text("IDS_LOCALE")));
  // An empty path takes the picture away and brings the video surface back.
  if (!bPictures) ShowPicture({});
  UpdateButtons();
}

void CFileManagementDialog::OnQuery() {
  // The typed range has to reach the controller before it searches.
  ReadRange();
  setCursor(Qt::WaitCursor);
  m_pChannelInfo->setText(QString::number(m_pChannel->currentIndex() + 1));
  m_pController->OnQuery();
  unsetCursor();
}

void CFileManagementDialog::OnStartDownload() {
  const std::vector<int32_t> vecRows = CheckedRows();
  // Nothing changes on screen until the controller has accepted the batch: no checked row, a
  // cancelled folder choice or a refused start each return with the old times and texts still in
  // place.
  if (vecRows.empty()) return;
  if (m_pFolder->text().isEmpty()) {
    const QString strFolder = QFileDialog::getExistingDirectory(this, QString::fromStdString(Text("IDS_SELECTDLDSAVEFOLDER")));
    if (strFolder.isEmpty()) return;
    m_pFolder->setText(strFolder);
  }
  if (!m_pController->StartBatch(vecRows, m_pFolder->text().toStdString())) return;
  m_nFileSeconds = m_nBatchSeconds = 0;
  m_pFileElapsed->setText(Elapsed(0));
  m_pBatchElapsed->setText(Elapsed(0));
  m_pNumber->setText(QStringLiteral("No. :"));
  m_pElapsed->start();
}

void CFileManagementDialog::OnPrevNextPicture(int32_t nStep) {
  QTreeWidget* pList = ActiveList();
  const int nRow = pList->indexOfTopLevelItem(pList->currentItem());
  const int nNext = nRow + nStep;
  // The test of nRow is needed on its own: with no current row nRow is -1, and a step of +1 would
  // give 0 and open the first picture. At either end of the list the step does nothing.
  if (nRow < 0 || nNext < 0 || nNext >= pList->topLevelItemCount()) return;
  pList->setFocus();
  // Making the row current also fires currentItemChanged, which gives the lock button the look of
  // the new row in the device's picture list.
  pList->setCurrentItem(pList->topLevelItem(nNext));
  if (m_pController->IsRemote()) m_pController->OnPictureDoubleClick(nNext);
  else m_pController->OnResultDoubleClick(nNext);
  m_pPath->setText(QString::fromStdString(m_pController->ShownPicture()));
}

void CFileManagementDialog::ShowMessage(const std::string& strTextId, const std::string& strCaptionId) {
  // Keeps the text's id and not the translated text, so the value does not depend on the language.
  m_strLastMessage = strTextId;
  auto* pBox = new QMessageBox(QMessageBox::Critical, QString::fromStdString(Text(strCaptionId)),
                               QString::fromStdString(Text(strTextId)), QMessageBox::Ok, this);
  pBox->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, so the caller is not held up until the box is closed; the box deletes
  // itself then.
  pBox->open();
}

void CFileManagementDialog::SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) {
  m_pCalendar->SetDayMarks(pFlags, pColors);
}

// Rebuilds the active list from the controller's results, one row for each and in the same order,
// which is what lets row numbers serve as result indexes elsewhere. Earlier check marks are lost.
void CFileManagementDialog::ShowResults() {
  QTreeWidget* pList = ActiveList();
  pList->clear();
  const auto text = [this](const std::string& strKey) { return Text(strKey); };
  const std::vector<NCL::PlaybackFileItem>& vecResults = m_pController->Results();
  for (std::size_t i = 0; i < vecResults.size(); ++i) {
    const std::vector<std::string> vecTexts = pList == m_pPictures
                                                  ? PictureRowTexts(vecResults[i], static_cast<int32_t>(i), text)
                                                  : RecordRowTexts(vecResults[i], static_cast<int32_t>(i), text);
    auto* pItem = new QTreeWidgetItem(pList);
    for (std::size_t c = 0; c < vecTexts.size(); ++c) pItem->setText(static_cast<int>(c), QString::fromStdString(vecTexts[c]));
    pItem->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    // Setting a state is what makes the check box appear; an item without one has no box to click.
    pItem->setCheckState(0, Qt::Unchecked);
  }
  NvrCommon::FitColumnsToContents(pList);
}

void CFileManagementDialog::UpdateRow(int32_t nRow) {
  QTreeWidgetItem* pItem = ActiveList()->topLevelItem(nRow);
  // A row that is negative or beyond the list has no item, and the list and the results are both
  // checked because either may be the shorter one.
  if (pItem == nullptr || nRow >= static_cast<int32_t>(m_pController->Results().size())) return;
  const auto text = [this](const std::string& strKey) { return Text(strKey); };
  const std::vector<std::string> vecTexts = PictureRowTexts(m_pController->Results()[nRow], nRow, text);
  // Column 2 is the status column of the picture list. The same text goes on the lock button, so
  // the row and the button agree after a change.
  pItem->setText(2, QString::fromStdString(vecTexts[2]));
  NvrCommon::FitColumnsToContents(ActiveList());
  Button(7132)->setText(QString::fromStdString(vecTexts[2]));
  ShowLockLook(nRow);
}

void CFileManagementDialog::ShowLockLook(int32_t nRow) {
  const std::vector<NCL::PlaybackFileItem>& vecResults = m_pController->Results();
  // Row -1 stands for no current row, and local results have no use for the lock button, which is
  // shown only for the device.
  if (nRow < 0 || nRow >= static_cast<int32_t>(vecResults.size()) || !m_pController->IsRemote()) return;
  const int32_t nLock = vecResults[static_cast<size_t>(nRow)].nLock;
  // Only a row locked (1) or not locked (0) has a look; any other value leaves the button.
  if (nLock != 0 && nLock != 1) return;
  SetCaptionedGlyph(*Button(7132), nLock == 1 ? EPlayerGlyph::eLocked : EPlayerGlyph::eUnlocked);
}

void CFileManagementDialog::SetSpeedText(const std::string& strText) {
  // ShowPicture uses this row for the picture's size, so the speed caption has to be restored
  // along with the value.
  m_pSpeedCaption->setText(m_strSpeedCaption);
  m_pSpeed->setText(QString::fromStdString(strText));
}
void CFileManagementDialog::SetTimeText(const std::string& strText) { m_pTime->setText(QString::fromStdString(strText)); }
void CFileManagementDialog::SetSliderPosition(int32_t nPercent) { m_pSlider->setValue(nPercent); }
void CFileManagementDialog::SetInfoText(const std::string& strText) { m_pInfo->setText(QString::fromStdString(strText)); }

// Shows either the picture or the video surface, never both. A file that cannot be loaded is
// treated like an empty path: the viewer is cleared and the surface returns.
void CFileManagementDialog::ShowPicture(const std::string& strPath) {
  QPixmap picture;
  if (strPath.empty() || !picture.load(QString::fromStdString(strPath))) {
    m_pPicture->clear();
    m_pPicture->hide();
    m_pSurface->show();
    return;
  }
  // Scaled down to fit the area; a smaller picture keeps its size, centred.
  const QSize area = m_pPlayerArea->size();
  // Each side is checked, as one too long is enough. In the 640 x 420 area a picture of 1280 x 960
  // is scaled by 420 / 960 to 560 x 420.
  if (picture.width() > area.width() || picture.height() > area.height()) {
    picture = picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  m_pPicture->setPixmap(picture);
  m_pPicture->setGeometry(0, 0, area.width(), area.height());
  m_pSurface->hide();
  m_pPicture->show();
  m_pPath->setText(QString::fromStdString(strPath));
  m_pSpeedCaption->setText(QString::fromStdString(Text("IDS_PLAYBACK_PIC_INFO")));
  m_pSpeed->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
}

// Derives what may be used from the controller's state, so it has to be called after each change
// of playing, transfer or batch. A search is possible only with neither a transfer nor a playing
// file.
void CFileManagementDialog::UpdateButtons() {
  const bool bBusy = m_pController->IsTransferring();
  Button(223)->setEnabled(!bBusy && !m_pController->IsPlaying());
  Button(233)->setEnabled(!(bBusy && m_pController->SelectionKind() != 1));
  Button(236)->setEnabled(!bBusy);
  const bool bBatch = m_pController->IsBatchRunning();
  // A batch locks the picture list. Any other transfer locks it only while no picture is shown;
  // isHidden() asks whether the viewer itself was hidden, whatever its parents do.
  m_pPictures->setEnabled(!bBatch && !(bBusy && m_pPicture->isHidden()));
  Button(234)->setVisible(!bBatch);
  Button(237)->setVisible(bBatch);
  // A batch can also end without the Stop button, so the clock is stopped here as well.
  if (!bBatch) m_pElapsed->stop();
  NvrCommon::SetPlaybackActive(m_pController->IsPlaying());
  if (m_bFullScreen && !m_pController->IsPlaying()) EnableControls(false);
}

void CFileManagementDialog::EnableControls(bool bOn) {
  // The result lists, 230 and 238, are not in this table; ToggleFullScreen switches them itself.
  static constexpr int32_t kControls[] = {224, 218, 226, 220, 221, 223, 231, 232, 239, 240, 241, 244, 242, 243, 1100,
                                          1101, 1102, 1103, 1104, 249, 250, 1106, 7131, 7133, 7132, 233, 234, 236, 237};
  for (QWidget* pWidget : findChildren<QWidget*>()) {
    const int32_t nId = pWidget->property(NvrCommon::kControlIdProperty).toInt();
    // A widget without an id reads as 0, which is not in the table, so the inner parts of combo
    // boxes and edits are left alone.
    if (std::find(std::begin(kControls), std::end(kControls), nId) != std::end(kControls)) pWidget->setEnabled(bOn);
  }
}

void CFileManagementDialog::SetFetchProgress(int32_t nFilePercent, int32_t nBatchPercent) {
  // A negative value means no news for that bar: with 40 and -1 only the file's bar moves.
  if (nFilePercent >= 0) m_pFileProgress->setValue(nFilePercent);
  if (nBatchPercent >= 0) m_pBatchProgress->setValue(nBatchPercent);
}

void CFileManagementDialog::PostProgress(const tagLocalProgress& stProgress) {
  // The progress is copied into a queued call, so this may be called from another thread while the
  // widgets are touched only on the window's own. The controller is tested when the call runs,
  // since it may be gone by then.
  QMetaObject::invokeMethod(
      this, [this, stProgress] { if (m_pController) m_pController->OnPlayProgress(stProgress); }, Qt::QueuedConnection);
}

void CFileManagementDialog::PostFileOutput(int32_t nSource, int32_t nValue) {
  QMetaObject::invokeMethod(
      this, [this, nSource, nValue] { if (m_pController) m_pController->OnFileOutput(nSource, nValue); },
      Qt::QueuedConnection);
}

void CFileManagementDialog::PostSnapshotSaved(const std::string& strPath, const std::string& strCaption) {
  // Path and caption are captured by value because the caller's strings may no longer exist when
  // the queued call runs.
  QMetaObject::invokeMethod(
      this,
      [this, strPath, strCaption] {
        auto* pBox = new QMessageBox(QMessageBox::Information, QString::fromStdString(strCaption),
                                     QString::fromStdString(strPath), QMessageBox::Ok, this);
        pBox->setAttribute(Qt::WA_DeleteOnClose);
        pBox->open();
      },
      Qt::QueuedConnection);
}

int32_t CFileManagementDialog::OnCalendarEvent(void*, int32_t iType, int32_t iYear, int32_t iMonth, int32_t iDay) {
  // The typed times are read first, so that the controller changes the current range and
  // WriteRange does not overwrite the edits with older values.
  ReadRange();
  m_pController->OnCalendarEvent(iType, iYear, iMonth, iDay);
  WriteRange();
  return 0;
}

bool CFileManagementDialog::eventFilter(QObject* pObject, QEvent* pEvent) {
  if ((pObject == m_pSurface || pObject == m_pPicture) && pEvent->type() == QEvent::MouseButtonDblClick) {
    ToggleFullScreen();
    // Returning true ends the handling here, so the double click is not passed on to the surface
    // or the viewer.
    return true;
  }
  return QDialog::eventFilter(pObject, pEvent);
}

void CFileManagementDialog::ToggleFullScreen() {
  if (!m_pController->IsPlaying() && m_pPicture->isHidden()) return;
  // A picture cannot be switched to or from full screen during a transfer; the user is told so. A
  // playing file is not held back by this.
  if (!m_pController->IsPlaying() && m_pController->IsTransferring()) {
    ShowMessage("IDS_REMOTE_PIC_DOWNLOADING_TIP", "IDS_PROMPT");
    return;
  }
  // The player area leaves the dialog as a window of its own covering the screen, and comes back
  // to its place and size.
  m_bFullScreen = !m_bFullScreen;
  // A playing file takes precedence: the lists and controls are switched off and on here only for
  // a picture.
  const bool bPicture = !m_pController->IsPlaying();
  if (m_bFullScreen) {
    // setParent hides the widget, so the area has to be shown again after each change of parent.
    // Called with only a parent, as on the way back, it also drops the window flags set here.
    m_pPlayerArea->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pPlayerArea->showFullScreen();
    // A picture shown full screen: the lists and controls behind it take no input.
    if (bPicture) {
      m_pRecords->setEnabled(false);
      m_pPictures->setEnabled(false);
      EnableControls(false);
    }
  } else {
    m_pPlayerArea->setParent(this);
    m_pPlayerArea->setGeometry(5, 5, kAreaWidth, kAreaHeight);
    m_pPlayerArea->show();
    if (bPicture) {
      // Everything is switched on first and UpdateButtons then takes back what the present state
      // forbids. In the opposite order its decisions would be overwritten.
      EnableControls(true);
      if (!m_pController->IsTransferring()) {
        m_pRecords->setEnabled(true);
        m_pPictures->setEnabled(true);
      }
      UpdateButtons();
    }
  }
  PlacePicture();
}

void CFileManagementDialog::PlacePicture() {
  const QSize area = m_pPlayerArea->size();
  m_pSurface->setGeometry(0, 0, area.width(), area.height());
  // The picture is loaded again from its file, so it is scaled from full size for the new area and
  // not enlarged from the pixmap already reduced for the old one.
  if (!m_pPicture->isHidden()) ShowPicture(m_pController->ShownPicture());
}

int CFileManagementDialog::OnForwardDialogMessage(int nKey, int nModifiers) {
  const int iDirection = TabDirection(nKey, nModifiers);
  // Zero means the key is not a tab key, and it is reported as not handled. Otherwise a positive
  // direction moves the focus forward and a negative one back, and 1 is returned only if the focus
  // really moved.
  if (iDirection == 0) return 0;
  return focusNextPrevChild(iDirection > 0) ? 1 : 0;
}

}  // namespace NvrPlayback
