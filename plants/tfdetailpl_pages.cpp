// The sheet's tabs: Description, Culture and the place of the history, with their bound fields.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QtMath>

#include "dateedit.h"
#include "fieldlink.h"
#include "handlers.h"
#include "lookupcombo.h"
#include "numberedit.h"
#include "pictures.h"
#include "plantrules.h"
#include "richmemo.h"
#include "plantpages.h"
#include "services.h"
#include "tfdetailpl.h"
#include "windowstyle.h"

using namespace vd;

namespace {

// A frameless scroll area that sizes its content to the area's width. A null content leaves it
// empty, as the Culture tab's box stays until buildPage fills it.
QScrollArea* scrollBox(const QString& name, QWidget* content) {
  auto* sb = new QScrollArea;
  sb->setObjectName(name);
  sb->setWidgetResizable(true);
  sb->setFrameShape(QFrame::NoFrame);
  if (content) sb->setWidget(content);
  return sb;
}

// A field's label; its messages name the field by it.
QLabel* label(const QString& text, QWidget* parent, QWidget* buddy = nullptr) {
  // A null buddy leaves the label without one, as for headings and unit labels.
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

// The decimals go to the edit as given: the sheet uses 0 for counts of degrees and months, and 2
// for the price.
NumberEdit* numberEdit(const QString& name, int decimals, QWidget* parent) {
  auto* e = new NumberEdit(parent);
  e->setObjectName(name);
  e->setDecimals(decimals);
  return e;
}

template <class T>
T* named(T* w, const QString& name) {
  // Returns the same pointer, so a widget can be made, named and placed in one expression. The
  // name is how the sheet finds the widget later, as control<QLineEdit>("cEsp") does.
  w->setObjectName(name);
  return w;
}

QLineEdit* lineEdit(const QString& name, int maxLength, QWidget* parent) {
  auto* e = named(new QLineEdit(parent), name);
  // A length of 0 or less keeps QLineEdit's own limit, as the read-only plant number does.
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

// A list as wide as its minimum contents length and an icon whatever its items, as the policy
// AdjustToMinimumContentsLengthWithIcon makes it; setting that policy also builds the drop-down at
// once, which most lists of a sheet are never asked for.
template <class Combo>
class FixedWidthCombo : public Combo {
 public:
  using Combo::Combo;
  // The hint is cached and worked out again only when it is unset or the editable state differs
  // from when it was cached. The width is minimumContentsLength times the advance of 'X', plus the
  // icon width and 4: with an advance of 7 and a 16-pixel icon, 12 × 7 + 16 + 4 = 104 pixels. The
  // height is the larger of the font height (at least 14) plus 2 and the icon height plus 2.
  QSize sizeHint() const override {
    // cRepos is made editable only after it is built, and the style sizes an editable list
    // differently, so the cache also depends on that flag.
    if (!hint_.isValid() || hintEditable_ != this->isEditable()) {
      const QFontMetrics fm = this->fontMetrics();
      const QSize icon = this->iconSize();
      const QSize text(this->minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
                       std::max(std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2, icon.height() + 2));
      QStyleOptionComboBox opt;
      this->initStyleOption(&opt);
      // The style adds its frame and drop-down arrow around the text area to give the final size.
      hint_ = this->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
      hintEditable_ = this->isEditable();
    }
    return hint_;
  }
  // With the minimum equal to the hint, a layout can neither shrink the list nor widen it to fit
  // its items.
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void changeEvent(QEvent* e) override {
    // Only a change of font or style clears the cache. Adding items does not, so the width never
    // follows the items.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) hint_ = QSize();
    Combo::changeEvent(e);
  }
  // Mutable because the const sizeHint fills the cache.
  mutable QSize hint_;
  mutable bool hintEditable_ = false;
};

template <class Combo = QComboBox>
Combo* combo(const QString& name, QWidget* parent) {
  auto* c = named(new FixedWidthCombo<Combo>(parent), name);
  // Every list of the sheet is sized for twelve characters.
  c->setMinimumContentsLength(12);
  return c;
}

// Lookup lists get the same fixed width as plain lists.
LookupCombo* lookup(const QString& name, QWidget* parent) { return combo<LookupCombo>(name, parent); }

// Shown text paired with the code stored in TYP. cTypeChange treats "B" (Botanique) specially.
const QList<QPair<QString, QVariant>> kTypes{{"Botanique", "B"}, {"Hybride", "H"}, {"Hybride primaire", "P"}};
// Exit causes stored as numbers in raisonsep.
const QList<QPair<QString, QVariant>> kCauses{
    {"Plante perdue", 1}, {"Plante vendue", 2}, {"Plante échangée", 3}, {"Plante donnée", 4}};

// For lists whose stored value is the shown text itself.
QList<QPair<QString, QVariant>> texts(const QStringList& list) {
  QList<QPair<QString, QVariant>> out;
  for (const QString& t : list) out.append({t, t});
  return out;
}

// Puts the fields under `page`, in their order, right after `anchor` in the focus chain: made
// after the window, they would otherwise follow all it holds, and Tab would leave the page for
// another place than the page's own neighbours.
void placeInFocusChain(QWidget* anchor, QWidget* page) {
  // Walks the whole chain once, from the field after the anchor back round to the anchor. It
  // keeps, in chain order, the widgets inside the page that accept Tab focus.
  QList<QWidget*> fields;
  for (QWidget* w = anchor->nextInFocusChain(); w != anchor; w = w->nextInFocusChain())
    if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) fields << w;
  // Each setTabOrder call puts w right after the previous one. With fields a and b, the order
  // becomes anchor, a, b, followed by whatever came after the anchor before.
  for (QWidget* w : fields) {
    QWidget::setTabOrder(anchor, w);
    anchor = w;
  }
}

}  // namespace

// Only the Description page is built here. Culture gets an empty scroll box and History an empty
// panel, and buildPage builds each of them the first time it is shown.
void TfDetailPl::buildPages() {
  PageControl1 = named(new QTabWidget(this), "PageControl1");
  TabDescript = named(new QWidget, "TabDescript");
  TabCult = named(new QWidget, "TabCult");
  TabSoins = named(new QWidget, "TabSoins");
  // Zero margins let the scroll area fill the whole tab.
  auto put = [](QWidget* tab, QScrollArea* sb) {
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sb);
  };
  put(TabDescript, scrollBox("sbDescript", buildDescription()));
  put(TabCult, scrollBox("sbCulture", nullptr));
  pHistorique = named(new QWidget, "pHistorique");
  // The layout starts empty. buildPage reads an empty layout as a history page that is not yet
  // installed.
  new QVBoxLayout(pHistorique);
  put(TabSoins, scrollBox("sbSoins", pHistorique));
  PageControl1->addTab(TabDescript, "Description");
  PageControl1->addTab(TabCult, "Culture");
  PageControl1->addTab(TabSoins, "Historique");
  // A click on a tab is told before its page shows, so that the page takes the window's look as
  // it shows; a page made current otherwise is made as soon as it is, before it is painted.
  connectHandler(PageControl1->tabBar(), &QTabBar::tabBarClicked, this,
                 [this](int index) { buildPage(PageControl1->widget(index)); });
  // This covers pages made current by keyboard or by code. A tab that is already built is skipped
  // by buildPage's checks, so the two signals may both fire safely.
  connectHandler(PageControl1, &QTabWidget::currentChanged, this,
                 [this] { buildPage(PageControl1->currentWidget()); });
}

void TfDetailPl::buildPage(QWidget* page) {
  // GroupBoxRepos stays null until buildCulture creates it, so it marks whether the Culture page
  // has been built.
  if (page == TabCult && !GroupBoxRepos) {
    QWidget* content = buildCulture();
    auto* box = TabCult->findChild<QScrollArea*>("sbCulture");
    box->setWidget(content);
    bindCulture();
    styleWindow(content, *ctx_.settings);
    // Runs after binding and after GroupBoxRepos is set. It therefore reads cRepos showing the
    // row's value, and enables or disables the dormancy group to match.
    cReposChange();
    placeInFocusChain(box, content);
  } else if (page == TabSoins && pHistorique->layout()->count() == 0) {
    vd::installHistoryPage(*this);
    placeInFocusChain(TabSoins->findChild<QScrollArea*>("sbSoins"), pHistorique);
  }
}

// Two columns of label and field: columns 0–1 on the left and 2–3 on the right. Only the field
// columns stretch.
QWidget* TfDetailPl::buildDescription() {
  auto* page = new QWidget;
  auto* g = new QGridLayout(page);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  int row = 0;
  // Adds a label and field on the current row and advances row, which it shares by reference. An
  // extra widget, such as a button, sits beside the field, and the field takes the spare width.
  auto left = [&](const QString& text, QWidget* field, QWidget* extra = nullptr) {
    g->addWidget(label(text, page, field), row, 0);
    if (extra) {
      auto* h = new QHBoxLayout;
      h->addWidget(field, 1);
      h->addWidget(extra);
      g->addLayout(h, row, 1);
    } else {
      g->addWidget(field, row, 1);
    }
    ++row;
  };
  left("Type", combo("cType", page));
  left("Famille", lookup("cFamille", page));
  left("Genre", lookup("cGenre", page));
  left("Sous-genre", lookup("cSGenre", page));
  left("Espèce", lineEdit("cEsp", 80, page));
  left("Variété", lineEdit("cVar", 80, page));
  auto* numPl = lineEdit("cNumPl", 0, page);
  numPl->setReadOnly(true);
  // The plant number is display-only, so Tab skips it.
  numPl->setFocusPolicy(Qt::NoFocus);
  numPl->setMaximumWidth(60);
  left("Plante n°", numPl);
  left("Parents", lineEdit("cParents", 80, page));
  left("Date d'acquisition", named(new DateEdit(page), "cDacq"));
  auto* bProductNew = named(new QToolButton(page), "bProductNew");
  bProductNew->setIcon(icon(Picture::New));
  bProductNew->setToolTip("Nouvelle provenance");
  connectHandler(bProductNew, &QToolButton::clicked, this, &TfDetailPl::bProductNewClick);
  left("Provenance", lookup("cIdProd", page), bProductNew);
  // Kept so the rows spanning the full width start below the longer column, since the right column
  // starts again at row 0.
  const int leftRows = row;

  row = 0;
  // Like left, but a field may span several rows; Habitat takes two.
  auto right = [&](const QString& text, QWidget* field, QWidget* extra = nullptr, int span = 1) {
    g->addWidget(label(text, page, field), row, 2);
    if (extra) {
      auto* h = new QHBoxLayout;
      h->addWidget(field, 1);
      h->addWidget(extra);
      g->addLayout(h, row, 3, span, 1);
    } else {
      g->addWidget(field, row, 3, span, 1);
    }
    row += span;
  };
  auto* habit = named(new QPlainTextEdit(page), "cHabit");
  habit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  habit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Capped so the two-row Habitat memo stays small beside its column.
  habit->setMaximumHeight(70);
  // A form's memo: Tab goes to the next field, as in every other field.
  habit->setTabChangesFocus(true);
  right("Habitat", habit, nullptr, 2);
  auto sizeEdit = [&](const QString& name) {
    auto* e = lineEdit(name, 15, page);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  // Each size is followed by its unit list.
  right("Taille : plante", sizeEdit("cTplante"), combo("wwDBComboBox2", page));
  right("fleur", sizeEdit("cTFleur"), combo("wwDBComboBox1", page));
  right("Parfumée", combo("cParf", page));
  right("Ep. floraison", combo("cEpFlor", page));
  right("Prix d'achat", numberEdit("cPrix", 2, page), named(new QLabel(page), "lDevise"));
  right("Emplacement", lookup("cEmpl", page));
  // The left column fills 10 rows and the right 8 (Habitat counts as 2), so Observations starts at
  // row max(8, 10) = 10.
  row = std::max(row, leftRows);

  g->addWidget(label("Observations :", page), row++, 0, 1, 4);
  auto* obs = named(new RichMemo(page), "cObsPl");
  obs->setDialogs(ctx_.services->dialogs);
  obs->setTabChangesFocus(true);
  obs->setMinimumHeight(110);
  g->addWidget(obs, row++, 0, 1, 4);

  // Synonyms and pictures share one row, half the width each.
  pSynonymes = named(new QWidget(page), "pSynonymes");
  new QVBoxLayout(pSynonymes);
  pImages = named(new QWidget(page), "pcImage");
  new QVBoxLayout(pImages);
  g->addWidget(pSynonymes, row, 0, 1, 2);
  g->addWidget(pImages, row++, 2, 1, 2);
  g->addWidget(buildCollectionStatus(), row++, 0, 1, 4);
  // The spare height goes below the last row, keeping the fields packed at the top.
  g->setRowStretch(row, 1);
  return page;
}

// The collection status fields sit in one framed line, and the observations field takes the spare
// width.
QWidget* TfDetailPl::buildCollectionStatus() {
  auto* pStk = named(new QFrame, "pStk");
  pStk->setFrameShape(QFrame::StyledPanel);
  auto* h = new QHBoxLayout(pStk);
  h->addWidget(named(new QCheckBox("Plante de ma collection", pStk), "cStk"));
  h->addWidget(label("Sortie", pStk));
  h->addWidget(named(new DateEdit(pStk), "cDatSep"));
  h->addWidget(label("Cause", pStk));
  h->addWidget(combo("cRaisonsep", pStk));
  h->addWidget(label("Prix vente", pStk));
  auto* prixsep = lineEdit("cPrixsep", 20, pStk);
  prixsep->setMaximumWidth(80);
  h->addWidget(prixsep);
  h->addWidget(named(new QLabel(pStk), "lDevisesep"));
  h->addWidget(label("Observations", pStk));
  h->addWidget(lineEdit("cCauseSep", 40, pStk), 1);
  return pStk;
}

// The dormancy list sits at the top, then one group box for dormancy and one for activity. Each
// box holds a list per row, named by stem plus suffix (cTempR, cTempA…), matching the pairs
// bindCulture binds.
QWidget* TfDetailPl::buildCulture() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(label("Repos", page));
  top->addWidget(combo("cRepos", page));
  top->addStretch();
  v->addLayout(top);
  auto* boxes = new QHBoxLayout;
  GroupBoxRepos = named(new QGroupBox("Repos", page), "GroupBoxRepos");
  GroupBoxRepos->setToolTip("Culture en période de repos");
  auto* activ = named(new QGroupBox("Activité", page), "GroupBoxActiv");
  activ->setToolTip("Culture en période d'activité");
  const QStringList rows{"Température", "Luminosité", "Aération", "Hygrométrie", "Arrosage", "Engrais"};
  const QStringList stems{"cTemp", "cLum", "cAeration", "cHygro", "cArros", "cEng"};
  // The box was assigned to GroupBoxRepos just above, so the flag is already set when bindCulture
  // and cReposChange run.
  for (auto [box, suffix] : {std::pair{GroupBoxRepos, QString("R")}, std::pair{activ, QString("A")}}) {
    auto* g = new QGridLayout(box);
    for (int i = 0; i < rows.size(); ++i) {
      g->addWidget(label(rows[i], box), i, 0);
      g->addWidget(lookup(stems[i] + suffix, box), i, 1);
    }
    g->setColumnStretch(1, 1);
    boxes->addWidget(box);
  }
  v->addLayout(boxes);
  auto* more = new QGridLayout;
  auto* tmin = numberEdit("cTempmini", 0, page);
  // Three characters allow a value such as -10.
  tmin->setMaxLength(3);
  tmin->setMaximumWidth(40);
  more->addWidget(label("Température minimum", page, tmin), 0, 0);
  auto* hmin = new QHBoxLayout;
  hmin->addWidget(tmin);
  hmin->addWidget(label("°", page));
  hmin->addStretch();
  more->addLayout(hmin, 0, 1);
  more->addWidget(label("Support", page), 1, 0);
  more->addWidget(lookup("cSupportR", page), 1, 1);
  auto* inter = numberEdit("cIntRempot", 0, page);
  // Two digits allow up to 99 months.
  inter->setMaxLength(2);
  inter->setToolTip("Nombre de mois entre deux rempotages");
  inter->setMaximumWidth(40);
  more->addWidget(label("Interval rempotage", page, inter), 2, 0);
  auto* hint = new QHBoxLayout;
  hint->addWidget(inter);
  hint->addWidget(label("mois", page));
  hint->addStretch();
  more->addLayout(hint, 2, 1);
  more->setColumnStretch(1, 1);
  v->addLayout(more);
  v->addWidget(label("Observations :", page));
  auto* obs = named(new RichMemo(page), "cObsCult");
  obs->setDialogs(ctx_.services->dialogs);
  obs->setTabChangesFocus(true);
  obs->setMinimumHeight(140);
  v->addWidget(obs, 1);
  return page;
}

// Every binding is to the plant row. An edit goes to afterFieldWrite, which picks the rule to run
// by the control's name.
FieldLink* TfDetailPl::bindControl(QWidget* control, const QString& field) {
  FieldLink* link = bindField(control, &q_->qPlante, field);
  connectHandler(link, &FieldLink::edited, this, [this, control] { afterFieldWrite(control); });
  return link;
}

// Clears the list first so that binding again does not double its items. Each item's value, not
// its text, is what gets stored.
void TfDetailPl::bindChoice(const QString& name, const QString& field, const QList<QPair<QString, QVariant>>& items,
                            bool clearable) {
  auto* c = control<QComboBox>(name);
  c->clear();
  for (const auto& [text, value] : items) c->addItem(text, value);
  bindControl(c, field)->setClearable(clearable);
}

// The row field stores the list's key field, and the list shows the display field of the matching
// record.
void TfDetailPl::bindLookup(const QString& name, const QString& field, DataSet& list, const QString& display,
                            const QString& key, bool clearable) {
  auto* c = control<LookupCombo>(name);
  c->setLookup(&list, key, display);
  bindControl(c, field)->setClearable(clearable);
}

void TfDetailPl::bindRecord() {
  auto edit = [this](const QString& name, const QString& field) { bindControl(w(name), field); };
  bindChoice("cType", "TYP", kTypes, false);
  bindLookup("cFamille", "idfamille", q_->qFamille, "lib_fam", "idfamille", false);
  bindLookup("cGenre", "idgenre", q_->qGenre, "lib_genr", "idgenre", false);
  bindLookup("cSGenre", "idsgenre", q_->qSGenre, "lib_sg", "idsgenre", false);
  // Family, genus and subgenus are shown but cannot be edited on this sheet.
  for (const char* name : {"cFamille", "cGenre", "cSGenre"}) w(name)->setEnabled(false);
  edit("cEsp", "ESP");
  edit("cVar", "VAR");
  edit("cNumPl", "numpl");
  edit("cParents", "parents");
  edit("cDacq", "DACQ");
  bindLookup("cIdProd", "IDPROD", q_->qProduct, "NOM", "idprod", true);
  edit("cHabit", "HABIT");
  edit("cTplante", "TPLANTE");
  bindChoice("wwDBComboBox2", "unit_plante", texts({"cm", "mm"}), false);
  edit("cTFleur", "TFLEUR");
  bindChoice("wwDBComboBox1", "unit_fleur", texts({"cm", "mm"}), false);
  bindChoice("cParf", "PARF", texts({"Oui", "Non", "La nuit", "Le jour"}), true);
  bindChoice("cEpFlor", "EPFLOR",
             texts({"Printemps", "Eté", "Automne", "Hiver", "Printemps/Eté", "Eté/Automne", "Automne/hiver",
                    "Hiver/Printemps", "Variable", "Toute l'année"}),
             false);
  edit("cPrix", "prix");
  edit("cObsPl", "obspl");
  edit("cStk", "STK");
  edit("cDatSep", "DATSEP");
  bindChoice("cRaisonsep", "raisonsep", kCauses, true);
  edit("cPrixsep", "prixsep");
  edit("cCauseSep", "CAUSESEP");
  bindLookup("cEmpl", "empl", q_->qLibCult, "LIBCULT", "IDLIBCULT", true);
}

// Runs once, when the Culture page is built. cRepos is editable with suggestions, so any text can
// be typed, and every change of text runs cReposChange.
void TfDetailPl::bindCulture() {
  auto* repos = control<QComboBox>("cRepos");
  repos->setEditable(true);
  repos->addItems({"Non", "Automne", "Hiver", "Printemps", "Eté", "Après la floraison"});
  bindControl(repos, "REPOS");
  connectHandler(repos, &QComboBox::currentTextChanged, this, &TfDetailPl::cReposChange);
  const QList<std::pair<const char*, const char*>> culture{
      {"cTempR", "TEMPR"}, {"cTempA", "TEMPA"}, {"cLumR", "LUMR"},     {"cLumA", "LUMA"},
      {"cAerationR", "AIRR"}, {"cAerationA", "AIRA"}, {"cHygroR", "HYGROR"}, {"cHygroA", "HYGROA"},
      {"cArrosR", "ARROSR"}, {"cArrosA", "ARROSA"}, {"cEngR", "ENGR"},   {"cEngA", "ENGA"},
      {"cSupportR", "SUPPORT"}};
  // All thirteen culture lists share qLibCult. Which category they show depends on the filter that
  // libCultEnter sets when a list is entered.
  for (const auto& [name, field] : culture) bindLookup(name, field, q_->qLibCult, "LIBCULT", "IDLIBCULT", true);
  bindControl(w("cTempmini"), "temp_mini");
  bindControl(w("cIntRempot"), "INTREMPOT");
  bindControl(w("cObsCult"), "OBSCULT");
}
