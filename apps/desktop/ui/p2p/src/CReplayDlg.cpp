/*
 * Lets the user search a device's recordings, choose one and play, pause or seek it; the
 * controller keeps the playback state and the widgets mirror it. A search empties the list, and
 * its results come back one at a time through the listener's file sink to AddFile. Playing takes
 * the selected row's index and sets up the slider, which then follows the position sink through
 * OnPlayTime. Both sinks queue their work to the application's thread before a widget is touched.
 * The constructor sets the sinks before it opens the controller, and the destructor clears them
 * before it closes it.
 */
#include "CReplayDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CImageButton.h"
#include "CLanguageRes.h"
#include "DataSourceReplay.h"
#include "ShellInterfaces.h"
#include "ShellPaths.h"

namespace OrvaneUi {

namespace {

// Parallel tables: entry i of both describes button i. The constructor also wires the clicks by
// index (0 search, 1 play, 2 pause, 3 continue, 4 stop), so a new order here must be carried into
// the connections and the layout.
constexpr int32_t kButtonIds[5] = {1155, 1159, 1160, 1006, 1161};
constexpr const char* kButtonTexts[5] = {"IDS_FIND", "IDS_REPLAY", "IDS_PAUSE", "IDS_CONTINUE", "IDS_STOP"};

QString Text(const ITextSource& texts, const char* pszId) {
  const std::string strText = texts.Text(pszId);
  return QString::fromStdString(strText.empty() ? std::string(pszId) : strText);
}

Orvane::ReplayDate DateOf(const QDateEdit* pEdit) {
  const QDate date = pEdit->date();
  return {date.year(), date.month(), date.day()};
}

}  // namespace

CPreview::CPreview(QWidget* pParent) : Platform::CVideoSurface(pParent) {}

void CPreview::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  ToggleFullScreen();
  pEvent->accept();
}

// m_pSavedParent doubles as the state flag: null means docked, otherwise it is the placeholder to
// go back to.
void CPreview::ToggleFullScreen() {
  if (m_pSavedParent == nullptr) {
    // Docked: out of the dialog, top-most over the whole primary screen. The dialog stays its
    // owner, so that its modality does not shut the picture off from the mouse.
    m_pSavedParent = parentWidget();
    // Taken before setParent, while the geometry is still relative to the placeholder.
    m_rectSaved = geometry();
    setParent(m_pSavedParent->window(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    setGeometry(pScreen != nullptr ? pScreen->geometry() : QRect(0, 0, 1920, 1080));
    // setParent hides the widget, so it has to be shown again after the move.
    show();
    return;
  }
  // Full screen: back into the dialog at the place it had there.
  hide();
  QWidget* pParent = m_pSavedParent;
  // Cleared before the move, so that IsFullScreen already reports the docked state while the
  // widget is put back.
  m_pSavedParent = nullptr;
  setParent(pParent, Qt::Widget);
  setGeometry(m_rectSaved);
  show();
  pParent->activateWindow();
}

CReplayDlg::CReplayDlg(Orvane::CReplayController& controller, Orvane::DataSourceReplay& listener,
                       const ITextSource& texts, QWidget* pParent)
    : QDialog(pParent), m_controller(controller), m_listener(listener), m_texts(texts) {
  setObjectName("CReplayDlg");
  setWindowTitle(Text(texts, "IDS_REMOTE_REPLY"));
  resize(1340, 660);

  auto* pPlaceholder = m_pPlaceholder = new QWidget(this);
  pPlaceholder->setObjectName("placeholder1151");
  pPlaceholder->setMinimumSize(560, 420);
  m_pPreview = new CPreview(pPlaceholder);
  m_pPreview->setObjectName("preview");
  m_pPreview->setGeometry(0, 0, 560, 420);

  m_pList = new QTreeWidget(this);
  m_pList->setObjectName("list1104");
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setHeaderLabels({Text(texts, "IDS_ORDER_ID"), Text(texts, "IDS_FILE_NAME"),
                            Text(texts, "IDS_RECORD_TYPE"), Text(texts, "IDS_FILE_TIME_LENGTH")});
  const int aWidths[4] = {80, 340, 160, 100};
  for (int i = 0; i < 4; ++i) m_pList->setColumnWidth(i, aWidths[i]);
  // Grid lines; the selected row keeps the usual highlight.
  m_pList->setStyleSheet(
      "QTreeView::item { border: 1px solid #d0d0d0; }"
      "QTreeView::item:selected { background: #3875d7; color: white; }");
  // Wide enough for the four columns: 80 + 340 + 160 + 100 = 680, plus 4 gives 684 pixels.
  m_pList->setMinimumWidth(aWidths[0] + aWidths[1] + aWidths[2] + aWidths[3] + 4);

  m_pType = new QComboBox(this);
  // OnSearch passes the box's index to the controller as the record type, so the entries must keep
  // the order of kTypeTextIds.
  for (const char* pszId : Orvane::CReplayController::kTypeTextIds) m_pType->addItem(Text(texts, pszId));
  m_pType->setCurrentIndex(0);
  const QDate today = QDate::currentDate();
  m_pStartDate = new QDateEdit(today, this);
  m_pEndDate = new QDateEdit(today, this);
  m_pStartTime = new QTimeEdit(QTime(0, 0, 0), this);
  m_pEndTime = new QTimeEdit(QTime(23, 59, 59), this);
  for (QDateEdit* pEdit : {m_pStartDate, m_pEndDate}) {
    pEdit->setCalendarPopup(true);
    pEdit->setDisplayFormat("yyyy-MM-dd");
  }
  for (QTimeEdit* pEdit : {m_pStartTime, m_pEndTime}) pEdit->setDisplayFormat("HH:mm:ss");

  // The five buttons: the shell's three-state text button pictures with their captions.
  for (int i = 0; i < 5; ++i) {
    m_apButtons[i] = new WindowKit::CImageButton(this, kButtonIds[i]);
    m_apButtons[i]->setObjectName(QString("button%1").arg(kButtonIds[i]));
    m_apButtons[i]->SetBitmaps(OrvaneUi::BmpPath("mouse_1.bmp"), OrvaneUi::BmpPath("mouse_2.bmp"),
                               OrvaneUi::BmpPath("mouse_3.bmp"));
    m_apButtons[i]->SetChineseLanguage(Orvane::CLanguageRes::IsChineseLanguage());
    m_apButtons[i]->SetCaptionInWidgetFont(true);
    m_apButtons[i]->SetButtonText(Text(texts, kButtonTexts[i]));
    m_apButtons[i]->setFixedSize(72, 23);
  }
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setObjectName("slider1156");
  // There is nothing to seek in until OnPlay sets the range for the chosen recording.
  m_pSlider->setRange(0, 0);
  m_pPosition = new QLabel("00:00:00", this);
  m_pLength = new QLabel("00:00:00", this);

  auto* pSearch = new QGridLayout;
  // The record type's caption in the session's language (the same text as the list's column).
  pSearch->addWidget(new QLabel(Text(texts, "IDS_RECORD_TYPE"), this), 0, 0);
  pSearch->addWidget(m_pType, 0, 1, 1, 3);
  pSearch->addWidget(m_pStartDate, 1, 0, 1, 2);
  pSearch->addWidget(m_pStartTime, 1, 2, 1, 2);
  pSearch->addWidget(m_pEndDate, 2, 0, 1, 2);
  pSearch->addWidget(m_pEndTime, 2, 2, 1, 2);
  pSearch->addWidget(m_apButtons[0], 3, 0, 1, 4);
  auto* pRight = new QVBoxLayout;
  pRight->addLayout(pSearch);
  pRight->addWidget(m_pList, 1);
  auto* pControls = new QHBoxLayout;
  // Starts at 1 because button 0, the search, already sits in the grid under the pickers.
  for (int i = 1; i < 5; ++i) pControls->addWidget(m_apButtons[i]);
  // Its own Close button: the window has no other way out but the title bar's.
  auto* pClose = new WindowKit::CImageButton(this, kCloseButton);
  pClose->setObjectName(QString("button%1").arg(kCloseButton));
  pClose->SetBitmaps(OrvaneUi::BmpPath("mouse_1.bmp"), OrvaneUi::BmpPath("mouse_2.bmp"),
                     OrvaneUi::BmpPath("mouse_3.bmp"));
  pClose->SetChineseLanguage(Orvane::CLanguageRes::IsChineseLanguage());
  pClose->SetCaptionInWidgetFont(true);
  pClose->SetButtonText(Text(texts, "IDS_QUIT"));
  pClose->setFixedSize(72, 23);
  pControls->addStretch(1);
  pControls->addWidget(pClose);
  // reject ends the modal exec loop, after which the caller can destroy the dialog.
  QObject::connect(pClose, &QAbstractButton::clicked, this, [this] { reject(); });
  auto* pSeek = new QHBoxLayout;
  pSeek->addWidget(m_pPosition);
  pSeek->addWidget(m_pSlider, 1);
  pSeek->addWidget(m_pLength);
  auto* pLeft = new QVBoxLayout;
  pLeft->addWidget(pPlaceholder, 1);
  pLeft->addLayout(pSeek);
  pLeft->addLayout(pControls);
  auto* pTop = new QHBoxLayout(this);
  pTop->addLayout(pLeft, 1);
  pTop->addLayout(pRight, 0);

  QObject::connect(m_apButtons[0], &QAbstractButton::clicked, this, [this] { OnSearch(); });
  QObject::connect(m_apButtons[1], &QAbstractButton::clicked, this, [this] { OnPlay(); });
  QObject::connect(m_apButtons[2], &QAbstractButton::clicked, this, [this] { m_controller.Pause(); });
  QObject::connect(m_apButtons[3], &QAbstractButton::clicked, this, [this] { m_controller.Continue(); });
  QObject::connect(m_apButtons[4], &QAbstractButton::clicked, this, [this] { m_controller.Stop(); });
  QObject::connect(m_pSlider, &QSlider::sliderPressed, this, [this] { m_controller.SliderPressed(); });
  QObject::connect(m_pSlider, &QSlider::sliderReleased, this, [this] { OnSliderReleased(); });
  // Runs for the user's drags and for setValue during playback alike, so the label needs no update
  // of its own. The value is in seconds: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 =
  // 5, shown as 01:02:05.
  QObject::connect(m_pSlider, &QSlider::valueChanged, this, [this](int nValue) {
    m_pPosition->setText(QString::asprintf("%02d:%02d:%02d", nValue / 3600, nValue / 60 % 60, nValue % 60));
  });
  // The picture area follows its placeholder (while it is docked).
  pPlaceholder->installEventFilter(this);

  // Found recordings come on the library's threads: posted to this thread, taken only while this
  // dialog exists (the sink is cleared before it goes).
  QPointer<CReplayDlg> pSelf(this);
  m_listener.SetFileSink([pSelf](const Orvane::RemoteFile& stFile) {
    // The application object is the target, not the dialog, because the dialog may be gone by the
    // time the call is delivered. The pointer is tested inside the queued call, on the thread that
    // also destroys the dialog, so it cannot go away between the test and the use. The recording
    // is captured by value, since the sink's reference need not outlast the sink call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pSelf, stFile] {
          if (pSelf) pSelf->AddFile(stFile);
        },
        Qt::QueuedConnection);
  });
  m_listener.SetPositionSink([pSelf](uint32_t dwTimeMs) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pSelf, dwTimeMs] {
          if (pSelf) pSelf->OnPlayTime(dwTimeMs);
        },
        Qt::QueuedConnection);
  });
  // Comes last: the picture area whose handle it takes and both sinks are in place by then.
  m_controller.Open(m_pPreview->handle());
}

CReplayDlg::~CReplayDlg() {
  // The sinks go first, so that no new calls are queued for a dialog being torn down; those
  // already queued find a null pointer and do nothing.
  m_listener.SetFileSink({});
  m_listener.SetPositionSink({});
  // Docks the picture again while the placeholder still exists; child widgets are deleted only
  // after this body has run.
  if (m_pPreview->IsFullScreen()) m_pPreview->ToggleFullScreen();
  m_controller.Close();
}

bool CReplayDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
  // A full-screen picture is left alone, or a resize of the placeholder would shrink it to the
  // placeholder's rectangle.
  if (pObject == m_pPlaceholder && pEvent->type() == QEvent::Resize && !m_pPreview->IsFullScreen()) {
    m_pPreview->setGeometry(m_pPlaceholder->rect());
  }
  return QDialog::eventFilter(pObject, pEvent);
}

// Looks through the five command buttons; the Close button is not in the table, so kCloseButton
// gives null.
WindowKit::CImageButton* CReplayDlg::Button(int32_t nId) const {
  for (int i = 0; i < 5; ++i) {
    if (kButtonIds[i] == nId) return m_apButtons[i];
  }
  return nullptr;
}

// Starts the search without filling the list: rows are added later, as the file sink delivers
// them. Start and end times of 08:45 and 17:30 are passed as hours 8 and 17.
void CReplayDlg::OnSearch() {
  m_pList->clear();
  // The library searches whole hours: the pickers' minutes and seconds are not used.
  m_controller.Search(DateOf(m_pStartDate), m_pStartTime->time().hour(), DateOf(m_pEndDate),
                      m_pEndTime->time().hour(), m_pType->currentIndex());
}

void CReplayDlg::AddFile(const Orvane::RemoteFile& stFile) {
  m_controller.AddFile(stFile);
  // The controller takes the recording first and works out the order number and texts; the row
  // just added is then its last. Each call adds one item at the end of the list, so the list
  // follows the order in which the controller was given the recordings, which OnPlay relies on.
  const Orvane::ReplayRow& stRow = m_controller.Rows().back();
  auto* pItem = new QTreeWidgetItem(m_pList);
  pItem->setText(0, QString::number(stRow.nOrder));
  pItem->setText(1, QString::fromStdString(stRow.strName));
  pItem->setText(2, QString::fromStdString(stRow.strTypeText));
  pItem->setText(3, QString::number(stRow.nLengthSeconds));
}

void CReplayDlg::OnPlay() {
  QTreeWidgetItem* pItem = m_pList->currentItem();
  // The current item can be unselected in Qt, so both are checked; -1 tells the controller that no
  // row is chosen. If Play refuses, it supplies the message and the slider stays as it was.
  const int32_t nRow = pItem != nullptr && pItem->isSelected() ? m_pList->indexOfTopLevelItem(pItem) : -1;
  std::string strMessage;
  if (!m_controller.Play(nRow, strMessage)) {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(strMessage));
    return;
  }
  // The range must be set before the value: QSlider clamps to its range, so with the initial 0 to
  // 0 a position of 10 would become 0.
  m_pSlider->setRange(0, m_controller.SliderMaximum());
  m_pSlider->setValue(m_controller.Position());
  m_pLength->setText(QString::fromStdString(m_controller.LengthText()));
}

void CReplayDlg::OnPlayTime(uint32_t dwTimeMs) {
  // The position label follows the slider's value.
  if (m_controller.OnPlayTime(dwTimeMs)) m_pSlider->setValue(m_controller.Position());
}

// Seeks once, at the place where the slider was let go; SliderPressed has told the controller
// earlier that the user holds it.
void CReplayDlg::OnSliderReleased() { m_controller.SeekReleased(m_pSlider->value()); }

}  // namespace OrvaneUi
