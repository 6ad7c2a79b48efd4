#pragma once
// The navigation bar: groups of items, one group open at a time, like an outlook bar.
#include <QHash>
#include <QWidget>

class QAction;
class QToolButton;
class QVBoxLayout;

namespace vd {

class NavBar : public QWidget {
  Q_OBJECT
 public:
  explicit NavBar(QWidget* parent = nullptr);

  QToolButton* addGroup(const QString& name, const QString& caption, const QIcon& icon);
  QToolButton* addItem(const QString& group, QAction* action);
  void openGroup(const QString& name);
  QString openGroupName() const { return open_; }

 private:
  struct Group {
    QToolButton* button;
    QWidget* items;
    QVBoxLayout* layout;
  };
  QVBoxLayout* layout_;
  QHash<QString, Group> groups_;
  QString open_;
};

}  // namespace vd
