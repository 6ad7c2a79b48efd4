/*
 * Searches the synonym table by family, genus, subgenus, species and variety, with a collection
 * filter, and lets the user pick a plant from the result. Four read-only queries share the data
 * connection: the family list, a genus list keyed on :idfamille, a subgenus list tied to the genus
 * list as its master, and the result query whose SQL and parameters are rebuilt by each search.
 * The lists open on first showing; picking or clearing a family reopens the genus list. A
 * double-click on a result row, or a scanned pot label, leaves the plant id in
 * ctx_.nav->IdPlanteCible and closes the dialog.
 */
#include "tfrechpl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "handlers.h"
#include "labelscan.h"
#include "resultgrid.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

using namespace vd;

namespace {

const char* const kWildcardHint = "Vous pouvez utiliser un joker (*) pour remplacer une partie du nom";
const QString kDefaultOrder = "lib_fam_syn;lib_genr_syn;lib_sg_syn;esp_syn;var_syn";
const QString kInCollection = "Plantes dans ma collection";
const QString kOutOfCollection = "Plantes hors collection";
// A genus list with no family chosen: no genus has a negative family.
constexpr int kNoFamily = -1;

// Turns the user's wildcard into the LIKE one: "Ros*a" becomes "Ros%a", and a lone "*" matches
// every name.
QString pattern(const QString& text) { return QString(text).replace('*', '%'); }

}  // namespace

TfRechPl::TfRechPl(AppContext& ctx, QWidget* parent)
    : QDialog(parent),
      qFamille(ctx.data->connection(), this),
      qGenre(ctx.data->connection(), this),
      qSGenre(ctx.data->connection(), this),
      qResult(ctx.data->connection(), this),
      ctx_(ctx) {
  setObjectName("fRechPl");
  setWindowTitle("Rechercher une fiche par synonyme");
  // The dialog survives closing, so a later showing finds its lists and criteria.
  setAttribute(Qt::WA_DeleteOnClose, false);
  for (Query* q : {&qFamille, &qGenre, &qSGenre, &qResult}) q->setReadOnly(true);
  qFamille.setSql("select * from famille order by lib_fam");
  qGenre.setSql("select * from genre where idfamille = :idfamille order by lib_genr");
  // Set before any open, so no genus is listed until a family is picked.
  qGenre.setParam("idfamille", kNoFamily);
  qSGenre.setSql("select * from sousgenre where idgenre = :idgenre order by lib_sg");
  qSGenre.setMaster(&qGenre);
  buildLayout();
  styleWindow(this, *ctx_.settings);
  connectHandler(bRech, &QPushButton::clicked, this, &TfRechPl::bRechClick);
  connectHandler(bInit, &QPushButton::clicked, this, &TfRechPl::bInitClick);
  connectHandler(bAnnul, &QPushButton::clicked, this, &TfRechPl::bAnnulClick);
  connectHandler(cFamille, &QComboBox::activated, this, [this](int i) {
    // The list moves to the chosen row first, because cFamilleCloseUp reads the family id from its
    // current row.
    qFamille.moveTo(i);
    cFamilleCloseUp();
  });
  connectHandler(cFamille, &QComboBox::editTextChanged, this, [this](const QString& t) {
    // Emptying the family text acts as choosing no family, which empties the genus list.
    if (t.isEmpty()) cFamilleChange();
  });
  // Only the genus list's current row changes here; the genus name is read from the text at search
  // time.
  connectHandler(cGenre, &QComboBox::activated, this, [this](int i) { qGenre.moveTo(i); });
  connectHandler(lResult, &ResultGrid::titleClicked, this, &TfRechPl::lResultTitleButtonClick);
  connectHandler(lResult, &ResultGrid::rowDoubleClicked, this, &TfRechPl::lResultDblClick);
  // A scanned pot label chooses its plant as a double-click does.
  watchLabelScans(this, ctx_, [this](int idplante) {
    ctx_.nav->IdPlanteCible = idplante;
    accept();
  });
}

QComboBox* TfRechPl::lookup(Query& list, const QString& field, const QString& name) {
  auto* c = new QComboBox(this);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setModel(&list);
  // A list read again keeps the name typed; the shown field is known once the list is open.
  connectHandler(&list, &DataSet::modelAboutToBeReset, c, [c] { c->setProperty("typed", c->currentText()); });
  connectHandler(&list, &DataSet::modelReset, c, [c, &list, field] {
    if (const int f = list.fieldIndex(field); f >= 0) c->setModelColumn(f);
    // No row is picked on a reset, and the text saved just before is put back, so reading a list
    // again never replaces what the user typed.
    c->setCurrentIndex(-1);
    c->setEditText(c->property("typed").toString());
  });
  c->setMinimumWidth(160);
  return c;
}

void TfRechPl::buildLayout() {
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const auto label = [this](const QString& text) { return new QLabel(text, this); };
  cFamille = lookup(qFamille, "lib_fam", "cFamille");
  cGenre = lookup(qGenre, "lib_genr", "cGenre");
  cSGenre = lookup(qSGenre, "lib_sg", "cSGenre");
  cEsp = new QLineEdit(this);
  cEsp->setObjectName("cEsp");
  cEsp->setToolTip(kWildcardHint);
  cVar = new QLineEdit(this);
  cVar->setObjectName("cVar");
  cVar->setToolTip(kWildcardHint);
  cStk = new QComboBox(this);
  cStk->setObjectName("cStk");
  // resultSql compares these captions with the current text, so the first two must stay equal to
  // their constants; "Toutes" adds no condition.
  cStk->addItems({kInCollection, kOutOfCollection, "Toutes"});
  g->addWidget(label("Famille"), 0, 0);
  g->addWidget(cFamille, 0, 1);
  g->addWidget(label("Genre"), 0, 2);
  g->addWidget(cGenre, 0, 3);
  g->addWidget(label("Sous-genre"), 0, 4);
  g->addWidget(cSGenre, 0, 5);
  g->addWidget(label("Espèce"), 1, 0);
  g->addWidget(cEsp, 1, 1);
  g->addWidget(label("Variété"), 1, 2);
  g->addWidget(cVar, 1, 3);
  g->addWidget(cStk, 1, 4, 1, 2);
  v->addLayout(g);

  auto* buttons = new QHBoxLayout;
  bRech = new QPushButton("Rechercher", this);
  bRech->setObjectName("bRech");
  bRech->setDefault(true);
  bInit = new QPushButton("Initialiser ", this);
  bInit->setObjectName("bInit");
  bInit->setToolTip("Initialiser les critères de recherche");
  bAnnul = new QPushButton("Annuler", this);
  bAnnul->setObjectName("bAnnul");
  bAnnul->setToolTip("Annuler la recherche");
  buttons->addStretch();
  buttons->addWidget(bRech);
  buttons->addWidget(bInit);
  buttons->addWidget(bAnnul);
  v->addLayout(buttons);

  // The fiche column is "*" for a synonym whose act is 1, which showCount counts.
  lResult = new ResultGrid(&qResult,
                           {{"lib_fam_syn", 15, "Famille"},
                            {"lib_genr_syn", 15, "Genre"},
                            {"lib_sg_syn", 15, "Sous-genre"},
                            {"esp_syn", 25, "Espèce"},
                            {"var_syn", 19, "Variété"},
                            {"numpl", 2, "N°"},
                            {"typ", 5, "Type"},
                            {"dacq", 16, "Date acquisition"},
                            {"fiche", 1, ""}},
                           this);
  lResult->setObjectName("lResult");
  lResult->setToolTip(
      "Cliquez sur le titre d'une colonne pour trier par cette colonne, double cliquez sur une ligne pour "
      "sélectionner la fiche");
  v->addWidget(lResult, 1);
  qte = new QLabel(this);
  qte->setObjectName("qte");
  qte->setProperty("vdKeepColour", true);
  qte->setStyleSheet("color: maroon;");
  v->addWidget(qte);
  resize(900, 520);
}

void TfRechPl::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  // The lists open only on the first showing; a dialog shown again keeps its lists and criteria.
  qFamille.open();
  qGenre.open();
  qSGenre.open();
  cFamille->setCurrentIndex(-1);
  cFamille->clearEditText();
  cEsp->clear();
  cVar->clear();
  cFamille->setFocus();
}

void TfRechPl::cFamilleCloseUp() {
  // A family counts as chosen only with text and a current row; otherwise kNoFamily empties the
  // genus list.
  const bool chosen = !cFamille->currentText().isEmpty() && qFamille.recNo() >= 0;
  qGenre.close();
  qGenre.setParam("idfamille", chosen ? qFamille.value("idfamille").toInt() : kNoFamily);
  qGenre.open();
  cGenre->clearEditText();
  cSGenre->clearEditText();
}

void TfRechPl::cFamilleChange() { cFamilleCloseUp(); }

// Each condition is added only for a positive id or a non-empty pattern, its value going into
// params under the name used in the text. Example: species "ros*" with "Toutes" gives WHERE
// synonyme.esp LIKE :esp, with esp bound to "ros%".
QString TfRechPl::resultSql(int idfamille, int idgenre, int idsgenre, Params& params) const {
  QString sql =
      "SELECT synonyme.idsynonyme,synonyme.esp as esp_syn,synonyme.var as var_syn,"
      "synonyme.idfamille,synonyme.idgenre,synonyme.idsgenre,"
      "(CASE WHEN act=1 THEN \"*\" ELSE \"\" END) as fiche,"
      "plante.idplante,plante.esp,plante.var,plante.numpl,plante.dacq,plante.typ,"
      "(SELECT lib_fam FROM famille WHERE famille.idfamille = synonyme.idfamille) as lib_fam_syn,"
      "(SELECT lib_genr FROM genre WHERE genre.idgenre = synonyme.idgenre) as lib_genr_syn,"
      "(SELECT lib_sg FROM sousgenre WHERE sousgenre.idsgenre = synonyme.idsgenre) as lib_sg_syn"
      " FROM synonyme"
      " LEFT JOIN plante ON synonyme.idplante = plante.idplante";
  QStringList where;
  const auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
    where << condition;
    params.insert(name, value);
  };
  if (idfamille > 0) add("synonyme.idfamille = :idfamille", "idfamille", idfamille);
  if (idgenre > 0) add("synonyme.idgenre = :idgenre", "idgenre", idgenre);
  if (idsgenre > 0) add("synonyme.idsgenre = :idsgenre", "idsgenre", idsgenre);
  if (!cEsp->text().isEmpty()) add("synonyme.esp LIKE :esp", "esp", pattern(cEsp->text()));
  if (!cVar->text().isEmpty()) add("synonyme.var LIKE :var", "var", pattern(cVar->text()));
  // The left join keeps synonyms with no plant, their plant columns NULL; these two filters test
  // plante.stk, so only "Toutes" lists such synonyms.
  if (cStk->currentText() == kInCollection) where << "plante.stk = 1";
  if (cStk->currentText() == kOutOfCollection) where << "plante.stk = 0";
  if (!where.isEmpty()) sql += " WHERE " + where.join(" and ");
  // The server sends the rows in the grid's default order, so the client finds them sorted.
  return sql + " ORDER BY " + QString(kDefaultOrder).replace(';', ',');
}

void TfRechPl::bRechClick() {
  // With no criterion at all the species becomes "*", so every synonym is listed for the chosen
  // collection filter.
  if (cFamille->currentText().isEmpty() && cGenre->currentText().isEmpty() && cSGenre->currentText().isEmpty() &&
      cEsp->text().isEmpty() && cVar->text().isEmpty())
    cEsp->setText("*");
  TData& data = *ctx_.data;
  const QString fam = cFamille->currentText(), genr = cGenre->currentText(), sg = cSGenre->currentText();
  // An empty name gives id 0 and no condition; each name is looked up under the ids of those above
  // it.
  const int idfamille = fam.isEmpty() ? 0 : data.GetIdFamille(fam);
  const int idgenre = genr.isEmpty() ? 0 : data.GetIdGenre(idfamille, genr);
  const int idsgenre = sg.isEmpty() ? 0 : data.GetIdSGenre(idfamille, idgenre, sg);
  Params params;
  const QString sql = resultSql(idfamille, idgenre, idsgenre, params);
  try {
    // The same text with other values, or the same search again, is read afresh.
    qResult.close();
    qResult.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) qResult.setParam(it.key(), it.value());
    qResult.setIndexFieldNames(kDefaultOrder);
    qResult.open();
  } catch (const DbError& e) {
    ctx_.services->dialogs->defaultErrorBox(e.message());
    return;
  }
  showCount();
  qResult.first();
}

void TfRechPl::showCount() {
  // Counts the rows marked "*" in fiche: none leaves the label empty, one gives "1 fiche", three
  // give "3 fiches".
  int fiches = 0;
  const int f = qResult.fieldIndex("fiche");
  for (int row = 0; row < qResult.recordCount(); ++row)
    if (qResult.rowValue(row, f).toString() == "*") ++fiches;
  qte->setText(fiches == 0 ? QString() : fiches == 1 ? QStringLiteral("1 fiche") : QString::number(fiches) + " fiches");
}

void TfRechPl::lResultTitleButtonClick(const QString& field) {
  if (!qResult.isActive()) return;
  // A click on any of the five default columns restores the whole default order; any other column
  // sorts on that field alone, with no change of direction.
  const bool defaultColumn = kDefaultOrder.split(';').contains(field, Qt::CaseInsensitive);
  qResult.setIndexFieldNames(defaultColumn ? kDefaultOrder : field);
}

void TfRechPl::lResultDblClick(int row) {
  if (qResult.isActive() && row >= 0 && row < qResult.recordCount()) {
    const QVariant id = qResult.rowValue(row, qResult.fieldIndex("idplante"));
    // A synonym with no plant has a NULL idplante and leaves the target as it was; the dialog
    // closes either way.
    if (!id.isNull() && id.toInt() > 0) ctx_.nav->IdPlanteCible = id.toInt();
  }
  accept();
}

void TfRechPl::bInitClick() {
  for (QComboBox* c : {cFamille, cGenre, cSGenre}) {
    c->setCurrentIndex(-1);
    c->clearEditText();
  }
  cEsp->clear();
  cVar->clear();
  cStk->setCurrentIndex(0);
  qte->clear();
  qResult.close();
}

void TfRechPl::bAnnulClick() { reject(); }
