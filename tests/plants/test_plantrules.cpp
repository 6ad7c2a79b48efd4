// Rules of the plant sheet that need no window: level SQL, control states and texts.
#include <QtTest>

#include "plantqueries.h"
#include "plantrules.h"

using namespace vd;

// Checks the pure functions behind the plant sheet with table-driven cases: the SQL that fills
// each tree level, the plant filter for the collection choice, which controls are enabled for a
// row state, and the texts built for titles and tree nodes. No window is shown; each test compares
// the returned strings or flags with literal expectations.
class TestPlantRules : public QObject {
  Q_OBJECT
 private slots:
  void levelSql_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("choix");
    QTest::addColumn<bool>("showEmpty");
    QTest::addColumn<QString>("sql");
    // Level 0 is families, 1 genera and 2 subgenera. Choix 0 is all plants, 1 those with stk=1 and
    // 2 those with stk=0, which is added inside the count subquery.
    QTest::newRow("families, all, shown empty")
        << 0 << 0 << true
        << "select *,(select count(*) from plante where plante.idfamille=famille.idfamille) as nbfiche from famille";
    // Levels below the family are limited to their parent through a bound parameter.
    QTest::newRow("subgenera, all, shown empty")
        << 2 << 0 << true
        << "select *,(select count(*) from plante where plante.idsgenre=sousgenre.idsgenre) as nbfiche from sousgenre "
           "where idgenre = :idgenre";
    // Hiding empty nodes repeats the same count subquery in the where clause with >0.
    QTest::newRow("families in the collection, empty hidden")
        << 0 << 1 << false
        << "select *,(select count(*) from plante where plante.idfamille=famille.idfamille and plante.stk=1) as "
           "nbfiche from famille where (select count(*) from plante where plante.idfamille=famille.idfamille and "
           "plante.stk=1)>0";
    QTest::newRow("genera out of the collection, empty hidden")
        << 1 << 2 << false
        << "select *,(select count(*) from plante where plante.idgenre=genre.idgenre and plante.stk=0) as nbfiche "
           "from genre where idfamille = :idfamille and (select count(*) from plante where "
           "plante.idgenre=genre.idgenre and plante.stk=0)>0";
  }
  void levelSql() {
    QFETCH(int, level);
    QFETCH(int, choix);
    QFETCH(bool, showEmpty);
    QFETCH(QString, sql);
    QCOMPARE(treeLevelSql(TreeLevel(level), ListeChoix(choix), showEmpty), sql);
  }

  void plantFilterByChoice() {
    QCOMPARE(plantFilter(ListeChoix::Toutes), QString());
    // The filter text uses STK = True/False rather than the 1/0 written in the level SQL.
    QCOMPARE(plantFilter(ListeChoix::DansCollection), QString("STK = True"));
    QCOMPARE(plantFilter(ListeChoix::Sorties), QString("STK = False"));
  }

  void controlStatesByRowState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("checks");
    QTest::addColumn<bool>("levels");
    QTest::addColumn<bool>("plant");
    // The fixed order is the order of the list built in the test, so the joined names compare as
    // one string.
    QTest::addColumn<QString>("enabled");  // the controls enabled, in a fixed order
    // Browse and Inactive always enable this base; the checks and the selected node only add
    // buttons to it.
    const QString browseBase = "bRech bNewXML cListeChoix panel2 navigation grids toolPhoto";
    QTest::newRow("browse, no checks") << int(DataSetState::Browse) << false << true << true << browseBase;
    QTest::newRow("browse, plant") << int(DataSetState::Browse) << true << true << true
                                   << "page bNew bSup bProductNew bCopier bDeplacer bExport bMail bRechWeb bImp "
                                      "bTache " + browseBase;
    // A selected subgenus without a plant adds only bNew; without a subgenus nothing is added.
    QTest::newRow("browse, empty subgenus") << int(DataSetState::Browse) << true << true << false
                                            << "bNew " + browseBase;
    QTest::newRow("browse, no subgenus") << int(DataSetState::Browse) << true << false << false << browseBase;
    QTest::newRow("inactive") << int(DataSetState::Inactive) << true << true << true << browseBase;
    // Insert and Edit enable only the editing buttons and disable everything used for browsing.
    QTest::newRow("insert") << int(DataSetState::Insert) << true << true << true << "page bSave bCancel bProductNew";
    QTest::newRow("edit") << int(DataSetState::Edit) << true << true << true << "page bSave bCancel bProductNew";
  }
  void controlStatesByRowState() {
    QFETCH(int, state);
    QFETCH(bool, checks);
    QFETCH(bool, levels);
    QFETCH(bool, plant);
    QFETCH(QString, enabled);
    const ControlStates s = controlStates(DataSetState(state), checks, levels, plant);
    const QList<std::pair<const char*, bool>> all{
        {"page", s.pageControl}, {"bNew", s.bNew}, {"bSup", s.bSup}, {"bSave", s.bSave}, {"bCancel", s.bCancel},
        {"bProductNew", s.bProductNew}, {"bCopier", s.bCopier}, {"bDeplacer", s.bDeplacer}, {"bExport", s.bExport},
        {"bMail", s.bMail}, {"bRechWeb", s.bRechWeb}, {"bImp", s.bImp}, {"bTache", s.bTache}, {"bRech", s.bRech},
        {"bNewXML", s.bNewXML}, {"cListeChoix", s.cListeChoix}, {"panel2", s.panel2},
        {"navigation", s.navigation}, {"grids", s.grids}, {"toolPhoto", s.toolPhoto}};
    QStringList on;
    // Names are collected in list order so that the join matches the expected string.
    for (const auto& [name, value] : all)
      if (value) on << name;
    QCOMPARE(on.join(' '), enabled);
    // The description shows only in Insert, and keepProductNew is set only in Edit.
    QCOMPARE(s.showDescription, state == int(DataSetState::Insert));
    QCOMPARE(s.keepProductNew, state == int(DataSetState::Edit));
  }

  void texts() {
    // An empty third part leaves a trailing space; a count above 1 is appended in parentheses.
    QCOMPARE(sheetTitle("Cattleya", "alba", "", 1), QString("Cattleya alba "));
    QCOMPARE(sheetTitle("Cattleya", "alba", "rubra", 2), QString("Cattleya alba rubra (2)"));
    QCOMPARE(plantNodeText("alba", "rubra", 1), QString("alba rubra"));
    // An empty variety with count 3 gives the name, two spaces, then "- 3".
    QCOMPARE(plantNodeText("alba", "", 3), QString("alba  - 3"));
    QCOMPARE(levelNodeText("Orchidaceae", 12), QString("Orchidaceae (12)"));
    // Only "Hybride primaire" maps to P here; a plain "hybride" gives no type.
    QCOMPARE(typeForSubgenus("Hybride primaire"), QString("P"));
    QCOMPARE(typeForSubgenus("hybride"), QString());
    // Type B lowercases the name, H capitalizes its first letter (accented ones too), P keeps it
    // as typed, and an empty name stays empty.
    QCOMPARE(speciesForType("B", "Alba Major"), QString("alba major"));
    QCOMPARE(speciesForType("H", "éloïse"), QString("Éloïse"));
    QCOMPARE(speciesForType("P", "aLBa"), QString("aLBa"));
    QCOMPARE(speciesForType("H", ""), QString());
  }
};

QTEST_MAIN(TestPlantRules)
#include "test_plantrules.moc"
