/*
 * A dialog that creates a plant sheet from an index record. Three read-only lookups over the
 * collection's connection list families, the genera of one family (:idfamille) and the subgenera
 * of one genus (:idgenre). SetId only stores the trimmed record and sets idSet_. A 100 ms timer
 * calls Timer1Timer on each tick once idSet_ is set, so the fields fill only after SetId. The
 * buttons go to bOkClick and bAnnulClick.
 */
#include "tfcreerpl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "handlers.h"
#include "namevalidators.h"
#include "returnkey.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

using namespace vd;

TfCreerPl::TfCreerPl(AppContext& ctx, QWidget* parent)
    : QDialog(parent),
      qFamille(ctx.data->connection(), this),
      qGenre(ctx.data->connection(), this),
      qSGenre(ctx.data->connection(), this),
      ctx_(ctx) {
  setObjectName("fCreerPl");
  setWindowTitle("Création d'une fiche d'après base de données IPNI");
  for (Query* q : {&qFamille, &qGenre, &qSGenre}) q->setReadOnly(true);
  qFamille.setSql("select * from famille");
  qGenre.setSql("select * from genre where idfamille = :idfamille");
  qSGenre.setSql("select * from sousgenre where idgenre = :idgenre");
  // Both parameters are set before the first open, which therefore selects the rows of key 0.
  qGenre.setParam("idfamille", 0);
  qSGenre.setParam("idgenre", 0);
  buildLayout();
  returnPressesDefault(this);
  styleWindow(this, *ctx_.settings);
  qFamille.open();
  qGenre.open();
  qSGenre.open();
  // activated fires only on a user's choice, not on setCurrentIndex from code, so filling the
  // boxes programmatically does not run these handlers.
  connectHandler(cFamille, &QComboBox::activated, this, &TfCreerPl::cFamilleCloseUp);
  connectHandler(cGenre, &QComboBox::activated, this, &TfCreerPl::cGenreCloseUp);
  connectHandler(cType, &QComboBox::currentIndexChanged, this, &TfCreerPl::cTypeChange);
  connectHandler(cEsp, &QLineEdit::editingFinished, this, &TfCreerPl::cTypeChange);
  connectHandler(bOk, &QPushButton::clicked, this, &TfCreerPl::bOkClick);
  connectHandler(bAnnul, &QPushButton::clicked, this, &TfCreerPl::bAnnulClick);
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connectHandler(Timer1, &QTimer::timeout, this, [this] {
    // The timer keeps ticking; nothing is done until SetId has supplied a record.
    if (idSet_) Timer1Timer();
  });
  Timer1->start();
}

// The list's rows can be picked or typed. NoInsert keeps typed names out of the list, and
// ClassNameValidator allows letters only, with a capital first.
QComboBox* TfCreerPl::lookup(Query& list, const QString& field, const QString& name) {
  auto* c = new QComboBox(this);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setValidator(new ClassNameValidator(c));
  c->setModel(&list);
  // After each reset, the shown column is set to the named field and the choice and text are
  // cleared, so a reopened list never shows a pick from the previous parent.
  connectHandler(&list, &DataSet::modelReset, c, [c, &list, field] {
    if (const int f = list.fieldIndex(field); f >= 0) c->setModelColumn(f);
    c->setCurrentIndex(-1);
    c->clearEditText();
  });
  c->setMinimumWidth(180);
  return c;
}

void TfCreerPl::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(buildIndexBox());
  boxes->addWidget(buildSheetBox());
  v->addLayout(boxes);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel("* Champs obligatoires", this));
  buttons->addStretch();
  bOk = new QPushButton("Créer la fiche", this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bAnnul = new QPushButton("Annuler", this);
  bAnnul->setObjectName("bAnnul");
  buttons->addWidget(bOk);
  buttons->addWidget(bAnnul);
  v->addLayout(buttons);
}

QWidget* TfCreerPl::buildIndexBox() {
  auto* box = new QGroupBox("Données IPNI", this);
  auto* g = new QGridLayout(box);
  int row = 0;
  // captions and names are indexed by row in the order of these five labels, so a new label needs
  // an entry in all three lists.
  for (QLabel** l : {&lFamille, &lGenre, &lEsp, &lVar, &lParents}) {
    static const char* const captions[] = {"Famille", "Genre", "Espèce", "Variété", "Parents"};
    static const char* const names[] = {"lFamille", "lGenre", "lEsp", "lVar", "lParents"};
    g->addWidget(new QLabel(QString::fromUtf8(captions[row]), box), row, 0);
    *l = new QLabel(box);
    (*l)->setObjectName(names[row]);
    g->addWidget(*l, row++, 1);
  }
  cHybrid = new QCheckBox("Hybride", box);
  cHybrid->setObjectName("cHybrid");
  // Display only: it shows the index's flag.
  cHybrid->setEnabled(false);
  g->addWidget(cHybrid, row, 1);
  return box;
}

QWidget* TfCreerPl::buildSheetBox() {
  auto* box = new QGroupBox("Fiche à créer", this);
  auto* g = new QGridLayout(box);
  cFamille = lookup(qFamille, "lib_fam", "cFamille");
  cGenre = lookup(qGenre, "lib_genr", "cGenre");
  cSGenre = lookup(qSGenre, "lib_sg", "cSGenre");
  const auto edit = [box](const QString& name) {
    auto* e = new QLineEdit(box);
    e->setObjectName(name);
    return e;
  };
  cEsp = edit("cEsp");
  // Kept in speciesRule_, whose botanical mode decides how the species is written.
  speciesRule_ = new SpeciesValidator(cEsp);
  cEsp->setValidator(speciesRule_);
  cVar = edit("cVar");
  cVar->setValidator(new QuoteValidator(cVar));
  cParents = edit("cParents");
  cParents->setValidator(new QuoteValidator(cParents));
  cType = new QComboBox(box);
  cType->setObjectName("cType");
  // The item data "B", "H" or "P" is the type code; the text is only shown.
  cType->addItem("Botanique", "B");
  cType->addItem("Hybride", "H");
  cType->addItem("Hybride primaire", "P");
  // With -1 the dialog opens with no type chosen.
  cType->setCurrentIndex(-1);
  const QList<QPair<QString, QWidget*>> rows{{"Famille *", cFamille}, {"Genre *", cGenre},
                                            {"Sous-genre *", cSGenre}, {"Espèce *", cEsp},
                                            {"Variété", cVar},         {"Type *", cType},
                                            {"Parents", cParents}};
  int row = 0;
  for (const auto& [caption, field] : rows) {
    g->addWidget(new QLabel(caption, box), row, 0);
    g->addWidget(field, row++, 1);
  }
  return box;
}

void TfCreerPl::SetId(const QString& Famille, const QString& Genre, const QString& Espece, const QString& PlVar,
                      const QString& Hybr, const QString& Parent) {
  famille_ = Famille.trimmed();
  genre_ = Genre.trimmed();
  espece_ = Espece.trimmed();
  variete_ = PlVar.trimmed();
  parents_ = Parent.trimmed();
  hybrid_ = Hybr == "Y";
  // idSet_ is set after all values are stored, so a timer tick never sees half a record.
  idSet_ = true;
}

void TfCreerPl::bAnnulClick() { reject(); }
