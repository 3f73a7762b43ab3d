#pragma once

// One page of the remote configuration dialog. A page shows its fields from copy A of the blocks
// it edits (CConfigStore's working copies) and writes the user's edits back there (the save reads
// the network page's fields and the two server addresses itself);
// the save then sends every block whose copy A differs from the load snapshot.

#include <QWidget>

namespace NvrConfig {

class CConfigPage : public QWidget {
  Q_OBJECT

 public:
  explicit CConfigPage(QWidget* pParent = nullptr) : QWidget(pParent) {}

  // Refills the fields from copy A (after every load of all blocks).
  virtual void LoadPage() = 0;
};

// The page window of a dialog number, or nullptr for a number that is no page.
CConfigPage* CreateConfigPage(int32_t nDialog, QWidget* pParent);

}  // namespace NvrConfig
