#pragma once
// The plant sheet: the collection tree on the left, the sheet of the chosen plant on the right.
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "checkededit.h"
#include "plantqueries.h"
#include "shell.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMdiSubWindow;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QGroupBox;

namespace vd {
class DataSet;
class DataTree;
enum class Picture;
class FieldLink;
class PlantPoster;
class DemoNotice;
class RichMemo;
}  // namespace vd

class TfDetailPl : public QWidget, public vd::DialogHost {
  Q_OBJECT
 public:
  vd::DialogService* hostDialogs() const override;
  explicit TfDetailPl(vd::AppContext& ctx, QWidget* parent = nullptr);
  ~TfDetailPl() override;

  // ---- data sets, for the pages that plug into the sheet ----
  vd::PlantQueries& queries() { return *q_; }
  vd::Query& qFamille() { return q_->qFamille; }
  vd::Query& qGenre() { return q_->qGenre; }
  vd::Query& qSGenre() { return q_->qSGenre; }
  vd::Query& qPlante() { return q_->qPlante; }
  vd::Query& qProduct() { return q_->qProduct; }
  vd::Query& qLibCult() { return q_->qLibCult; }
  vd::Query& qSynonyme() { return q_->qSynonyme; }
  vd::Query& qImage() { return q_->qImage; }
  vd::Query& qRempot() { return q_->qRempot; }
  vd::Query& qHisto() { return q_->qHisto; }
  vd::Query& qFloraison() { return q_->qFloraison; }
  vd::AppContext& context() { return ctx_; }
  vd::DataTree* tree() const { return DBTreeView1; }

  // Places left for the repotting/event/flowering grids, the picture strip and the synonym grid:
  // each is an empty widget with a vertical layout that the page fills. The history grids are
  // made when their tab is first shown; their data sets follow the plant from the start.
  QWidget* historiquePlace() const { return pHistorique; }
  QWidget* picturesPlace() const { return pImages; }
  QWidget* synonymsPlace() const { return pSynonymes; }
  // Extra controls that follow the control-state rule: "grids" and "ToolPhoto".
  void registerGrid(QWidget* grid) {
    grids_ << grid;
    grid->setEnabled(gridsEnabled_);
  }
  void registerToolPhoto(QWidget* toolbar) { toolPhoto_ = toolbar; }

  // Picture-reload block and inner-post flag, shared with the history and picture pages.
  bool pictureReloadBlocked() const { return pictureReloadBlock_; }
  void setPictureReloadBlocked(bool on) { pictureReloadBlock_ = on; }
  bool innerPost() const;
  // Hooks the picture strip sets: rebuild for a plant on a page, and clear.
  std::function<void(int idplante, int page)> AffichImages;
  std::function<void(int page)> showPictures;  // the same, on the rows the image detail holds
  std::function<void()> EffaceImages;

 public slots:
  // Activation: refresh, take a new source, or show the navigation target.
  void FormActivate();
  void FormDeactivate();
  // Third navigation step; the subgenus editor calls it after creating a subgenus.
  void AffichSGenre();
  void AffichGenre();
  void AffichPlante();
  void MajDonnees();
  void MajBoutons(bool checks);
  // Navigation to IdPlanteCible, started by activation and by the sheet's modal searches.
  void startNavigation();
  // After a modal search: to the plant chosen, if any.
  void showSearchedPlant(bool chosen);

  void bNewClick();
  void bSaveClick();
  void bCancelClick();
  void bSupClick();
  void bProductNewClick();
  void bTacheClick();
  void bImpClick();
  void bListeClick();
  void bListe_florClick();
  // Toolbar actions on the current plant (tfdetailpl_actions.cpp).
  void bRechWebClick();
  void bCopierClick();
  void bDeplacerClick();
  void bExportClick();
  void bMailClick();
  void bNewXMLClick();
  void cListeChoixChange();
  void cTypeChange();
  void cReposChange();
  void cStkClick();
  void cNumFichChange();
  // picturesRead: the image detail has just followed the plant and is not read again.
  void showPlant(bool picturesRead);
  void DBTreeView1Change(vd::TreeLevel level);
  void DBTreeView1DragDrop(const QModelIndex& dragged, const QModelIndex& target);
  void PopupTreeViewPopup();
  void new_genreClick();
  void new_sgenreClick();
  void Button1Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Layout, split by concern.
  void buildHeader();
  void buildLeftPanel();
  void buildTree();
  // Makes the node of the current row of `level` the tree's current node, as picking it does.
  void makeLevelCurrent(vd::TreeLevel level);
  // A family, genus, subgenus and plant of the tree (0: none).
  struct Place {
    int famille = 0, genre = 0, sgenre = 0, plante = 0;
  };
  Place currentPlace() const;
  // Reads a level again and stands it on the row of that key; false when the row is not shown.
  bool standOn(vd::Query& q, const char* keyField, int id);
  // Stands each level on its row of the place as far as the rows are shown, reading each level
  // again once the level above stands, and makes the deepest level reached current.
  void showPlace(const Place& place);
  // A classification without any plant shows its empty levels, so that its subgenera can take
  // their first plant.
  void revealNewCollection();
  void tickEmptyLevels(bool famille, bool genre, bool sgenre);
  // What the user can do when the tree shows no plant to work on.
  void showTreeHint();
  int subgenusCount() const;
  void buildPages();
  QWidget* buildDescription();
  QWidget* buildCulture();
  QWidget* buildCollectionStatus();
  // The Culture and Historique tabs are made when first shown: a sheet mostly shows its
  // description, and their fields would otherwise follow every plant picked.
  void buildPage(QWidget* page);
  void bindRecord();
  void bindCulture();
  // Binds a control to the plant row; what the user changes runs the field's rules.
  vd::FieldLink* bindControl(QWidget* control, const QString& field);
  void bindChoice(const QString& name, const QString& field, const QList<QPair<QString, QVariant>>& items,
                  bool clearable);
  void bindLookup(const QString& name, const QString& field, vd::DataSet& list, const QString& display,
                  const QString& key, bool clearable);
  void wireRecordRules();
  void wireQueries();
  void FormCreate();
  bool FormKeyDown(QKeyEvent* k);
  // Ctrl+Tab, Ctrl+PgDn and their reverse step through the sheet's tabs.
  bool changeTabByKey(int key, Qt::KeyboardModifiers mods);
  // Typing filters and focus rules of single fields.
  bool innerFilter(QObject* o, QEvent* e);
  void qPlanteAfterPost();
  void afterFieldWrite(QWidget* w);
  // lNom and the hints of the name fields.
  void showPlantTitle();
  void applyStatusReadOnly(bool all);
  void libCultEnter(QWidget* lookup);
  void libCultExit();
  void listenToActivation();
  void wireToolbarActions();
  // The genus of the current plant: the current row of qGenre.
  QString genusName() const;
  bool levelsHaveIds() const;
  int currentId(vd::Query& q, const char* field) const;
  QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& hint, vd::Picture picture);
  // The sheet looks its controls up by name on every record change: each is searched for once.
  template <class T>
  T* control(const QString& name) const {
    QPointer<QObject>& found = controls_[name + QLatin1Char('/') + QLatin1String(T::staticMetaObject.className())];
    if (!found || found->objectName() != name) found = findChild<T*>(name);
    return static_cast<T*>(found.data());
  }
  QWidget* w(const QString& name) const { return control<QWidget>(name); }
  mutable QHash<QString, QPointer<QObject>> controls_;

  vd::AppContext& ctx_;
  std::unique_ptr<vd::PlantQueries> q_;
  std::unique_ptr<vd::PlantPoster> poster_;

  QWidget* BarHeader = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar3 = nullptr;
  QToolBar* ToolBar4 = nullptr;
  QComboBox* cListeChoix = nullptr;
  QLineEdit* cNumFich = nullptr;
  QLabel* lNom = nullptr;
  QToolButton* bexit = nullptr;
  QWidget* Panel2 = nullptr;
  QListWidget* cFamGenrVides = nullptr;
  QLabel* lArbreVide = nullptr;
  vd::DataTree* DBTreeView1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  // The pages, or in their place a word to pick a plant while the tree stands above the plants.
  QStackedWidget* pFiche = nullptr;
  QLabel* lFicheVide = nullptr;
  QWidget* TabDescript = nullptr;
  QWidget* TabCult = nullptr;
  QWidget* TabSoins = nullptr;
  QWidget* pHistorique = nullptr;
  QWidget* pImages = nullptr;
  QWidget* pSynonymes = nullptr;
  QGroupBox* GroupBoxRepos = nullptr;
  vd::DemoNotice* pBdDemo = nullptr;
  QMenu* PopupTreeView = nullptr;
  QAction* new_genre = nullptr;
  QAction* new_sgenre = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QList<QWidget*> grids_;
  bool gridsEnabled_ = false;
  QWidget* toolPhoto_ = nullptr;
  QMdiSubWindow* sub_ = nullptr;

  bool firstActivation_ = false;
  bool activatedOnce_ = false;
  bool pictureReloadBlock_ = false;
  int shownPlant_ = -1;
  // Statements the connection had sent when the sheet last read every data set: while none has
  // been sent since, the database still holds what the sheet shows.
  quint64 readAtStatement_ = 0;
};
