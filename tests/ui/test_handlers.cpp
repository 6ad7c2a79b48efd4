// Handlers connected through connectHandler: what they throw ends in the default error box at the
// handler, never in Qt's event delivery. A plain QApplication here, so nothing further up catches.
#include <QtTest>
#include <QtWidgets>
#include <stdexcept>

#include "dberror.h"
#include "handlers.h"
#include "testservices.h"

using namespace vd;

namespace {

enum class Thrown { DbError, StdError, Abort, Nothing };

void fail(Thrown what) {
  switch (what) {
    case Thrown::DbError: throw DbError("Duplicata du champ 'Rosa' pour la clef 'nom'", 1062);
    case Thrown::StdError: throw std::runtime_error("Plus de place");
    case Thrown::Abort: throw Abort();
    case Thrown::Nothing: return;
  }
}

// A small window with a failing handler connected both ways connectHandler accepts.
class Window : public QDialog {
 public:
  explicit Window(Thrown what) : what_(what) {
    auto* v = new QVBoxLayout(this);
    bMember = new QPushButton("Enregistrer", this);
    bLambda = new QPushButton("Supprimer", this);
    bOther = new QPushButton("Autre", this);
    for (auto* b : {bMember, bLambda, bOther}) v->addWidget(b);
    connectHandler(bMember, &QPushButton::clicked, this, &Window::bMemberClick);
    connectHandler(bLambda, &QPushButton::clicked, this, [this](bool) { fail(what_); });
    connectHandler(bOther, &QPushButton::clicked, this, [this] { ++otherClicks; });
  }
  void bMemberClick() { fail(what_); }

  QPushButton* bMember = nullptr;
  QPushButton* bLambda = nullptr;
  QPushButton* bOther = nullptr;
  int otherClicks = 0;

 private:
  Thrown what_;
};

}  // namespace

class TestHandlers : public QObject {
  Q_OBJECT
  test::TestServices ts_;

 private slots:
  void init() { ts_.dialogs.clear(); }

  void thrownErrorEndsInOneBox_data() {
    QTest::addColumn<Thrown>("what");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("server error") << Thrown::DbError << QStringList{"Duplicata du champ 'Rosa' pour la clef 'nom'"};
    QTest::newRow("other error") << Thrown::StdError << QStringList{"Plus de place"};
    QTest::newRow("abandon is silent") << Thrown::Abort << QStringList();
    QTest::newRow("no error") << Thrown::Nothing << QStringList();
  }
  void thrownErrorEndsInOneBox() {
    QFETCH(Thrown, what);
    QFETCH(QStringList, boxes);
    setHandlerDialogs(&ts_.dialogs);
    for (bool member : {true, false}) {
      ts_.dialogs.clear();
      Window w(what);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QTest::mouseClick(member ? w.bMember : w.bLambda, Qt::LeftButton);
      QCOMPARE(ts_.dialogs.texts("error"), boxes);
      // The program goes on: the window still answers, the button is not left pressed.
      QVERIFY(!w.bMember->isDown() && !w.bLambda->isDown());
      QTest::mouseClick(w.bOther, Qt::LeftButton);
      QCOMPARE(w.otherClicks, 1);
    }
  }

  // Inside a modal dialog's own event loop: the dialog stays open and closes normally later.
  void errorInModalDialogKeepsItOpen() {
    setHandlerDialogs(&ts_.dialogs);
    Window w(Thrown::DbError);
    bool stillOpen = false;
    QTimer::singleShot(0, &w, [&] {
      QTest::mouseClick(w.bMember, Qt::LeftButton);
      stillOpen = w.isVisible();
      w.accept();
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QVERIFY(stillOpen);
    QCOMPARE(ts_.dialogs.count("error"), 1);
  }
};

QTEST_MAIN(TestHandlers)
#include "test_handlers.moc"
