#pragma once
// The calendar's month picker: a month of days under a bar that turns the pages, the look and the
// keys of Qt's month calendar control (QCalendarWidget) with the French day names, Monday first.
// Its bar holds real buttons; the 42 days and their header are painted by the picker itself, and
// the month menu and the year field are made when first asked for: opening the calendar window
// pays for a few buttons rather than a table view with its model, headers and delegate.
#include <QDate>
#include <QStyleOptionViewItem>
#include <QWidget>

class QMenu;
class QSpacerItem;
class QSpinBox;
class QToolButton;

namespace vd::calendar {

class MonthPicker : public QWidget {
  Q_OBJECT
 public:
  explicit MonthPicker(QWidget* parent = nullptr);

  QDate selectedDate() const { return selected_; }
  // Selects `date` and shows its month.
  void setSelectedDate(const QDate& date);
  int yearShown() const { return year_; }
  int monthShown() const { return month_; }
  // Shows a month without changing the selected day.
  void setCurrentPage(int year, int month);

  // The day under `pos`, an invalid date off the days.
  QDate dateAt(const QPoint& pos) const;
  // Where the day `date` of the month shown is drawn, an empty rectangle when it is not shown.
  QRect dateRect(const QDate& date) const;
  // The year field, once the year was clicked.
  QSpinBox* yearEdit() const { return yearEdit_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void selectionChanged();
  void currentPageChanged(int year, int month);
  // A day released under the mouse.
  void clicked(const QDate& date);
  // Enter, or a double click on the selected day.
  void activated(const QDate& date);
  // The year field was just made: the window gives it the look of its fields.
  void yearEditCreated(QSpinBox* edit);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void buildNavigationBar();
  void showMonth(int year, int month);
  void updateNavigationBar();
  // The keyboard's day and the page it is on, the selected day unchanged.
  void moveCursorTo(const QDate& date);
  // The day picked by the keyboard or the mouse: selected, its month shown.
  void changeDate(const QDate& date);
  void fillMonthMenu();
  void yearClicked();
  void yearEditingFinished();

  void placeNavigationBar();
  void updateDays();
  QDate firstShownDay() const;
  QRect daysArea() const;
  QRect cellRect(int row, int column) const;
  struct DayPaint {
    QStyleOptionViewItem option;
    QPalette::ColorGroup group, textGroup;  // of the colours the cells take, of their text
    QString fontKey;
    int textHeight = 0, textMargin = 0;
  };
  DayPaint dayPaint() const;
  void paintCell(QPainter& painter, int row, int column, const DayPaint& common) const;

  QDate selected_;
  QDate cursor_;  // the day the keyboard works from, on the month shown
  int year_ = 0, month_ = 0;
  bool pressedOnDay_ = false;
  bool keyFromBar_ = false;

  QWidget* navigationBar_ = nullptr;
  QToolButton *prevMonth_ = nullptr, *nextMonth_ = nullptr, *monthButton_ = nullptr, *yearButton_ = nullptr;
  QMenu* monthMenu_ = nullptr;
  QSpinBox* yearEdit_ = nullptr;
  QSpacerItem* yearSpace_ = nullptr;
  mutable QSize sizeHint_;
};

}  // namespace vd::calendar
