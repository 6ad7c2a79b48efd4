#pragma once
// Asks the plant-name index (IPNI) for a genus, species and infraspecific name, lists what it
// answers, and from a row opens the user's sheet of that species or creates one.
#include <QDialog>

#include "httpget.h"
#include "ipnianswer.h"
#include "memtable.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace vd {
struct AppContext;
class ResultGrid;
}  // namespace vd

class TfRechIpni : public QDialog {
  Q_OBJECT
 public:
  explicit TfRechIpni(vd::AppContext& ctx, QWidget* parent = nullptr);

  void bRechClick();
  void bCancelClick();
  void bInitClick();
  void lResultTitleButtonClick(const QString& field);
  void PopupMenu1Popup();
  void Ouvrir1Click();
  void Creer1Click();
  void StaticText1Click();

  // The download's size and silence limits.
  vd::HttpGet& http() { return http_; }

  vd::MemTable vResult;
  QLineEdit *cGenre = nullptr, *cEsp = nullptr, *cVar = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr, *RadioButton4 = nullptr;
  vd::ResultGrid* lResult = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *Ouvrir1 = nullptr, *Creer1 = nullptr;
  QLabel *qte = nullptr, *lEnCours = nullptr, *StaticText1 = nullptr;
  QWidget* pRech = nullptr;
  QPushButton *bCancel = nullptr, *bRech = nullptr, *bInit = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildLayout();
  QWidget* buildSearchPanel();
  vd::ipni::Criteria criteria() const;
  // The answer of the index, or an empty text after a message (or nothing, when abandoned).
  bool download(QByteArray& answer);
  bool downloadUrl(const QUrl& url, QByteArray& answer);
  bool unreadable(const QString& why);
  void readAnswer(const QByteArray& answer);
  void finishSearch();
  QString rowText(const QString& field) const;

  vd::AppContext& ctx_;
  vd::HttpGet http_;
  QList<vd::ipni::MappedField> map_;
  bool searchWanted_ = false;
  bool abandoned_ = false;
  int matchedPlant_ = 0;
  bool shown_ = false;
};
