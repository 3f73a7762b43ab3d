#include "ShellTexts.h"

#include <mutex>

#include "LanguageDoc.h"

namespace NvrShell {

namespace {
const NvrCommon::LanguageDoc& Document() {
  static NvrCommon::LanguageDoc* pDocument = [] {
    auto* pDoc = new NvrCommon::LanguageDoc();
    pDoc->Load();
    return pDoc;
  }();
  return *pDocument;
}
}  // namespace

QString LanguageText(const char* pszKey) {
  return QString::fromStdString(Document().GetString(pszKey, NvrCommon::kNvrTextModule));
}

QString ShellText(const char* pszKey, const char* pszDefault) {
  const QString strText = LanguageText(pszKey);
  return strText.isEmpty() ? QString::fromUtf8(pszDefault) : strText;
}

}  // namespace NvrShell
