/*
 * A line edit for dd/MM/yyyy dates that keeps the date in value_ alongside its text. A validator
 * limits typing to digits and slashes, keyPressEvent adds the slashes after day and month, typed()
 * reads a complete date at once and acceptEntry reads whatever stands when the entry is accepted.
 * setValue loads a row value without overwriting what the user is typing, and a calendar popup
 * opened by the trailing action, Alt+Down or F4 sets the date through picked(). valueEdited is
 * emitted only for changes made by the user.
 */
#include "dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "handlers.h"

namespace vd {

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

// What may stand in the field while a date is typed.
const QRegularExpression kTyping(QStringLiteral(R"(\d{0,8}|\d{1,2}/\d{0,2}(/\d{0,4})?)"));
// Day and month of one or two digits, then a four- or two-digit year: "1/2/24" reads as 1 February
// 2024.
const QRegularExpression kSlashed(QRegularExpression::anchoredPattern(QStringLiteral(R"((\d{1,2})/(\d{1,2})/(\d{4}|\d{2}))")));
// Without slashes, day and month need two digits each: "010299" reads as 1 February 1999.
const QRegularExpression kDigits(QRegularExpression::anchoredPattern(QStringLiteral(R"((\d{2})(\d{2})(\d{4}|\d{2}))")));
// A date typed in full, read as soon as it is complete.
const QRegularExpression kComplete(QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{1,2}/\d{1,2}/\d{4}|\d{8})")));

QIcon calendarIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(190, 40, 40));
  for (int y = 8; y <= 12; y += 3)
    for (int x = 3; x <= 11; x += 3) p.fillRect(x, y, 2, 2, QColor(70, 70, 70));
  return QIcon(pm);
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : CheckedEdit(parent) {
  setValidator(new QRegularExpressionValidator(kTyping, this));
  setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
  auto* open = addAction(calendarIcon(), QLineEdit::TrailingPosition);
  open->setObjectName(QStringLiteral("openCalendar"));
  open->setToolTip(QStringLiteral("Calendrier"));
  connectHandler(open, &QAction::triggered, this, &DateEdit::showCalendar);
  connectHandler(this, &QLineEdit::textEdited, this, &DateEdit::typed);
}

// A day or month out of range, as in 31/02/2024, gives an invalid QDate, so such text reads as no
// date.
QDate DateEdit::readDate(const QString& text) {
  const QString t = text.trimmed();
  QRegularExpressionMatch m = kSlashed.match(t);
  if (!m.hasMatch()) m = kDigits.match(t);
  if (!m.hasMatch()) return {};
  int year = m.captured(3).toInt();
  // Two-digit years: 00-49 in this century, 50-99 in the last one.
  if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
  return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

// An empty field is a valid value: it clears the date.
bool DateEdit::readsAsValue() const { return text().trimmed().isEmpty() || readDate(text()).isValid(); }

QString DateEdit::refusalMessage(const QString& label) const {
  return QStringLiteral("La date « %1 » saisie dans « %2 » n'existe pas ou n'est pas au format jj/mm/aaaa.")
      .arg(text().trimmed(), label);
}

void DateEdit::acceptEntry() { setDateValue(readDate(text()), true); }

// Accepts a QDate, a QDateTime, or any value whose first ten characters form an ISO date; anything
// else reads as empty.
void DateEdit::setValue(const QVariant& v) {
  QDate d;
  if (v.typeId() == QMetaType::QDate) d = v.toDate();
  else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
  else if (!v.isNull()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
  // The database's zero date and dates before the calendar reform read as empty.
  if (d.isValid() && d.year() < 1753) d = QDate();
  // While the user types "1/2/24" the row holds that date: the field keeps what was typed.
  if (hasFocus() && d.isValid() && readDate(text()) == d) {
    value_ = d;
    return;
  }
  setDateValue(d, false);
}

// The text is replaced only when it differs from the date's own format, and valueEdited fires only
// for a user change of value.
void DateEdit::setDateValue(const QDate& d, bool byUser) {
  const bool changed = d != value_;
  value_ = d;
  const QString shown = d.isValid() ? d.toString(kFormat) : QString();
  if (text() != shown) setText(shown);
  if (byUser && changed) emit valueEdited();
}

void DateEdit::typed(const QString& t) {
  // A complete date is read at once, so that the row holds it even before the field is left.
  if (t.isEmpty()) {
    // Clearing the field clears the date at once; a partial date leaves value_ as it was.
    if (value_.isValid()) {
      value_ = QDate();
      emit valueEdited();
    }
    return;
  }
  // kComplete wants a four-digit year or eight digits, so "1/2/24" is read only on acceptEntry; a
  // complete but impossible date keeps the previous value.
  if (!kComplete.match(t).hasMatch()) return;
  const QDate d = readDate(t);
  if (d.isValid() && d != value_) {
    value_ = d;
    emit valueEdited();
  }
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
  const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
  if ((altDown || e->key() == Qt::Key_F4) && !isReadOnly()) {
    showCalendar();
    return;
  }
  // The slashes come by themselves after the day and the month.
  const QString in = e->text();
  // Only when a digit is appended at the end with nothing selected: with "12" typed, the next
  // digit gives "12/0"; with "12/03", it gives "12/03/2". The slash goes in before the base class
  // inserts the digit.
  if (!isReadOnly() && in.size() == 1 && in.at(0).isDigit() && !hasSelectedText() && cursorPosition() == text().size()) {
    static const QRegularExpression daySoFar(QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{2}|\d{1,2}/\d{2})")));
    if (daySoFar.match(text()).hasMatch()) insert(QStringLiteral("/"));
  }
  CheckedEdit::keyPressEvent(e);
}

void DateEdit::showCalendar() {
  if (isReadOnly() || !isEnabled()) return;
  // The popup and its calendar are built once and reused on later openings.
  if (!popup_) {
    popup_ = new QWidget(this, Qt::Popup);
    popup_->setObjectName(QStringLiteral("calendarPopup"));
    auto* l = new QVBoxLayout(popup_);
    l->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setLocale(QLocale(QLocale::French, QLocale::France));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    l->addWidget(calendar_);
    connectHandler(calendar_, &QCalendarWidget::clicked, this, &DateEdit::picked);
    connectHandler(calendar_, &QCalendarWidget::activated, this, &DateEdit::picked);
  }
  // Opens on the date typed so far, or on today for an empty field.
  QDate start = readDate(text());
  // With no readable text the calendar opens on the current value, and on today only when there is
  // none.
  if (!start.isValid()) start = value_.isValid() ? value_ : QDate::currentDate();
  calendar_->setSelectedDate(start);
  calendar_->setCurrentPage(start.year(), start.month());
  popup_->adjustSize();
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    // The popup flips above the field when it would pass the screen's bottom, and is moved
    // sideways to stay within the screen.
    if (at.y() + popup_->height() > avail.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    at.setX(qBound(avail.left(), at.x(), avail.right() - popup_->width()));
  }
  popup_->move(at);
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

// Focus returns to the field before the date is set, and valueEdited fires only when the picked
// date differs.
void DateEdit::picked(QDate d) {
  popup_->hide();
  setFocus(Qt::PopupFocusReason);
  setDateValue(d, true);
}

}  // namespace vd
