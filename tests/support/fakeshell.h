#pragma once
// A main window stand-in for window tests: a real multiple-document area, and a record of what
// the child windows asked of the main window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <functional>

#include "formhelpers.h"
#include "shell.h"

namespace vd::test {

class FakeShell : public Shell {
 public:
  QMdiArea area;
  QList<bool> navigation;  // every setNavigationEnabled call, in order
  int affichBrowser = 0;
  QStringList opened;  // every openForm request
  // Windows openForm can create, by form name.
  QHash<QString, std::function<QWidget*()>> factories;

  FakeShell() { area.resize(1100, 700); }

  bool navigationEnabled() const { return navigation.isEmpty() || navigation.last(); }

  QMdiArea* mdiArea() override { return &area; }
  void setNavigationEnabled(bool enabled) override { navigation << enabled; }
  void AffichBrowser() override { ++affichBrowser; }
  QPixmap logo() const override { return {}; }

  QWidget* openForm(const QString& name) override {
    opened << name;
    if (FormOuverte(&area, name)) return vd::openForm(&area, name);
    const auto factory = factories.value(name);
    return factory ? show(factory()) : nullptr;
  }

  // Puts a window into the area as the main window does, and activates it.
  QWidget* show(QWidget* w) {
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (!area.isVisible()) area.show();
    sub->showMaximized();
    area.setActiveSubWindow(sub);
    return w;
  }
};

}  // namespace vd::test
