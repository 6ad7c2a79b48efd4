#pragma once
// The services a program runs with outside tests: Qt's dialogs, the desktop and the system clock,
// made once in main() and handed to every window.
#include "application.h"
#include "qtdesktop.h"
#include "qtdialogs.h"

namespace vd {

class QtServices {
 public:
  explicit QtServices(Application& app) { app.setDialogs(&dialogs_); }
  QtServices(const QtServices&) = delete;
  QtServices& operator=(const QtServices&) = delete;

  Services& services() { return services_; }
  DialogService& dialogs() { return dialogs_; }

 private:
  QtDialogService dialogs_;
  QtDesktopService desktop_{dialogs_};
  SystemClock clock_;
  Services services_{&dialogs_, &desktop_, &clock_};
};

}  // namespace vd
