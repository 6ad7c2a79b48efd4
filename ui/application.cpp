#include "application.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QSocketNotifier>
#include <QTranslator>

#include "handlers.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vd {

namespace {
int signalPipe[2] = {-1, -1};
bool terminating = false;

// Qt's styles decode their standard pictures again on every request, several sizes each: every
// month picker asks for two arrows, every child window for its menu's four title-bar pictures.
// Those asked for without an option depend on nothing but the application's direction: decoded
// once, they are shared by every widget.
class SharedIconsStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override {
    if (option) return QProxyStyle::standardIcon(picture, option, widget);
    const int key = int(picture) * 2 + int(QGuiApplication::isRightToLeft());
    auto found = icons_.constFind(key);
    if (found == icons_.cend()) found = icons_.insert(key, QProxyStyle::standardIcon(picture, option, widget));
    return *found;
  }

 private:
  mutable QHash<int, QIcon> icons_;
};

// Only async-signal-safe work here: the event loop picks the byte up.
void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

void Application::quitOnTerminationSignals() {
  if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [] {
    char byte;
    [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
    // quit() ends the loops running now, a modal box's included; the flag stops a start-up
    // that would go on to its main loop after the box.
    terminating = true;
    closeAllWindows();
    quit();
  });
  struct sigaction sa {};
  sa.sa_handler = onTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool Application::terminationRequested() { return terminating; }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Verdisca");
  setStyle(new SharedIconsStyle);
}

void useFrenchLocale() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

void Application::setDialogs(DialogService* dialogs) { setHandlerDialogs(dialogs); }
DialogService* Application::dialogs() const { return handlerDialogs(); }

// Handlers catch what they throw (connectHandler); this catches what an event override let out.
bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  runHandler([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

void Application::installFrenchTranslation() {
  useFrenchLocale();
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* t = new QTranslator(this);
  if (t->load("qtbase_fr", dir)) installTranslator(t);
  else delete t;
}

}  // namespace vd
