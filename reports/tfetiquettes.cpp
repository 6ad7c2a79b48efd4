/*
 * A label-printing dialog: choose a sheet format (standard or custom), the first free position,
 * copies per plant and what each label shows, for the plants given through SetPlants. The format
 * combo drives the size boxes, which show a standard stock read-only and are editable only for the
 * custom choice. The custom sizes are kept in custom_ while another format is shown. Settings are
 * read at construction and written on OK. OK checks the options and the plant list, closes the
 * dialog, then previews the label report.
 */
#include "tfetiquettes.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogbuttons.h"
#include "handlers.h"
#include "inifile.h"
#include "reportpreview.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

using namespace vd::labels;

namespace {

const char* const kSection = "Etiquettes";

QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double max) {
  auto* b = new QDoubleSpinBox(parent);
  b->setObjectName(name);
  b->setDecimals(2);
  b->setRange(0, max);
  b->setSingleStep(0.5);
  b->setSuffix(" mm");
  return b;
}

QSpinBox* countBox(QWidget* parent, const char* name, int min, int max) {
  auto* b = new QSpinBox(parent);
  b->setObjectName(name);
  b->setRange(min, max);
  return b;
}

// The custom item is appended after the standard stocks, so with n standard stocks, index n means
// custom.
bool customChosen(const QComboBox* c) { return c->currentIndex() >= int(standardStocks().size()); }

}  // namespace

TfEtiquettes::TfEtiquettes(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fEtiquettes");
  setWindowTitle("Étiquettes");
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  // readSettings runs before any handler is connected and only sets the combo index. The explicit
  // cFormatChange call at the end of the constructor is what fills the size boxes.
  readSettings();
  vd::connectHandler(cFormat, &QComboBox::currentIndexChanged, this, &TfEtiquettes::cFormatChange);
  for (QSpinBox* b : {cColonnes, cLignes})
    vd::connectHandler(b, &QSpinBox::valueChanged, this, [this] { cPremiere->setMaximum(options().stock.perPage()); });
  vd::connectHandler(bOk, &QPushButton::clicked, this, &TfEtiquettes::bOkClick);
  vd::connectHandler(bAnnul, &QPushButton::clicked, this, &TfEtiquettes::bAnnulClick);
  cFormatChange();
}

void TfEtiquettes::buildLayout() {
  auto* v = new QVBoxLayout(this);
  v->addWidget(buildStock());
  auto* f = new QFormLayout;
  // The maximum of 24 is only a start; cFormatChange resets it from the chosen stock.
  cPremiere = countBox(this, "cPremiere", 1, 24);
  cPremiere->setToolTip("Sur une planche déjà entamée, la première étiquette encore libre (de gauche à droite, puis "
                        "de haut en bas)");
  cNombre = countBox(this, "cNombre", 1, 99);
  f->addRow("Première position libre", cPremiere);
  f->addRow("Étiquettes par plante", cNombre);
  v->addLayout(f);
  v->addWidget(buildContent());
  lPlantes = new QLabel(this);
  lPlantes->setObjectName("lPlantes");
  v->addWidget(lPlantes);
  vd::report::addOkCancel(v, this, bOk, bAnnul);
  bOk->setToolTip("Aperçu avant impression / Imprimer");
}

QWidget* TfEtiquettes::buildStock() {
  auto* g = new QGroupBox("Planche d'étiquettes", this);
  auto* f = new QFormLayout(g);
  cFormat = new QComboBox(g);
  cFormat->setObjectName("cFormat");
  for (const Stock& s : standardStocks()) cFormat->addItem(s.name);
  cFormat->addItem(defaultCustomStock().name);
  f->addRow("Format", cFormat);
  cColonnes = countBox(g, "cColonnes", 1, 20);
  cLignes = countBox(g, "cLignes", 1, 40);
  cLargeur = mmBox(g, "cLargeur", 210);
  cHauteur = mmBox(g, "cHauteur", 297);
  cMargeG = mmBox(g, "cMargeG", 210);
  cMargeH = mmBox(g, "cMargeH", 297);
  cEcartH = mmBox(g, "cEcartH", 210);
  cEcartV = mmBox(g, "cEcartV", 297);
  f->addRow("Colonnes", cColonnes);
  f->addRow("Lignes", cLignes);
  f->addRow("Largeur d'une étiquette", cLargeur);
  f->addRow("Hauteur d'une étiquette", cHauteur);
  f->addRow("Marge de gauche", cMargeG);
  f->addRow("Marge du haut", cMargeH);
  f->addRow("Écart entre colonnes", cEcartH);
  f->addRow("Écart entre lignes", cEcartV);
  return g;
}

QWidget* TfEtiquettes::buildContent() {
  auto* g = new QGroupBox("Sur chaque étiquette", this);
  auto* v = new QVBoxLayout(g);
  auto check = [&](const char* name, const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, g);
    c->setObjectName(name);
    c->setChecked(on);
    v->addWidget(c);
    return c;
  };
  const Content c;
  cNom = check("cNom", "Genre, espèce et variété", c.name);
  cFamille = check("cFamille", "Famille", c.family);
  cNumpl = check("cNumpl", "N° d'exemplaire", c.number);
  cDacq = check("cDacq", "Date d'acquisition", c.date);
  cProv = check("cProv", "Provenance", c.source);
  cQR = check("cQR", "Code QR (n° de fiche et nom, lu par un scanner ou un téléphone)", c.qr);
  cContour = check("cContour", "Contour, pour découper les étiquettes dans du papier ordinaire", c.outline);
  return g;
}

void TfEtiquettes::showStock(const Stock& s) {
  cColonnes->setValue(s.columns);
  cLignes->setValue(s.rows);
  cLargeur->setValue(s.width);
  cHauteur->setValue(s.height);
  cMargeG->setValue(s.left);
  cMargeH->setValue(s.top);
  cEcartH->setValue(s.hgap);
  cEcartV->setValue(s.vgap);
}

Stock TfEtiquettes::customStock() const {
  Stock s = defaultCustomStock();
  s.columns = cColonnes->value();
  s.rows = cLignes->value();
  s.width = cLargeur->value();
  s.height = cHauteur->value();
  s.left = cMargeG->value();
  s.top = cMargeH->value();
  s.hgap = cEcartH->value();
  s.vgap = cEcartV->value();
  return s;
}

void TfEtiquettes::cFormatChange() {
  const bool custom = customChosen(cFormat);
  // The custom size stays as the user left it while a standard stock is shown.
  if (showingCustom_ && !custom) custom_ = customStock();
  showingCustom_ = custom;
  showStock(custom ? custom_ : standardStocks().value(cFormat->currentIndex()));
  for (QWidget* w : QList<QWidget*>{cColonnes, cLignes, cLargeur, cHauteur, cMargeG, cMargeH, cEcartH, cEcartV})
    w->setEnabled(custom);
  // The first-position cap follows whichever stock is now shown.
  cPremiere->setMaximum(options().stock.perPage());
}

Options TfEtiquettes::options() const {
  Options o;
  o.stock = customChosen(cFormat) ? customStock() : standardStocks().value(cFormat->currentIndex());
  o.first = cPremiere->value();
  o.copies = cNombre->value();
  o.content = {cNom->isChecked(),  cFamille->isChecked(), cNumpl->isChecked(), cDacq->isChecked(),
               cProv->isChecked(), cQR->isChecked(),      cContour->isChecked()};
  return o;
}

void TfEtiquettes::readSettings() {
  const vd::IniFile ini(ctx_.settings->settingsFilePath());
  const Stock d = defaultCustomStock();
  // A missing or unparsable value falls back to the custom stock's default.
  auto mm = [&](const char* key, double def) {
    bool ok = false;
    const double v = ini.read(kSection, key).toDouble(&ok);
    return ok ? v : def;
  };
  Stock s = d;
  s.columns = int(ini.readInt(kSection, "colonnes", d.columns));
  s.rows = int(ini.readInt(kSection, "lignes", d.rows));
  s.width = mm("largeur", d.width);
  s.height = mm("hauteur", d.height);
  s.left = mm("gauche", d.left);
  s.top = mm("haut", d.top);
  s.hgap = mm("ecart_col", d.hgap);
  s.vgap = mm("ecart_lig", d.vgap);
  custom_ = s;
  // The signal blocker keeps the index change from emitting. The clamp keeps a stored index inside
  // the list; for example, 7 with four items becomes 3.
  QSignalBlocker block(cFormat);
  cFormat->setCurrentIndex(std::clamp(int(ini.readInt(kSection, "format", 0)), 0, cFormat->count() - 1));
}

void TfEtiquettes::writeSettings() const {
  const vd::IniFile ini(ctx_.settings->settingsFilePath());
  ini.write(kSection, "format", QString::number(cFormat->currentIndex()));
  // Only the format index is written for a standard stock, so custom sizes saved earlier stay in
  // the file.
  if (!customChosen(cFormat)) return;
  const Stock s = customStock();
  const std::pair<const char*, double> values[] = {{"colonnes", double(s.columns)}, {"lignes", double(s.rows)},
                                                   {"largeur", s.width},    {"hauteur", s.height},
                                                   {"gauche", s.left},      {"haut", s.top},
                                                   {"ecart_col", s.hgap},   {"ecart_lig", s.vgap}};
  // Each value is written with up to six significant digits, so a width such as 63.5 is stored as
  // "63.5".
  for (const auto& [key, value] : values) ini.write(kSection, key, QString::number(value, 'g', 6));
}

void TfEtiquettes::SetPlants(const QList<int>& ids) {
  plants_ = readPlants(ctx_.data->connection(), ids);
  const int n = int(plants_.size());
  // One plant reads "1 plante"; any other count, including 0, reads "n plantes".
  lPlantes->setText(n == 1 ? QStringLiteral("1 plante") : QString::number(n) + " plantes");
}

void TfEtiquettes::Execute() { ctx_.services->dialogs->execDialog(this); }

void TfEtiquettes::bOkClick() {
  const Options o = options();
  // On a problem the dialog stays open so the user can correct the values.
  if (const QString problem = optionsProblem(o); !problem.isEmpty()) {
    vd::errorBox(*ctx_.services->dialogs, problem);
    return;
  }
  if (plants_.isEmpty()) {
    vd::infoBox(*ctx_.services->dialogs, "Aucune plante choisie : aucune étiquette à imprimer.");
    return;
  }
  // Settings are saved only once both checks pass. The dialog is accepted before the report is
  // built, and the preview is parented to the dialog's own parent.
  writeSettings();
  accept();
  const vd::report::Document doc = labelReport(plants_, o).run();
  vd::report::PreviewAllowPrint = true;
  vd::report::Preview(doc, *ctx_.services, parentWidget());
}

void TfEtiquettes::bAnnulClick() { reject(); }
