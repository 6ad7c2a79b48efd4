#pragma once
// Runs a report's preview as the program does and acts on the window while it is open.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <functional>

#include "reportpreview.h"
#include "testservices.h"

namespace vd::test {

inline vd::report::TEPreviewQR* openPreview() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<vd::report::TEPreviewQR*>(w); p && p->isVisible()) return p;
  return nullptr;
}

// `start` opens the preview (and returns when it closes); `user` acts on it, then it is closed.
inline bool whilePreviewOpen(const std::function<void()>& start,
                             const std::function<void(vd::report::TEPreviewQR&)>& user) {
  bool seen = false;
  QObject guard;  // a preview that never opened leaves no timer behind
  QTimer::singleShot(0, &guard, [&] {
    if (auto* w = openPreview()) {
      seen = true;
      user(*w);
      w->close();
    }
  });
  start();
  return seen;
}

// `start` presses what opens the preview; `check` looks at it; then its PDF button saves it as
// `path`, the name answered as the user would type it. False when no preview opened.
inline bool savePreviewAsPdf(ScriptedDialogs& dialogs, const QString& path, const std::function<void()>& start,
                             const std::function<void(vd::report::TEPreviewQR&)>& check = {}) {
  dialogs.fileAnswers.enqueue(path);
  return whilePreviewOpen(start, [&](vd::report::TEPreviewQR& w) {
    if (check) check(w);
    QTest::mouseClick(w.bPDF, Qt::LeftButton);
  });
}

// pdftotext's reading of a file, pages separated by form feeds; ligatures ("ﬂ") are read back as
// their letters.
inline QString pdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

}  // namespace vd::test
