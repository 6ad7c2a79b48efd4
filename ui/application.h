#pragma once
// The application object: an exception that no handler caught ends in the default error box and
// the program goes on.
#include <QApplication>

namespace vd {

class DialogService;

// French dates, numbers and names for every widget created from now on.
void useFrenchLocale();

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  // The dialog service of the default error box, for handlers, checked fields and this last resort.
  void setDialogs(DialogService* dialogs);
  DialogService* dialogs() const;
  bool notify(QObject* receiver, QEvent* event) override;

  // French standard dialogs (Qt's own translation), and French dates, numbers, day and month names
  // whatever the system's language.
  void installFrenchTranslation();
  // A termination request from the system (logout, kill) closes the windows and ends the event
  // loop, so that the database beside the program is shut down cleanly.
  void quitOnTerminationSignals();
  // True once a termination request arrived: a start-up still running stops where it is.
  static bool terminationRequested();
};

}  // namespace vd
