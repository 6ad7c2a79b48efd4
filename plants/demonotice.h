#pragma once
// The notice shown over the plant sheet while the demonstration database is in use.
#include <QFrame>

class QCheckBox;

namespace vd {

struct Settings;
class DialogService;

// "Ne plus afficher ce message": writes affbddemo = 0 into the settings file. False, after the
// error box, when the settings file is missing (the program then ends).
bool stopDemoNotice(Settings& settings, DialogService& dialogs);

class DemoNotice : public QFrame {
  Q_OBJECT
 public:
  DemoNotice(Settings& settings, DialogService& dialogs, QWidget* parent = nullptr);
  QCheckBox* dontShow() const { return dontShow_; }
  void Button1Click();

 signals:
  // Read and put away: the window beneath takes the keys back.
  void closed();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* ok_ = nullptr;
  Settings& settings_;
  DialogService& dialogs_;
  QCheckBox* dontShow_;
};

}  // namespace vd
