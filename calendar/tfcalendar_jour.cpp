// The event editor's controls, its grid and the fields that follow the current row.
#include "tfcalendar_jour.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "calendarrules.h"
#include "datagrid.h"
#include "dateedit.h"
#include "fieldlink.h"
#include "handlers.h"
#include "pictures.h"
#include "query.h"
#include "rtf.h"
#include "shell.h"
#include "tdata.h"
#include "windowstyle.h"

namespace {

// The grid shows the title and the observations of each event; cancelled events in red.
class EventRows : public QSortFilterProxyModel {
 public:
  // The proxy keeps the DataSet itself so it can read raw row values by source row, including
  // columns it hides.
  EventRows(vd::DataSet* events, QObject* parent) : QSortFilterProxyModel(parent), events_(events) {
    setSourceModel(events);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Proxy columns differ from source columns once the filter drops some, so every lookup uses
    // the source index.
    const QModelIndex source = mapToSource(index);
    if (role == Qt::ForegroundRole) {
      // Annul is looked up by name on each call; when the column is absent the row counts as not
      // cancelled.
      const int annul = events_->fieldIndex("Annul");
      const bool cancelled = annul >= 0 && events_->rowValue(source.row(), annul).toBool();
      return cancelled ? vd::calendar::cancelledRowColour() : QApplication::palette().color(QPalette::Text);
    }
    if (role == Qt::DisplayRole && fieldName(source.column()) == "obs")
      return vd::rtfToPlainText(events_->rowValue(source.row(), source.column()).toString()).section('\n', 0, 0);
    return QSortFilterProxyModel::data(index, role);
  }

 protected:
  bool filterAcceptsColumn(int column, const QModelIndex&) const override {
    const QString name = fieldName(column);
    // Only titre and obs pass, in source order, so proxy column 0 is the title and 1 the
    // observations; setGridColumns relies on this.
    return name == "titre" || name == "obs";
  }

 private:
  QString fieldName(int column) const {
    // An out-of-range column gives an empty name and is filtered out; lower-casing makes the match
    // ignore the field name's case.
    return column >= 0 && column < events_->fieldCount() ? events_->column(column).name.toLower() : QString();
  }
  vd::DataSet* events_;
};

}  // namespace

TfCalendar_jour::TfCalendar_jour(vd::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("fCalendar_jour");
  setWindowTitle("Détail d'une journée");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The query exists before buildLayout because the grid and EventRows are built on it.
  qCalendrier = new vd::Query(ctx_.data->connection(), this);
  qCalendrier->setObjectName("qCalendrier");
  qCalendrier->setDisplayLabel("titre", "Titre");
  qCalendrier->setDisplayLabel("obs", "Observations");
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  // Labels are measured after styleWindow, once their font is final.
  alignDate();
  bindFields();

  qCalendrier->afterScroll = [this](vd::DataSet&) { qCalendrierAfterScroll(); };
  qCalendrier->afterEdit = [this](vd::DataSet&) { qCalendrierAfterEdit(); };
  // A new row puts the toolbar in the same editing state as an edit of an existing row.
  qCalendrier->beforeInsert = [this](vd::DataSet&) { qCalendrierAfterEdit(); };
  qCalendrier->beforePost = [this](vd::DataSet& q) { qCalendrierBeforePost(q); };
  qCalendrier->afterPost = [this](vd::DataSet&) { qCalendrierAfterPost(); };

  // Starting state: only bNew is active until a row is edited or the row rule enables more.
  changed_ = false;
  bNew->setEnabled(true);
  for (QToolButton* b : {bCancel, bSave, bSup}) b->setEnabled(false);
  // Applies the row rule to the still-empty query so the panel starts in a consistent state.
  qCalendrierAfterScroll();

  // Key preview: the dialog's keys work whichever control has the focus.
  installEventFilter(this);
  // Only children that exist now get the filter; the layout is already built, so all controls do.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TfCalendar_jour::~TfCalendar_jour() = default;

void TfCalendar_jour::buildLayout() {
  auto* v = new QVBoxLayout(this);
  v->addWidget(buildToolbar());
  lResult = new vd::DataGrid(qCalendrier, this);
  lResult->setObjectName("lResult");
  auto* rows = new EventRows(qCalendrier, lResult);
  lResult->setRowModel(rows);
  // Widths are applied again on each model reset, as a reset can drop the ones set earlier.
  vd::connectHandler(rows, &QAbstractItemModel::modelReset, this, &TfCalendar_jour::setGridColumns);
  lResult->setMinimumHeight(160);
  v->addWidget(lResult, 1);
  v->addWidget(buildRecordPanel());
  setGridColumns();
  // The selected row's text is white over the highlight; cancelled rows are red otherwise.
  QPalette pal = lResult->palette();
  // Highlighted text is forced white so a selected row reads the same whether it is cancelled or
  // not.
  pal.setColor(QPalette::HighlightedText, Qt::white);
  lResult->setPalette(pal);
}

QWidget* TfCalendar_jour::buildToolbar() {
  auto* bar = new QWidget(this);
  bar->setObjectName("ToolBar1");
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  bNew = vd::toolButton("bNew", vd::Picture::New, "Nouvel évènement", bar);
  bCancel = vd::toolButton("bCancel", vd::Picture::Cancel, "Annuler les modifications", bar);
  bSave = vd::toolButton("bSave", vd::Picture::Save, "Enregistrer les modifications", bar);
  bSup = vd::toolButton("bSup", vd::Picture::Delete, "Suprimer cet évènement", bar);
  for (QToolButton* b : {bNew, bCancel, bSave, bSup}) h->addWidget(b);
  h->addStretch();
  vd::connectHandler(bNew, &QToolButton::clicked, this, &TfCalendar_jour::bNewClick);
  vd::connectHandler(bCancel, &QToolButton::clicked, this, &TfCalendar_jour::bCancelClick);
  vd::connectHandler(bSave, &QToolButton::clicked, this, &TfCalendar_jour::bSaveClick);
  vd::connectHandler(bSup, &QToolButton::clicked, this, &TfCalendar_jour::bSupClick);
  return bar;
}

QWidget* TfCalendar_jour::buildRecordPanel() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* g = new QGridLayout(Panel2);
  g->setContentsMargins(0, 4, 0, 0);

  pDate = new QWidget(Panel2);
  pDate->setObjectName("pDate");
  auto* hd = new QHBoxLayout(pDate);
  hd->setContentsMargins(0, 0, 0, 0);
  auto* lDate = new QLabel("Date", pDate);
  hd->addWidget(lDate);
  cDat = new vd::DateEdit(pDate);
  cDat->setObjectName("cDat");
  cDat->setToolTip("Date de l'évènement");
  hd->addWidget(cDat);
  hd->addStretch();
  g->addWidget(pDate, 0, 0, 1, 2);

  g->addWidget(new QLabel("Titre", Panel2), 1, 0);
  cTitre = new QLineEdit(Panel2);
  cTitre->setObjectName("cTitre");
  cTitre->setMaxLength(30);
  cTitre->setToolTip("Titre de l'évènement");
  g->addWidget(cTitre, 1, 1);

  auto* lObs = new QLabel("Observations :", Panel2);
  g->addWidget(lObs, 2, 0, Qt::AlignTop);
  cObs = new QPlainTextEdit(Panel2);
  cObs->setObjectName("cObs");
  cObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cObs->setFixedHeight(90);
  g->addWidget(cObs, 2, 1);
  lDate->setObjectName("lDate");
  lObs->setObjectName("lObs");
  return Panel2;
}

// The date lines up with the fields below it, once the labels have their final font.
void TfCalendar_jour::alignDate() {
  auto* lDate = findChild<QLabel*>("lDate");
  auto* lObs = findChild<QLabel*>("lObs");
  const int spacing = static_cast<QGridLayout*>(Panel2->layout())->horizontalSpacing();
  // The label is widened so cDat starts where column 1 starts: lObs 90 px, grid spacing 6, row
  // spacing 6 gives 90 + 6 - 6 = 90 px.
  lDate->setFixedWidth(lObs->sizeHint().width() + spacing - pDate->layout()->spacing());
}

void TfCalendar_jour::setGridColumns() {
  // Widths are in average characters: 30 matches the title's 30-character limit, 85 for
  // observations, and the minimum adds 30 px to their sum.
  const int charWidth = lResult->fontMetrics().averageCharWidth();
  lResult->setColumnWidth(0, 30 * charWidth);
  lResult->setColumnWidth(1, 85 * charWidth);
  lResult->setMinimumWidth(115 * charWidth + 30);
}

void TfCalendar_jour::bindFields() {
  vd::bindField(cDat, qCalendrier, "dat");
  vd::bindField(cTitre, qCalendrier, "titre");
  // Observations are kept as typed; older rows may hold rich text, shown as its plain text.
  vd::bindField(cObs, qCalendrier, "obs")->setDisplay([](const QVariant& v) { return vd::rtfToPlainText(v.toString()); });
}
