#pragma once
// The main window: navigation bar, welcome panel, child windows, status bar.
#include <QMainWindow>

#include "helpfiles.h"
#include "services.h"
#include "settings.h"
#include "shell.h"

class QAction;
class QLabel;
class QStackedWidget;
class TData;

namespace vd {
class NavBar;
class StatusPanels;
class WelcomePanel;
}  // namespace vd

class TMain : public QMainWindow, public vd::Shell {
  Q_OBJECT
 public:
  // Whole: the start-up (FormCreate) runs at once. WindowFirst: the window is built while the
  // database server starts; finishStartup() then connects, once the window has shown.
  enum class StartOrder { Whole, WindowFirst };
  // Runs the start-up (FormCreate) on the program directory `programDir`.
  TMain(const QString& programDir, vd::Services& services, QWidget* parent = nullptr,
        StartOrder order = StartOrder::Whole);
  void finishStartup();
  ~TMain() override;

  // True when the start-up ended the application (configuration missing, schema check failed).
  bool terminated() const { return terminated_; }
  vd::Settings& settings() { return settings_; }
  vd::AppContext& context() { return ctx_; }
  TData* data() const { return data_; }

  // Shows the window maximised, or at the size of the settings, centred.
  void showAsConfigured();
  // A second start asked this instance to come forward.
  void comeForward();

  // vd::Shell
  QMdiArea* mdiArea() override { return mdi_; }
  void setNavigationEnabled(bool enabled) override;
  void AffichBrowser() override;
  QWidget* openForm(const QString& formName) override;
  QPixmap logo() const override;

  QAction* action(const QString& name) const;

 protected:
  // The update client's automatic check, run once the collection is open and the window has
  // been activated, when it is due.
  virtual void automaticUpdateCheck();
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate(const QString& programDir, StartOrder order);
  void FormActivate();
  // The start-up has opened the collection: what waited for it may run.
  void collectionOpened();
  void runDueUpdateCheckOnce();
  QString startupText() const;
  void buildWindow();
  void buildNavigation();
  void applyColours();
  void showWelcome(bool show);
  void ActAProposExecute();
  void runBackup(bool restore);
  void openHelp(const vd::HelpPage& page);

  vd::Settings settings_;
  vd::Services& services_;
  vd::Navigation nav_;
  vd::AppContext ctx_;
  TData* data_ = nullptr;
  bool terminated_ = false;
  bool activated_ = false;
  bool collectionOpen_ = false;
  bool updateCheckRun_ = false;
  bool maximise_ = false;

  vd::NavBar* fcBar1 = nullptr;
  QStackedWidget* client_ = nullptr;
  vd::WelcomePanel* pBrowser = nullptr;
  QMdiArea* mdi_ = nullptr;
  vd::StatusPanels* fcStatusBar1 = nullptr;
  QLabel* QRlogo = nullptr;
};
