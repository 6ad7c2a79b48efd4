#pragma once
// What a child window may ask of the main window, without knowing it.
#include <QString>

class QMdiArea;
class QPixmap;
class TData;
class QWidget;

namespace vd {

struct Settings;
struct Services;

class Shell {
 public:
  virtual ~Shell() = default;
  virtual QMdiArea* mdiArea() = 0;
  // Enables or disables the navigation bar (disabled while a record is being edited).
  virtual void setNavigationEnabled(bool enabled) = 0;
  // Shows the welcome panel when fewer than two child windows are open.
  virtual void AffichBrowser() = 0;
  // Opens (or brings forward) the child window with that form name, e.g. "fDetailPl".
  virtual QWidget* openForm(const QString& formName) = 0;
  virtual QPixmap logo() const = 0;
};

// Process-wide values through which windows ask the plant sheet to show a plant, and the
// sources editor hands a new source to it. 0 = nothing requested.
struct Navigation {
  int IdPlanteCible = 0;
  int IdFamilleCible = 0;
  int IdGenreCible = 0;
  int IdSGenreCible = 0;
  int IdProdNouveau = 0;
};

// Everything a window needs, handed to each window at creation.
struct AppContext {
  Settings* settings = nullptr;
  Services* services = nullptr;
  TData* data = nullptr;
  Shell* shell = nullptr;
  Navigation* nav = nullptr;
};

}  // namespace vd
