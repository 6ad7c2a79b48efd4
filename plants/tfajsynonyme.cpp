#include "tfajsynonyme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "query.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "synonyms_ops.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

namespace {

QComboBox* lookup(const char* name, Query& q, const char* shown, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setModel(&q);
  c->setMinimumWidth(220);
  QObject::connect(&q, &QAbstractItemModel::modelReset, c, [c, &q, shown] { c->setModelColumn(std::max(0, q.fieldIndex(shown))); });
  // A typed name keeps letters only, the first in upper case.
  QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString& t) {
    const QString n = genusName(t);
    if (n != t) c->lineEdit()->setText(n);
  });
  return c;
}

// A double quote typed into a name becomes an apostrophe.
void noDoubleQuote(QLineEdit* e) {
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t.contains('"')) {
      const int pos = e->cursorPosition();
      e->setText(QString(t).replace('"', '\''));
      e->setCursorPosition(pos);
    }
  });
}

}  // namespace

TfAjSynonyme::TfAjSynonyme(const AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
  setObjectName("fAjSynonyme");
  setWindowTitle(QStringLiteral("Ajout d'un synonyme"));
  Connection& c = ctx.data->connection();
  qFamille = std::make_unique<Query>(c);
  qGenre = std::make_unique<Query>(c);
  qGenre->setSql("select * from genre where idfamille = :idfamille");
  qGenre->setMaster(qFamille.get());
  qSGenre = std::make_unique<Query>(c);
  qSGenre->setSql("select * from sousgenre where idgenre = :idgenre");
  qSGenre->setMaster(qGenre.get());
  for (Query* q : {qFamille.get(), qGenre.get(), qSGenre.get()}) q->setAutoEdit(false);

  cGenre = lookup("cGenre", *qGenre, "lib_genr", this);
  cSGenre = lookup("cSGenre", *qSGenre, "lib_sg", this);
  cEsp = new QLineEdit(this);
  cEsp->setObjectName("cEsp");
  cEsp->setMaxLength(80);
  cVar = new QLineEdit(this);
  cVar->setObjectName("cVar");
  cVar->setMaxLength(80);
  noDoubleQuote(cEsp);
  noDoubleQuote(cVar);
  bOk = new QPushButton(QStringLiteral("OK"), this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bAnnul = new QPushButton(QStringLiteral("Annuler"), this);
  bAnnul->setObjectName("bAnnul");

  auto* g = new QGridLayout(this);
  int row = 0;
  for (auto [text, w] : {std::pair<const char*, QWidget*>{"Genre", cGenre}, {"Sous-genre", cSGenre},
                         {"Espèce", cEsp}, {"Variété", cVar}}) {
    g->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0);
    g->addWidget(w, row++, 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bOk);
  buttons->addWidget(bAnnul);
  g->addLayout(buttons, row, 0, 1, 2);

  connect(cGenre, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0 && qGenre->isActive() && i != qGenre->recNo()) qGenre->moveTo(i);
  });
  connect(cEsp, &QLineEdit::textChanged, this, &TfAjSynonyme::cEspChange);
  connect(bOk, &QPushButton::clicked, this, &TfAjSynonyme::bOkClick);
  connect(bAnnul, &QPushButton::clicked, this, &QDialog::reject);
  styleWindow(this, *ctx.settings);
}

TfAjSynonyme::~TfAjSynonyme() = default;

void TfAjSynonyme::SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante) {
  idfamille_ = IdFamille;
  idgenre_ = IdGenre;
  idsgenre_ = IdSGenre;
  idplante_ = IdPlante;
}

void TfAjSynonyme::selectId(QComboBox* combo, Query& q, const char* field, int id) {
  if (q.locate(field, id)) combo->setCurrentIndex(q.recNo());
}

void TfAjSynonyme::FormShow() {
  // Only the plant's own family is offered.
  qFamille->setSql("SELECT * FROM famille WHERE IDFAMILLE = :idfamille");
  qFamille->setParam("idfamille", idfamille_);
  qFamille->open();
  qGenre->open();
  qSGenre->open();
  selectId(cGenre, *qGenre, "idgenre", idgenre_);
  selectId(cSGenre, *qSGenre, "idsgenre", idsgenre_);
  cEsp->clear();
  cVar->clear();
  cEsp->setFocus();
}

int TfAjSynonyme::Execute() {
  FormShow();
  return ctx_.services->dialogs->execDialog(this);
}

void TfAjSynonyme::cEspChange(const QString& text) {
  const QString lower = text.toLower();
  if (lower != text) {
    const int pos = cEsp->cursorPosition();
    cEsp->setText(lower);
    cEsp->setCursorPosition(pos);
  }
}

void TfAjSynonyme::bOkClick() {
  SynonymRequest r;
  r.idfamille = idfamille_;
  r.idplante = idplante_;
  r.genre = cGenre->currentText().trimmed();
  r.sgenre = cSGenre->currentText().trimmed();
  r.esp = cEsp->text().trimmed();
  r.var = cVar->text().trimmed();
  switch (addSynonym(*ctx_.data, *ctx_.services->dialogs, r)) {
    case SynonymOutcome::Added: accept(); break;
    case SynonymOutcome::Failed: reject(); break;
    case SynonymOutcome::StayOpen: break;
  }
}

}  // namespace vd
