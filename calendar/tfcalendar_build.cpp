// The month calendar's controls: header, month side, day grid and legend.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "pictures.h"
#include "tfcalendar.h"

using namespace vd::calendar;

namespace {

// The text colour goes through the palette's WindowText. The label also carries the "vdKeepColour"
// property, the same marker Calendar1 gets after its palette is changed.
QLabel* colouredLabel(const QString& text, const QColor& colour, bool bold, bool underline, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setProperty("vdKeepColour", true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  l->setPalette(pal);
  QFont f = l->font();
  f.setBold(bold);
  f.setUnderline(underline);
  l->setFont(f);
  return l;
}

}  // namespace

void TfCalendar::buildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(buildHeader());

  // A screen narrower than the month scrolls it rather than pushing the main window wider.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("sbMois");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  content->setObjectName("pMois");
  scroll->setWidget(content);
  // Neither the viewport nor the content paints a background, so the window's own background shows
  // behind the month.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  auto* body = new QHBoxLayout(content);
  body->setContentsMargins(6, 6, 6, 6);
  body->setSpacing(6);
  body->addWidget(buildMonthSide());
  // Adding the grid to body reparents it to content, whatever parent it was created with.
  pAgMois = new DayGrid(this);
  pAgMois->setObjectName("pAgMois");
  pAgMois->setToolTip("Double clic ou [Entrée] pour modifier la journée");
  // The top alignment keeps the grid and the legend at their natural height; the final stretch
  // takes the spare width.
  body->addWidget(pAgMois, 0, Qt::AlignTop);
  body->addWidget(buildLegend(), 0, Qt::AlignTop);
  body->addStretch();
  outer->addWidget(scroll, 1);
}

QWidget* TfCalendar::buildHeader() {
  header_ = new QWidget(this);
  header_->setObjectName("ToolBar1");
  header_->setFixedHeight(40);
  auto* h = new QHBoxLayout(header_);
  h->setContentsMargins(8, 4, 8, 4);
  // bImp is in the header layout on the left; the stretch pushes everything after it to the right.
  bImp = vd::toolButton("bImp", vd::Picture::Print, "Imprimer le calendrier", header_);
  h->addWidget(bImp);
  h->addStretch();
  bexit = vd::toolButton("bexit", vd::Picture::Exit, "Fermer", header_);
  // bexit is created in the header but never added to its layout; resizeEvent places it.
  bexit->setFixedSize(32, 32);
  return header_;
}

QWidget* TfCalendar::buildMonthSide() {
  auto* side = new QWidget(this);
  auto* v = new QVBoxLayout(side);
  v->setContentsMargins(0, 0, 0, 0);

  Calendar1 = new MonthPicker(side);
  Calendar1->setObjectName("Calendar1");
  Calendar1->setLocale(QLocale(QLocale::French, QLocale::France));
  // 260 px matches cMois's fixed width, so the month side keeps one width.
  Calendar1->setFixedSize(260, 190);
  QFont calendarFont = Calendar1->font();
  calendarFont.setPointSize(9);  // the day names fit their columns unabridged
  Calendar1->setFont(calendarFont);
  QPalette days = Calendar1->palette();
  days.setColor(QPalette::Base, calendarBackground());
  // Base and AlternateBase get the same colour, so the day rows are not striped.
  days.setColor(QPalette::AlternateBase, calendarBackground());
  Calendar1->setPalette(days);
  Calendar1->setProperty("vdKeepColour", true);
  v->addWidget(Calendar1);

  v->addSpacing(10);
  auto* lMois = colouredLabel("Evènements du mois", QColor(0x80, 0, 0), true, false, side);
  lMois->setObjectName("lMois");
  v->addWidget(lMois);

  cMois = new EventBox(side);
  cMois->setObjectName("cMois");
  // The scroll bar is always shown, so the text width stays the same as the list grows.
  cMois->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cMois->setToolTip("Double clic ou [Entrée] pour ajouter ou modifier un évènement");
  QPalette pal = cMois->palette();
  pal.setColor(QPalette::Text, monthListColour());
  cMois->setPalette(pal);
  cMois->setFixedWidth(260);
  v->addWidget(cMois, 1);
  return side;
}

QWidget* TfCalendar::buildLegend() {
  auto* legend = new QWidget(this);
  legend->setObjectName("pLegende");
  auto* v = new QVBoxLayout(legend);
  v->setContentsMargins(4, 20, 4, 4);
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  legend->setFixedWidth(140);
  auto section = [&](const QString& heading, bool past) {
    QLabel* title = colouredLabel(heading, text, true, true, legend);
    title->setWordWrap(true);
    v->addWidget(title);
    // Each section lists the kinds in this order, with colour and boldness from eventStyle for
    // past or coming events.
    for (int kind : {KindRepotting, KindHistory, KindTask}) {
      const EventStyle s = eventStyle(kind, past);
      v->addWidget(colouredLabel(kindWord(kind), s.colour, s.bold, false, legend));
    }
  };
  section("Evènements passés", true);
  v->addSpacing(12);
  section("Evènements du jour et à venir", false);
  v->addStretch();
  return legend;
}

// After the window's colouring: the day cells keep their own font and backgrounds, the picked
// day's highlight among them.
void TfCalendar::styleDayGrid() {
  // This runs after styleWindow in the constructor, so the 8-point font is not replaced by the
  // window's styling.
  QFont small = font();
  small.setPointSize(8);
  pAgMois->setFont(small);
}
