// Plant synonyms: the list without the plant's own name, adding one with a new genus, deleting.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "historyfixture.h"
#include "synonyms.h"
#include "synonyms_ops.h"
#include "tfajsynonyme.h"

using vd::test::menuItem;
using vd::test::PlantFixture;
using vd::test::typeText;

// The synonym query follows qPlante as its master, and the Synonymes list works on that query.
// Both are built afresh in init() and torn down in cleanup(), the list first.
class TestSynonyms : public QObject {
  Q_OBJECT
  PlantFixture f_;
  std::unique_ptr<vd::Query> qSynonyme_;
  std::unique_ptr<vd::Synonymes> list_;

  // Sorted so that the checks don't depend on the query's row order.
  QStringList shown() {
    QStringList out;
    const int nom = qSynonyme_->fieldIndex("nom");
    for (int r = 0; r < qSynonyme_->rowCount(); ++r) out << qSynonyme_->index(r, nom).data().toString();
    out.sort();
    return out;
  }
  // The dialog as the user fills it, then OK.
  void answerDialog(const QString& genre, const QString& sgenre, const QString& esp, const QString& var = "") {
    f_.t.ts.dialogs.onExec = [=](QWidget* w) {
      auto* dlg = qobject_cast<vd::TfAjSynonyme*>(w);
      if (!dlg) return 0;
      dlg->cGenre->lineEdit()->clear();
      typeText(dlg->cGenre->lineEdit(), genre);
      dlg->cSGenre->lineEdit()->clear();
      typeText(dlg->cSGenre->lineEdit(), sgenre);
      typeText(dlg->cEsp, esp);
      typeText(dlg->cVar, var);
      QTest::mouseClick(dlg->bOk, Qt::LeftButton);
      return dlg->result();
    };
  }

 private slots:
  void initTestCase() { f_.open(); }
  void init() {
    f_.reset();
    // The plant's own current name, and one former name.
    f_.t.insert("synonyme", {{"idfamille", f_.fam}, {"idgenre", f_.gen}, {"idsgenre", f_.sg}, {"idplante", f_.plant},
                             {"esp", "insigne"}, {"act", 1}});
    f_.t.insert("synonyme", {{"idfamille", f_.fam}, {"idgenre", f_.gen}, {"idsgenre", f_.sg}, {"idplante", f_.plant},
                             {"esp", "chantinii"}, {"var", "alba"}, {"act", 0}});
    qSynonyme_ = std::make_unique<vd::Query>(f_.t.db());
    qSynonyme_->setSql(vd::synonymSql());
    // With qPlante as its master, the query reads only the synonyms of the plant it is on, sorted
    // by nom.
    qSynonyme_->setMaster(f_.qPlante.get());
    qSynonyme_->setIndexFieldNames("nom");
    qSynonyme_->open();
    // The lambda reads the plant's keys from the fixture each time it is called, so it returns the
    // values current at that moment.
    list_ = std::make_unique<vd::Synonymes>(f_.t.ctx, *qSynonyme_, [this] {
      return vd::PlantIds{f_.fam, f_.gen, f_.sg, f_.plant};
    });
  }
  void cleanup() {
    list_.reset();
    qSynonyme_.reset();
    // The hook is removed so that the next slot starts with none.
    f_.t.ts.dialogs.onExec = nullptr;
  }

  // The own name stays hidden, also after the plant's name changed.
  void ownNameHidden() {
    QCOMPARE(shown(), QStringList{"Paphiopedilum chantinii alba ( Botanique )"});
    // The current name becomes spicerianum; after the refresh, the list must still hide the
    // plant's own name.
    QVERIFY(f_.t.data->MajSynonyme(f_.plant, f_.fam, f_.gen, f_.sg, "spicerianum", "", true));
    qSynonyme_->refresh();
    QCOMPARE(shown(), QStringList{"Paphiopedilum chantinii alba ( Botanique )"});
    QCOMPARE(list_->lSynonymes()->horizontalHeader()->isHidden(), false);
    QCOMPARE(qSynonyme_->headerData(qSynonyme_->fieldIndex("nom"), Qt::Horizontal).toString(), QString("Synomynes"));
  }

  // answers are replies queued for the confirmation messages, and messages are the texts expected
  // in order. Typed names show normalised: "Villosum" as "villosum", "botanique" as "Botanique",
  // "cypri-pedium2" as "Cypripedium".
  void adding_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("sgenre");
    QTest::addColumn<QString>("esp");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("added");  // empty: nothing added
    const QString create = "Souhaitez-vous créer ce genre/sous-genre ?";
    QTest::newRow("existing names") << "Paphiopedilum" << "Botanique" << "Villosum" << QList<int>{} << QStringList{}
                                    << "Paphiopedilum villosum ( Botanique )";
    QTest::newRow("new genus created") << "cypri-pedium2" << "botanique" << "calceolus" << QList<int>{vd::mbYes}
                                       << QStringList{create} << "Cypripedium calceolus ( Botanique )";
    QTest::newRow("new subgenus created") << "Paphiopedilum" << "Hybride" << "maudiae" << QList<int>{vd::mbYes}
                                          << QStringList{create} << "Paphiopedilum maudiae ( Hybride )";
    // Cypripedium doesn't exist here, so refusing its creation adds neither the genus nor the
    // synonym.
    QTest::newRow("creation refused") << "Cypripedium" << "Botanique" << "calceolus" << QList<int>{vd::mbNo}
                                      << QStringList{create} << "";
    QTest::newRow("species missing") << "Paphiopedilum" << "Botanique" << "" << QList<int>{}
                                     << QStringList{"Genre, sous-genre et espèce obligatoires."} << "";
  }
  void adding() {
    QFETCH(QString, genre);
    QFETCH(QString, sgenre);
    QFETCH(QString, esp);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QString, added);
    for (int a : answers) f_.t.ts.dialogs.answers << a;
    answerDialog(genre, sgenre, esp);
    // The genus count is taken before the dialog, so exactly one new genus is expected when the
    // added name starts with Cypripedium, and none otherwise.
    const int genera = f_.t.count("genre");
    QVERIFY(menuItem(list_.get(), "PopupSynonyme", "Nouveau1"));
    QStringList texts;
    // Only messages and notices are compared; other kinds of dialog calls are ignored.
    for (const auto& c : f_.t.ts.dialogs.calls)
      if (c.kind == "message" || c.kind == "notice") texts << c.text;
    QCOMPARE(texts, messages);
    QStringList expected{"Paphiopedilum chantinii alba ( Botanique )"};
    if (!added.isEmpty()) expected << added;
    expected.sort();
    QCOMPARE(shown(), expected);
    const bool newGenus = added.startsWith("Cypripedium");
    QCOMPARE(f_.t.count("genre"), genera + (newGenus ? 1 : 0));
    // The new genus belongs to the plant's family, with exactly one Botanique subgenus under it in
    // that same family.
    if (newGenus) {
      QCOMPARE(f_.t.value("select idfamille from genre where lib_genr = 'Cypripedium'").toInt(), f_.fam);
      QCOMPARE(f_.t.value("select count(*) from sousgenre s join genre g on g.idgenre = s.idgenre"
                          " where g.lib_genr = 'Cypripedium' and s.lib_sg = 'Botanique' and s.idfamille = :f",
                          {{"f", f_.fam}})
                   .toInt(),
               1);
    }
  }

  // Every field is reached with Tab and Shift+Tab in the order shown, and the names typed after
  // reaching them by keys are the ones stored.
  void keysReachEveryField() {
    // Cypripedium is new, so Yes is queued for the question about creating it.
    f_.t.ts.dialogs.answers << vd::mbYes;
    QStringList forward, backward;
    f_.t.ts.dialogs.onExec = [&](QWidget* w) {
      auto* dlg = qobject_cast<vd::TfAjSynonyme*>(w);
      // The dialog is shown and activated so that focus moves as it would for the user. If it
      // never becomes active, 0 is returned and the final check fails.
      dlg->show();
      dlg->activateWindow();
      if (!QTest::qWaitForWindowActive(dlg)) return 0;
      auto focused = [] {
        QWidget* f = QApplication::focusWidget();
        // An editable list has its focus in its own line edit.
        if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
        return f ? f->objectName() : QString();
      };
      // Three Tabs from where the dialog puts the focus should reach cVar, bOk, then bAnnul.
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focused();
      }
      dlg->cEsp->setFocus();
      // From the species, two Shift+Tabs go back to cSGenre, then cGenre.
      for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focused();
      }
      // On "Genre": its text typed over, then Tab to "Sous-genre", the species and OK.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      typeText(QApplication::focusWidget(), "Cypripedium");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      typeText(QApplication::focusWidget(), "Botanique");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      typeText(QApplication::focusWidget(), "calceolus");
      // Return has to accept the dialog, since the synonym is then expected in the list.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      return dlg->result();
    };
    QVERIFY(menuItem(list_.get(), "PopupSynonyme", "Nouveau1"));
    QCOMPARE(forward, (QStringList{"cVar", "bOk", "bAnnul"}));
    QCOMPARE(backward, (QStringList{"cSGenre", "cGenre"}));
    QVERIFY(shown().contains("Cypripedium calceolus ( Botanique )"));
  }

  void deleting() {
    // Yes answers the confirmation, and the check then shows that the default button was No.
    f_.t.ts.dialogs.answers << vd::mbYes;
    QVERIFY(menuItem(list_.get(), "PopupSynonyme", "Supprimer1"));
    // The text joins its two lines with \r\n.
    QCOMPARE(f_.t.ts.dialogs.texts("message"),
             QStringList{"Confirmez-vous la suppression du synonyme :\r\nPaphiopedilum chantinii alba ( Botanique )"});
    QCOMPARE(f_.t.ts.dialogs.calls.first().defaultButton, int(vd::mbNo));
    QCOMPARE(shown(), QStringList{});
    // Only the former name is removed; the own name stays in the table.
    QCOMPARE(f_.t.count("synonyme"), 1);  // the own name stays
    // With no former name left, the delete entry can no longer be run.
    QVERIFY(!menuItem(list_.get(), "PopupSynonyme", "Supprimer1"));
  }

  void typedNames() {
    // Anything but letters is dropped, the first letter is raised and the rest lowered:
    // "cypri-pedium2" gives "Cypripedium", "PAPHIO" gives "Paphio".
    QCOMPARE(vd::genusName("cypri-pedium2"), QString("Cypripedium"));
    QCOMPARE(vd::genusName("PAPHIO"), QString("Paphio"));
  }
};

QTEST_MAIN(TestSynonyms)
#include "test_synonyms.moc"
