#pragma once
// The welcome panel's two short lists: the plants in flower today and those due to flower this
// month; a click on a line opens the plant's sheet.
#include <QTimer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vd {

struct AppContext;
namespace florcal {
struct PlanteNommee;
}

class FloraisonsDuJour : public QWidget {
  Q_OBJECT
 public:
  explicit FloraisonsDuJour(QWidget* parent = nullptr);

  // Reads both lists again for the clock's today, once the panel has been painted: the main
  // window shows without waiting for them.
  void Affiche(AppContext& ctx);
  void Lire();

  static constexpr int kLignes = 8;  // lines a list shows before "… et N autres"

  QListWidget* lEnFleur = nullptr;
  QListWidget* lAttendues = nullptr;

 private:
  QListWidget* addList(const char* name, const QString& title);
  static void fill(QListWidget* list, const QList<florcal::PlanteNommee>& plantes, const QString& none);
  void lineClick(QListWidgetItem* item);

  AppContext* ctx_ = nullptr;
  QTimer reading_;
};

}  // namespace vd
