/*
 * Builds the modal base dialog. It chains the family, genus and subgenus queries through setMaster
 * and puts two combos on the genus and subgenus queries. Subclasses add their rows with addRow,
 * then call addButtons, which sets the tab order. storeIds keeps the plant's ids. openOwnFamily
 * and openPlaceLists open the queries on those ids. Execute runs the subclass's FormShow before
 * the modal loop, and OK goes to the subclass's bOkClick.
 */
#include "placedialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "handlers.h"
#include "namefields.h"
#include "query.h"
#include "returnkey.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

PlaceDialog::PlaceDialog(const AppContext& ctx, const char* formName, const QString& caption, const QString& memo,
                         bool order, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
  setObjectName(formName);
  setWindowTitle(caption);
  Connection& c = ctx.data->connection();
  qFamille = std::make_unique<Query>(c);
  qGenre = std::make_unique<Query>(c);
  // The :idfamille parameter belongs to the genus query whose master is qFamille.
  qGenre->setSql(QStringLiteral("select * from genre where idfamille = :idfamille") +
                 (order ? " order by lib_genr" : ""));
  qGenre->setMaster(qFamille.get());
  qSGenre = std::make_unique<Query>(c);
  qSGenre->setSql(QStringLiteral("select * from sousgenre where idgenre = :idgenre") +
                  (order ? " order by lib_sg" : ""));
  qSGenre->setMaster(qGenre.get());
  for (Query* q : {qFamille.get(), qGenre.get(), qSGenre.get()}) q->setAutoEdit(false);

  grid_ = new QGridLayout(this);
  if (!memo.isEmpty()) {
    auto* Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setPlainText(memo);
    // Twenty pixels a line plus a margin: a two-line memo is 50 pixels high.
    Memo1->setFixedHeight(20 * (memo.count('\n') + 1) + 10);
    grid_->addWidget(Memo1, 0, 0, 1, 2);
  }
  cGenre = genusLookup("cGenre", *qGenre, "lib_genr", this);
  cSGenre = genusLookup("cSGenre", *qSGenre, "lib_sg", this);
  bOk = new QPushButton(QStringLiteral("OK"), this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bAnnul = new QPushButton(QStringLiteral("Annuler"), this);
  bAnnul->setObjectName("bAnnul");
  connectHandler(cGenre, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The genus query follows the combo's choice. Nothing moves when the query is closed or
    // already on that record, or when the typed text matches no row (index -1).
    if (i >= 0 && qGenre->isActive() && i != qGenre->recNo()) qGenre->moveTo(i);
  });
  connectHandler(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
  connectHandler(bAnnul, &QPushButton::clicked, this, &QDialog::reject);
}

PlaceDialog::~PlaceDialog() = default;

void PlaceDialog::addRow(const QString& label, QWidget* field) {
  // The next free row, so fields appear in the order they are added.
  const int row = grid_->rowCount();
  if (!label.isEmpty()) grid_->addWidget(new QLabel(label, this), row, 0);
  grid_->addWidget(field, row, 1);
  // Kept in row order for the tab chain built in addButtons.
  fields_ << field;
}

void PlaceDialog::addButtons() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bOk);
  buttons->addWidget(bAnnul);
  grid_->addLayout(buttons, grid_->rowCount(), 0, 1, 2);
  // Tab follows the rows as they are shown, whatever order the fields were made in.
  QList<QWidget*> chain = fields_;
  chain << bOk << bAnnul;
  QWidget* previous = nullptr;
  for (QWidget* w : chain) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  returnPressesDefault(this);
  styleWindow(this, *ctx_.settings);
}

void PlaceDialog::storeIds(int IdFamille, int IdGenre, int IdSGenre, int IdPlante, const QString& esp,
                           const QString& variete) {
  idfamille_ = IdFamille;
  idgenre_ = IdGenre;
  idsgenre_ = IdSGenre;
  idplante_ = IdPlante;
  esp_ = esp;
  var_ = variete;
}

QLineEdit* PlaceDialog::nameEdit(const char* name) {
  auto* e = new QLineEdit(this);
  e->setObjectName(name);
  e->setMaxLength(80);
  noDoubleQuote(e);
  return e;
}

void PlaceDialog::openOwnFamily() {
  // The family query's SQL is replaced, so only the stored family is read.
  qFamille->setSql("SELECT * FROM famille WHERE IDFAMILLE = :idfamille");
  qFamille->setParam("idfamille", idfamille_);
  qFamille->open();
}

void PlaceDialog::openPlaceLists() {
  qGenre->open();
  // The genus is selected before the subgenus list opens, so the subgenus query, whose master is
  // qGenre, reads the rows of that genus.
  selectId(cGenre, *qGenre, "idgenre", idgenre_);
  qSGenre->open();
  selectId(cSGenre, *qSGenre, "idsgenre", idsgenre_);
}

int PlaceDialog::Execute() {
  // The fields are filled before the modal loop starts.
  FormShow();
  return ctx_.services->dialogs->execDialog(this);
}

}  // namespace vd
