/*
 * Shows the lens controller's controls as Qt widgets and carries the user's input back to it. A
 * widget's signal calls the controller, and Sync then copies the controller's state onto all
 * widgets, so the controller alone decides what is shown. Values the controller posts return
 * through the event loop to OnValueChanged, followed by another Sync. The widgets sit on a panel
 * that is moved up and down behind the page's edge, with the scroll bar's value as the common
 * route for bar and wheel. Build must run before anything that looks up a widget or the bar.
 */
#include "CPtzElcPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QWheelEvent>

#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"
#include "ShellTexts.h"

namespace CameraLens {

namespace {

// The sliders that post while they move; the others post when released.
bool PostsWhileMoving(int32_t nId) { return nId >= 7136 && nId <= 7140; }

// A list entry: a language key's text, or the entry itself.
QString EntryText(const std::string& strEntry) {
  // rfind with start 0 matches only at the beginning, so "IDS_OK" is looked up while an entry such
  // as "12" is shown as it is.
  if (strEntry.rfind("IDS_", 0) == 0) return NvrShell::ShellText(strEntry.c_str(), strEntry.c_str());
  return QString::fromStdString(strEntry);
}

// The caption of an edit is a control of its own, kept under the edit's id plus this offset. Plain
// control ids must stay below it, because Build recognises captions by comparing with it.
constexpr int32_t kEditCaptionOffset = 100000;

// A message box's OK and Cancel in the session's language (Qt's own words are English).
void UseLanguageButtons(QMessageBox& box) {
  if (QAbstractButton* pOk = box.button(QMessageBox::Ok)) pOk->setText(NvrShell::ShellText("IDS_OK", "OK"));
  if (QAbstractButton* pCancel = box.button(QMessageBox::Cancel)) pCancel->setText(NvrShell::ShellText("IDS_CANCEL", "Cancel"));
}

}  // namespace

// The order matters: the callbacks are set before any handler can run, Build creates the widgets
// whose ids ApplyDialogTexts looks up, and Sync comes last to show the initialised state.
CPtzElcPage::CPtzElcPage(int32_t nDeviceType, tagElcConfigCalls calls, QWidget* pParent)
    : QWidget(pParent), m_controller(nDeviceType, std::move(calls)) {
  setObjectName("LensPage");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xEE));  // 0xEEFFFF as a COLORREF
  setPalette(palette);
  m_controller.SetPost([this](int32_t nId, int32_t nValue) {
    // The queued call runs only after the current signal handler has returned. With the page as
    // its context object, Qt drops the call if the page is destroyed first.
    QMetaObject::invokeMethod(this, [this, nId, nValue] {
      m_controller.OnValueChanged(nId, nValue);
      Sync();
    }, Qt::QueuedConnection);
  });
  m_controller.SetMessage([this](const std::string& strCaption, const std::string& strText) {
    // open returns at once, so the box must outlive this function; it lives on the heap and
    // deletes itself when closed.
    auto* pBox = new QMessageBox(QMessageBox::Critical, EntryText(strCaption), EntryText(strText), QMessageBox::Ok, this);
    UseLanguageButtons(*pBox);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->open();
  });
  m_controller.SetAsk([this](const std::string& strCaption, const std::string& strText) {
    QMessageBox box(QMessageBox::Question, EntryText(strCaption), EntryText(strText),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    UseLanguageButtons(box);
    // The controller needs the answer before it goes on, so this blocks in a nested event loop, in
    // which queued changes can still arrive. Closing the box without OK counts as a refusal.
    return box.exec() == QMessageBox::Ok;
  });
  Build();
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_PTZ_ELC", this);
  m_controller.Initialise();
  for (int32_t nList : {232, 229, 7413, 7415, 7417, 7419, 227, 233, 228, 7259, 273, 274, 275, 276, 277, 278, 279, 280}) {
    // at throws for an id without a widget, and the cast is unchecked, so each id listed here must
    // appear in ElcRows as a list control.
    auto* pBox = static_cast<QComboBox*>(m_mapWidgets.at(nList));
    for (const std::string& strEntry : m_controller.Control(nList).vecItems) pBox->addItem(EntryText(strEntry));
  }
  Sync();
}

// Makes one grid row for each entry of ElcRows, in one of four shapes: edit with caption, button
// alone, bold title across both columns, or label with its controls side by side in a cell.
void CPtzElcPage::Build() {
  m_pPanel = new QWidget(this);
  m_pPanel->setObjectName("LensPanel");
  auto* pGrid = new QGridLayout(m_pPanel);
  pGrid->setContentsMargins(6, 6, 6, 6);
  pGrid->setVerticalSpacing(4);
  int32_t nRow = 0;
  auto remember = [this](int32_t nId, QWidget* pWidget) {
    pWidget->setObjectName(QString("elc%1").arg(nId));
    // The language file's text of a sensor edit's id is its caption, never the edit's content.
    const tagElcControl& stControl = m_controller.Control(nId);
    if (stControl.eKind != eElcEdit) {
      // Taking the offset off again gives the caption its edit's id, so the language file's text
      // for that id lands on the caption.
      NvrCommon::SetControlId(pWidget, nId >= kEditCaptionOffset ? nId - kEditCaptionOffset : nId);
    }
    m_mapWidgets[nId] = pWidget;
  };
  auto makeControl = [&](int32_t nId, QWidget* pParent) -> QWidget* {
    const tagElcControl& stControl = m_controller.Control(nId);
    const QString strText = QString::fromStdString(stControl.strText);
    QWidget* pWidget = nullptr;
    switch (stControl.eKind) {
      case eElcRadio: {
        auto* pRadio = new QRadioButton(strText, pParent);
        // The controller decides what is checked; Qt's own exclusivity would fight it.
        pRadio->setAutoExclusive(false);
        // clicked comes only from the user, not from the setChecked in Sync, so showing a state
        // cannot trigger another change.
        connect(pRadio, &QRadioButton::clicked, this, [this, nId] {
          m_controller.OnRadio(nId);
          Sync();
        });
        pWidget = pRadio;
        break;
      }
      case eElcSlider: {
        auto* pSlider = new QSlider(Qt::Horizontal, pParent);
        pSlider->setRange(stControl.nMinimum, stControl.nMaximum);
        pSlider->setMinimumWidth(120);
        // StrongFocus leaves out focus by wheel. With it, turning the wheel over a slider cannot
        // give it the focus that eventFilter takes as the sign of a deliberate click.
        pSlider->setFocusPolicy(Qt::StrongFocus);
        pSlider->installEventFilter(this);
        connect(pSlider, &QSlider::valueChanged, this, [this, nId, pSlider](int nValue) {
          // Two cases are held back: values set by Sync, and drags of sliders that wait for the
          // release. Dragging 7139 passes every step on, while 7142 reports once when let go;
          // keyboard steps pass for both, as the handle is not down.
          if (m_bSyncing || (pSlider->isSliderDown() && !PostsWhileMoving(nId))) return;
          m_controller.OnSlider(nId, nValue);
          Sync();
        });
        connect(pSlider, &QSlider::sliderReleased, this, [this, nId, pSlider] {
          m_controller.OnSlider(nId, pSlider->value());
          Sync();
        });
        pWidget = pSlider;
        break;
      }
      case eElcReadout: {
        auto* pLabel = new QLabel(pParent);
        pLabel->setMinimumWidth(28);
        pWidget = pLabel;
        break;
      }
      case eElcList: {
        auto* pBox = new QComboBox(pParent);
        pBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        pBox->setFocusPolicy(Qt::StrongFocus);
        pBox->installEventFilter(this);
        // activated is emitted for a user's choice only, so refilling the list or setting its
        // index in Sync does not come back here.
        connect(pBox, QOverload<int>::of(&QComboBox::activated), this, [this, nId](int nIndex) {
          m_controller.OnListChosen(nId, nIndex);
          Sync();
        });
        pWidget = pBox;
        break;
      }
      case eElcButton: {
        auto* pButton = new QPushButton(strText, pParent);
        connect(pButton, &QPushButton::clicked, this, [this, nId] {
          m_controller.OnButton(nId);
          Sync();
        });
        pWidget = pButton;
        break;
      }
      case eElcEdit: {
        auto* pEdit = new QLineEdit(pParent);
        pEdit->setMaxLength(255);
        // textEdited ignores setText, so Sync does not echo into the controller. No Sync follows,
        // since the edit already shows what was typed.
        connect(pEdit, &QLineEdit::textEdited, this,
                [this, nId](const QString& strText) { m_controller.SetEditText(nId, strText.toStdString()); });
        pWidget = pEdit;
        break;
      }
      case eElcLabel:
        pWidget = new QLabel(strText, pParent);
        break;
    }
    remember(nId, pWidget);
    return pWidget;
  };

  for (const tagElcRow& row : ElcRows()) {
    const tagElcControl& stHead = m_controller.Control(row.nLabelId);
    // Only the cell of a labelled row is added to this list. Edits, captions, buttons and titles
    // are controls themselves and are hidden by their own state in Sync.
    std::vector<QWidget*>& vecRow = m_mapRowWidgets[row.nLabelId];
    if (stHead.eKind == eElcEdit) {
      QWidget* pCaption = makeControl(row.nLabelId + kEditCaptionOffset, m_pPanel);
      QWidget* pEdit = makeControl(row.nLabelId, m_pPanel);
      pGrid->addWidget(pCaption, nRow, 0);
      pGrid->addWidget(pEdit, nRow, 1);
    } else if (stHead.eKind == eElcButton) {
      pGrid->addWidget(makeControl(row.nLabelId, m_pPanel), nRow, 1, Qt::AlignLeft);
    } else {
      QWidget* pLabel = makeControl(row.nLabelId, m_pPanel);
      if (row.vecControlIds.empty()) {
        // A group title.
        QFont font = pLabel->font();
        font.setBold(true);
        pLabel->setFont(font);
        pGrid->addWidget(pLabel, nRow, 0, 1, 2);
      } else {
        pGrid->addWidget(pLabel, nRow, 0);
        auto* pCell = new QWidget(m_pPanel);
        auto* pCellLayout = new QHBoxLayout(pCell);
        pCellLayout->setContentsMargins(0, 0, 0, 0);
        for (int32_t nId : row.vecControlIds) pCellLayout->addWidget(makeControl(nId, pCell));
        pCellLayout->addStretch(1);
        pGrid->addWidget(pCell, nRow, 1);
        vecRow.push_back(pCell);
      }
    }
    ++nRow;
  }
  m_pPanel->adjustSize();

  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setObjectName("LensScrollBar");
  connect(m_pScrollBar, &QScrollBar::actionTriggered, this, [this](int nAction) {
    // Dragging and jumps such as SliderToMaximum keep this value, and the target then comes from
    // the slider position the bar has already worked out.
    eElcScrollAction eAction = eElcThumb;
    switch (nAction) {
      case QAbstractSlider::SliderSingleStepSub: eAction = eElcLineUp; break;
      case QAbstractSlider::SliderSingleStepAdd: eAction = eElcLineDown; break;
      case QAbstractSlider::SliderPageStepSub: eAction = eElcPageUp; break;
      case QAbstractSlider::SliderPageStepAdd: eAction = eElcPageDown; break;
      default: break;
    }
    // The bar's own step is replaced by the page's; the position set here is what the bar takes.
    const int32_t nTarget = ElcScrollTarget(eAction, m_nScrollPosition, FullHeight(), height(),
                                            m_pScrollBar->sliderPosition());
    m_pScrollBar->setSliderPosition(nTarget);
  });
  // Bar actions and the wheel both end in a value change, so the panel is moved in this one place.
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int nValue) { ScrollTo(nValue); });
}

// Hidden widgets drop out of the layout's size hint, so the height shrinks with the rows a model
// does not show.
int32_t CPtzElcPage::FullHeight() const { return m_pPanel->sizeHint().height(); }

QWidget* CPtzElcPage::ControlWidget(int32_t nId) const {
  const auto it = m_mapWidgets.find(nId);
  return it != m_mapWidgets.end() ? it->second : nullptr;
}

void CPtzElcPage::Sync() {
  // setValue emits valueChanged. Without this flag each refresh would be taken for user input,
  // sent to the controller and answered with another Sync.
  m_bSyncing = true;
  for (const auto& [nId, stControl] : m_controller.Controls()) {
    QWidget* pWidget = ControlWidget(nId);
    if (pWidget == nullptr) continue;
    pWidget->setEnabled(stControl.bEnabled);
    pWidget->setHidden(!stControl.bShown);
    switch (stControl.eKind) {
      case eElcRadio:
        static_cast<QRadioButton*>(pWidget)->setChecked(stControl.nValue != 0);
        break;
      case eElcSlider:
        static_cast<QSlider*>(pWidget)->setValue(stControl.nValue);
        break;
      case eElcReadout:
        static_cast<QLabel*>(pWidget)->setText(QString::fromStdString(stControl.strText));
        break;
      case eElcList: {
        auto* pBox = static_cast<QComboBox*>(pWidget);
        // The ratio list is refilled by the wide-dynamic-range mode.
        if (pBox->count() != static_cast<int>(stControl.vecItems.size())) {
          pBox->clear();
          for (const std::string& strEntry : stControl.vecItems) pBox->addItem(EntryText(strEntry));
        }
        // This must follow the refill, because clear and addItem change the current index.
        pBox->setCurrentIndex(stControl.nValue);
        break;
      }
      case eElcEdit: {
        auto* pEdit = static_cast<QLineEdit*>(pWidget);
        // setText moves the cursor to the end, so an unchanged text is left alone and a refresh
        // does not disturb someone typing.
        if (pEdit->text().toStdString() != stControl.strText) pEdit->setText(QString::fromStdString(stControl.strText));
        break;
      }
      default:
        break;
    }
  }
  // A row whose label is hidden goes with it.
  for (const auto& [nLabelId, vecWidgets] : m_mapRowWidgets) {
    for (QWidget* pCell : vecWidgets) pCell->setHidden(!m_controller.Control(nLabelId).bShown);
  }
  m_bSyncing = false;
}

void CPtzElcPage::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // Spontaneous events come from the window system, such as restoring a minimised window. They
  // skip the reload, so edits in progress stay.
  if (pEvent->spontaneous()) return;
  // Every showing reads the camera again, so the page shows the camera, not unsent edits.
  m_controller.LoadAll();
  // Sync must precede the layout, since the rows it hides or shows determine the full height.
  Sync();
  LayOutScrolling();
}

void CPtzElcPage::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  LayOutScrolling();
}

void CPtzElcPage::LayOutScrolling() {
  const int32_t nBarWidth = m_pScrollBar->sizeHint().width();
  m_pScrollBar->setGeometry(width() - nBarWidth, 0, nBarWidth, height());
  m_pPanel->resize(width() - nBarWidth, FullHeight());
  // A panel of 1400 in a page of 300 gives a range of 0 to 1100; when the page is the taller one,
  // the result is held at 0.
  const int32_t nLargest = std::max(0, FullHeight() - height());
  m_pScrollBar->setRange(0, nLargest);
  m_pScrollBar->setPageStep(height());
  // Disabled rather than hidden when the whole panel fits.
  m_pScrollBar->setEnabled(nLargest > 0);
  m_pScrollBar->setValue(0);
  // setValue emits nothing if the bar already stands at 0, so the panel is also moved directly.
  ScrollTo(0);
}

void CPtzElcPage::ScrollTo(int32_t nPosition) {
  m_nScrollPosition = nPosition;
  m_pPanel->move(0, -nPosition);
  // Setting the bar re-enters this function through valueChanged with the same position; the
  // comparison then finds them equal and ends the loop.
  if (m_pScrollBar->value() != nPosition) m_pScrollBar->setValue(nPosition);
  m_pScrollBar->raise();
}

void CPtzElcPage::wheelEvent(QWheelEvent* pEvent) {
  ScrollByWheel(*pEvent);
  // An accepted event is not passed on, so a scrolling parent does not move as well.
  pEvent->accept();
}

void CPtzElcPage::ScrollByWheel(const QWheelEvent& event) {
  // Only the direction counts: each wheel event moves one line step, however large its delta.
  const int32_t nTarget = ElcScrollTarget(event.angleDelta().y() > 0 ? eElcLineUp : eElcLineDown,
                                          m_nScrollPosition, FullHeight(), height());
  m_pScrollBar->setValue(nTarget);
}

bool CPtzElcPage::eventFilter(QObject* pWatched, QEvent* pEvent) {
  // Every change goes to the camera at once: turning the wheel over the page scrolls it and moves
  // no slider or list the user has not clicked into.
  if (pEvent->type() == QEvent::Wheel) {
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (pWidget != nullptr && !pWidget->hasFocus()) {
      ScrollByWheel(*static_cast<QWheelEvent*>(pEvent));
      // Returning true keeps the event from the slider or list. One that has the focus receives
      // the wheel as usual and changes its value.
      return true;
    }
  }
  return QWidget::eventFilter(pWatched, pEvent);
}

QWidget* MakeLensPage(int32_t nDeviceType, QWidget* pParent) {
  return new CPtzElcPage(nDeviceType, UnitConfigCalls(), pParent);
}

}  // namespace CameraLens
