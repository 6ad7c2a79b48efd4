/*
 * Edits the plant sources. qProduct holds every source ordered by name and feeds both the
 * one-level tree and the record panel; the read-only qPlantProd follows it as master and lists the
 * plants from the current source with their classification. The toolbar buttons act on qProduct,
 * whose dataset hooks start and end editing, strip the scheme from the site address before a post
 * and, in creation mode, publish the new key. CreerProduct turns creation mode on. A save then
 * hands the key to the plant sheet through nav->IdProdNouveau and calls closeToPlantSheet; a
 * cancel hands it 0.
 */
#include "tfproduct.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "datatree.h"
#include "fctdiv.h"
#include "fieldlink.h"
#include "formhelpers.h"
#include "handlers.h"
#include "picturevalidator.h"
#include "plantprodgrid.h"
#include "referenceparts.h"
#include "richmemo.h"
#include "settings.h"
#include "tdata.h"
#include "windowstyle.h"

namespace vd {

namespace {

// Letters, digits and dots, an at sign, letters and digits, a dot, and a top-level domain.
const char* const kMailPicture =
    "*{?,.,#};@*{?,#}.{a{c,d,e[ro],f,g,i,l,m,n,o,q,r,s,t,u,z},b{a,b,d,e,f,g,h,i[z],j,m,n,o,r,s,t,v,w,y,z},"
    "c{a,c,d,f,g,h,i,k,l,m,n,o[m,op],r,s,u,v,x,y,z},d{e,j,k,m,o,z},e{c,du,e,g,h,r,s,t},f{i,j,k,m,o,r,x},"
    "g{a,b,d,e,f,g,h,i,l,m,n,ov,p,q,r,s,t,u,w,y},h{k,m,n,r,t,u},i{d,e,l,m,n[fo,t],o,q,r,s,t},j{e,m,o,p},"
    "k{e,g,h,i,m,n,p,r,w,y,z},l{a,b,c,i,k,r,s,t,u,v,y},m{a,c,d,g,h,il,k,l,m,n,o,p,q,r,s,t,u[seum],v,w,x,y,z},"
    "n{a[me],c,e[t],f,g,i,l,o,p,r,t,u,z},o{m,rg},p{a,e,f,g,h,k,l,m,n,r[o],t,w,y},qa,r{e,o,u,w},"
    "s{a,b,c,d,e,g,h,i,j,k,l,m,n,o,r,t,u,v,y},t{c,d,f,g,h,j,k,m,n,o,p,r,t,v,w,z},u{a,g,k,m,s,y,z},"
    "v{a,c,e,g,i,n,u},w{f,s},y{e,t,u},z{a,m,r,w}}";

// Table names in lower case: the server compares them with regard to case on this platform.
const char* const kPlantProdSql =
    "SELECT famille.LIB_FAM,genre.LIB_GENR,sousgenre.LIB_SG,plante.IDPLANTE,plante.ESP,plante.VAR,plante.DACQ,"
    "plante.IDPROD,plante.NUMPL,STK\n"
    "FROM plante,famille,genre,sousgenre\n"
    "WHERE plante.IDPROD =  :IdProd\n"
    "AND plante.IDFAMILLE=famille.IDFAMILLE\n"
    "AND plante.IDGENRE=genre.IDGENRE\n"
    "AND plante.IDSGENRE=sousgenre.IDSGENRE\n"
    "Order by famille.LIB_FAM,genre.LIB_GENR,sousgenre.LIB_SG,plante.ESP,plante.VAR";

}  // namespace

TfProduct::TfProduct(AppContext& ctx, QWidget* parent)
    : RecordEditor(ctx, QStringLiteral("fProduct"), parent),
      qProduct(ctx.data->connection(), this),
      qPlantProd(ctx.data->connection(), this) {
  FormCreate();
}

void TfProduct::FormCreate() {
  setWindowTitle(QStringLiteral("Provenances"));
  setAffichBrowserOnClose(false);
  qProduct.setObjectName("qProduct");
  qProduct.setSql(QStringLiteral("select * from product order by nom"));
  qProduct.setIndexFieldNames(QStringLiteral("nom"));
  qProduct.beforeEdit = qProduct.beforeInsert = [this](DataSet&) { editStarted(); };
  qProduct.beforePost = [this](DataSet&) { qProductBeforePost(); };
  qProduct.afterPost = [this](DataSet&) { qProductAfterPost(); };
  qProduct.afterScroll = [this](DataSet&) { qProductAfterScroll(); };
  setEditedDataSet(&qProduct);
  qPlantProd.setObjectName("qPlantProd");
  qPlantProd.setSql(QString::fromLatin1(kPlantProdSql));
  // qPlantProd is filled through its :IdProd parameter from the source current in qProduct, and it
  // is set read-only.
  qPlantProd.setMaster(&qProduct);
  qPlantProd.setAutoEdit(false);
  qPlantProd.setReadOnly(true);

  DBTreeView1 = new DataTree;
  DBTreeView1->setObjectName("DBTreeView1");
  DBTreeView1->addLevel(&qProduct, "idprod", {"NOM"});
  DBTreeView1->setDrawHook([](TreeNodeLook& n) {
    // Appends the non-blank town and country to the name. For a name N with town T and an empty
    // country, the node shows "N  —  T"; when both are blank, the name stands alone.
    QStringList place;
    for (const char* f : {"VILLE", "Pays"})
      if (const QString t = n.value(f).toString().trimmed(); !t.isEmpty()) place << t;
    if (!place.isEmpty()) n.text += QStringLiteral("  —  ") + place.join(QStringLiteral(", "));
    n.font = nodeFont(n.font, 16, true);
    n.colour = n.selected ? QColor(Qt::white) : kNavy;
  });
  setLeftWidget(DBTreeView1);
  setRecordPanel(createRecordPanel());

  styleWindow(this, *context().settings);
  bNew->setEnabled(true);
  bCancel->setEnabled(false);
  bSave->setEnabled(false);
}

// Every field made here is bound to qProduct. The hint becomes the tooltip, which the panel also
// reuses as placeholder text.
QLineEdit* TfProduct::addEdit(const QString& name, const QString& field, const QString& hint) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  e->setToolTip(hint);
  bindField(e, &qProduct, field);
  return e;
}

QWidget* TfProduct::createRecordPanel() {
  pProduct = new QWidget;
  pProduct->setObjectName("pProduct");
  cNom = addEdit("cNom", "NOM", QString());
  cAD = addEdit("cAD", "AD", QStringLiteral("Adresse"));
  cAD2 = addEdit("cAD2", "AD2", QStringLiteral("Adresse (suite)"));
  cCP = addEdit("cCP", "CP", QStringLiteral("Code postal"));
  cVille = addEdit("cVille", "VILLE", QStringLiteral("Ville"));
  // The town and the country take Case::Upper with no picture; the mail and the site take
  // Case::Lower, and only the mail carries a picture.
  cVille->setValidator(new PictureValidator(QString(), PictureValidator::Case::Upper, cVille));
  cPays = addEdit("cPays", "PAYS", QStringLiteral("Pays"));
  // The unlabelled fields say what they hold while empty.
  for (QLineEdit* e : {cAD2, cCP, cVille, cPays}) e->setPlaceholderText(e->toolTip());
  cPays->setValidator(new PictureValidator(QString(), PictureValidator::Case::Upper, cPays));
  cmail = addEdit("cmail", "EMAIL", QStringLiteral("Double-clic pour envoyer un message à cette adresse"));
  cmail->setValidator(new PictureValidator(QString::fromLatin1(kMailPicture), PictureValidator::Case::Lower, cmail));
  cwww = addEdit("cwww", "www", QStringLiteral("Site WEB sans Http://, double clic pour accéder à ce site"));
  cwww->setValidator(new PictureValidator(QString(), PictureValidator::Case::Lower, cwww));
  cObs = makeMemo("cObs");
  bindField(cObs, &qProduct, "OBS");
  lPlantProd = new PlantProdGrid(&qPlantProd);
  lPlantProd->setObjectName("lPlantProd");
  // A plant chosen in the grid opens its plant sheet through run, as the double-click handlers of
  // the edits do.
  connectHandler(lPlantProd, &PlantProdGrid::plantChosen, this, [this](int id) { run([=, this] { lPlantProdDblClick(id); }); });

  // Labels sit in column 0 and fields span columns 1 to 3, except the postcode and the town, which
  // share row 3. The notes row and the plants grid take the spare height, the grid twice as much.
  auto* grid = new QGridLayout(pProduct);
  grid->addWidget(fieldLabel(QStringLiteral("Nom"), cNom), 0, 0);
  grid->addWidget(cNom, 0, 1, 1, 3);
  grid->addWidget(fieldLabel(QStringLiteral("Adresse"), cAD), 1, 0);
  grid->addWidget(cAD, 1, 1, 1, 3);
  grid->addWidget(cAD2, 2, 1, 1, 3);
  grid->addWidget(cCP, 3, 1);
  grid->addWidget(cVille, 3, 2, 1, 2);
  grid->addWidget(cPays, 4, 1, 1, 3);
  grid->addWidget(fieldLabel(QStringLiteral("Adresse mail"), cmail), 5, 0);
  grid->addWidget(cmail, 5, 1, 1, 3);
  grid->addWidget(fieldLabel(QStringLiteral("Site"), cwww), 6, 0);
  grid->addWidget(cwww, 6, 1, 1, 3);
  grid->addWidget(fieldLabel(QStringLiteral("Observations :"), cObs), 7, 0, Qt::AlignTop);
  grid->addWidget(cObs, 7, 1, 1, 3);
  grid->addWidget(fieldLabel(QStringLiteral("Plantes de cette provenance"), lPlantProd), 8, 0, 1, 4);
  grid->addWidget(lPlantProd, 9, 0, 1, 4);
  cCP->setMaximumWidth(90);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(7, 1);
  grid->setRowStretch(9, 2);
  return pProduct;
}

void TfProduct::onActivate() {
  // creation_ is cleared first, so a plain activation never keeps a leftover creation mode. The
  // first activation opens both queries and lays out the grid's columns; later activations only
  // refresh the sources.
  creation_ = false;
  if (qProduct.isActive()) {
    qProduct.refresh();
  } else {
    qProduct.open();
    qPlantProd.open();
    lPlantProd->setColumns();
  }
  qProductAfterScroll();
}

// With no current source, only Delete is turned off. On a stored source, Save and Cancel go off
// and Delete comes on. During an insert, the buttons are left as they are.
void TfProduct::qProductAfterScroll() {
  if (!hasId(qProduct, "IDProd")) {
    bSup->setEnabled(false);
  } else if (qProduct.state() != DataSetState::Insert) {
    bCancel->setEnabled(false);
    bSave->setEnabled(false);
    bSup->setEnabled(true);
  }
}

void TfProduct::bNewClick() {
  qProduct.insert();
  bNew->setEnabled(false);
}

void TfProduct::bSaveClick() {
  // closeAfterSave_ is set by qProductAfterPost during the post. The window is handed back to the
  // plant sheet only after post has returned and the buttons are reset, and the flag is cleared so
  // this happens once.
  const bool saved = qProduct.post();
  qProductAfterScroll();
  if (saved && closeAfterSave_) {
    closeAfterSave_ = false;
    closeToPlantSheet(context(), this);
  }
}

void TfProduct::qProductBeforePost() {
  focusToolbar();
  const QString www = qProduct.value("www").toString();
  // The field is written only when withoutScheme changes the text, so an address already without a
  // scheme leaves the row as it is.
  if (withoutScheme(www) != www) qProduct.setValue("www", withoutScheme(www));
  refuseEmpty(context(), cNom, QStringLiteral("Nom obligatoire"));
  context().data->SetNull(qProduct);
}

void TfProduct::qProductAfterPost() {
  editEnded();
  if (!creation_) return;
  // The new key goes to the plant sheet through nav; the close itself waits for bSaveClick.
  if (context().nav) context().nav->IdProdNouveau = qProduct.value("idProd").toInt();
  closeAfterSave_ = true;
}

void TfProduct::bCancelClick() {
  focusToolbar();
  qProduct.cancel();
  editEnded();
  qProductAfterScroll();
  // In creation mode, a cancel sets IdProdNouveau to 0, so the plant sheet receives no source, and
  // then goes back to the sheet.
  if (creation_) {
    if (context().nav) context().nav->IdProdNouveau = 0;
    closeToPlantSheet(context(), this);
  }
}

void TfProduct::bSupClick() {
  if (!confirm(*context().services->dialogs,
               QStringLiteral("Cette opération supprimera définitivement ce producteur, confirmez-vous ?")))
    return;
  // The tree is refreshed only when DeleteProduct reports success.
  if (context().data->DeleteProduct(qProduct.value("IDProd").toInt())) qProduct.refresh();
}

void TfProduct::FormClose() { setNavigationEnabled(true); }

void TfProduct::CreerProduct() {
  // onActivate clears creation_, so the flag is set only after activation and after the insert has
  // begun.
  run([this] {
    FormActivate();
    bNewClick();
    creation_ = true;
  });
}

void TfProduct::cmailDblClick() {
  const QString to = cmail->text().trimmed();
  if (to.isEmpty()) return;
  // The address goes to EnvoiMail with an empty subject and body; any non-zero result is reported
  // as a failed send.
  if (EnvoiMail(*context().services->desktop, {{"to", to}, {"subject", ""}, {"body", ""}, {"dialog", "1"}}) != 0)
    errorBox(*context().services->dialogs, QStringLiteral("Erreur lors de l'envoi du mail"));
}

void TfProduct::cwwwDblClick() {
  const QString site = cwww->text().trimmed();
  if (!site.isEmpty()) context().services->desktop->openUrl(QStringLiteral("http://") + site);
}

void TfProduct::lPlantProdDblClick(int idplante) {
  QWidget* sheet = context().shell ? context().shell->openForm(QStringLiteral("fDetailPl")) : nullptr;
  if (!sheet) return;
  // The target plant is set in nav before FormActivate is invoked by name, so the value is in
  // place when the sheet's FormActivate runs.
  if (context().nav) context().nav->IdPlanteCible = idplante;
  QMetaObject::invokeMethod(sheet, "FormActivate");
}

bool TfProduct::eventFilter(QObject* watched, QEvent* e) {
  // Only double clicks on the mail and site fields are acted on; every event, those included,
  // still goes on to RecordEditor's filter.
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (watched == cmail) run([this] { cmailDblClick(); });
    else if (watched == cwww) run([this] { cwwwDblClick(); });
  }
  return RecordEditor::eventFilter(watched, e);
}

}  // namespace vd
