/*
 * Catches label codes typed into a window and keeps them away from its fields. An application-wide
 * event filter holds keys back while they could still begin "VD:". If the prefix breaks, a
 * modifier key comes, or kHoldMs passes without a key, the held keys are replayed to the widget
 * that first got them. Once the prefix is complete, every key up to Return is swallowed into the
 * code, which scanned() then emits. plantOfLabel checks that code against the collection.
 */
#include "labelscan.h"

#include <QApplication>
#include <QWidget>

#include "connection.h"
#include "handlers.h"
#include "labelcode.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"

namespace vd {

namespace {
// Compared without case, so "vd:" also begins a code.
const QString kPrefix = QStringLiteral("VD:");
// A scanner types a whole code in a few milliseconds; keys held longer were a person's.
constexpr int kHoldMs = 150;
}  // namespace

LabelScanner::LabelScanner(QWidget* scope) : QObject(scope), scope_(scope) {
  idle_.setSingleShot(true);
  idle_.setInterval(kHoldMs);
  // When it fires, the prefix was typed slowly, so the held keys go back to their field.
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (!capturing_) release();
  });
  // An application filter sees a key before the focused child does; a filter on scope alone would
  // only see keys sent to scope itself.
  qApp->installEventFilter(this);
}

LabelScanner::~LabelScanner() { qApp->removeEventFilter(this); }

bool LabelScanner::inScope(QObject* o) const {
  auto* w = qobject_cast<QWidget*>(o);
  return w && scope_ && (w == scope_ || scope_->isAncestorOf(w));
}

bool LabelScanner::startsCode(const QString& typed) const {
  return !typed.isEmpty() && kPrefix.startsWith(typed, Qt::CaseInsensitive);
}

// held_ is emptied before sending, and replaying_ makes eventFilter let the replayed keys through
// untouched.
void LabelScanner::release() {
  auto held = std::move(held_);
  held_.clear();
  typed_.clear();
  // If the first widget was deleted meanwhile, the held keys are dropped.
  if (!target_) return;
  replaying_ = true;
  for (const auto& k : held) {
    QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
    QCoreApplication::sendEvent(target_, &again);
  }
  replaying_ = false;
}

bool LabelScanner::eventFilter(QObject* o, QEvent* e) {
  // Only key presses aimed at scope or its descendants are examined; releases always pass.
  if (e->type() != QEvent::KeyPress || replaying_ || !inScope(o)) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (capturing_) {
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        const QString code = typed_;
        capturing_ = false;
        typed_.clear();
        held_.clear();
        emit scanned(code);
        return true;
      }
      case Qt::Key_Escape:
        capturing_ = false;
        typed_.clear();
        held_.clear();
        return true;
      case Qt::Key_Backspace:
        typed_.chop(1);
        return true;
      default:
        // A Tab or any other key adds its text to the code, so it moves no focus.
        typed_ += k->text();
        return true;
    }
  }
  // A key with Control, Alt or Meta is never part of a code and releases any pending prefix. Shift
  // and keypad are allowed, so capitals and keypad digits still count.
  if ((k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)).toInt() != 0) {
    release();
    return false;
  }
  const QString typed = typed_ + k->text();
  if (startsCode(typed)) {
    // The widget that got the first held key receives the replay.
    if (held_.empty()) target_ = qobject_cast<QWidget*>(o);
    held_.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, k->key(), k->modifiers(), k->text()));
    typed_ = typed;
    // Once "VD:" is complete, the held keys are dropped rather than replayed, because typed_
    // already keeps them in the code.
    if (typed_.size() == kPrefix.size()) {
      capturing_ = true;
      held_.clear();
      idle_.stop();
    } else {
      idle_.start();
    }
    return true;
  }
  // The held keys are replayed before this key passes on, so the field receives all of them in
  // typed order.
  if (!held_.empty()) release();
  return false;
}

// Returns 0 after an error box when the code is unreadable, when no plant has its number, or when
// the label's name differs from the stored genus, species and variety. A label without a name is
// accepted on its number alone.
int plantOfLabel(AppContext& ctx, const QString& code) {
  DialogService& dialogs = *ctx.services->dialogs;
  const auto label = readLabelCode(code);
  if (!label) {
    errorBox(dialogs, "Étiquette illisible : « " + code.simplified() + " ».");
    return 0;
  }
  const Rows rows = ctx.data->connection().query(
      "select plante.idplante, genre.lib_genr, plante.esp, plante.var from plante "
      "left join genre on genre.idgenre = plante.idgenre where plante.idplante = :idplante",
      {{"idplante", label->idplante}});
  const QString number = QString::number(label->idplante);
  if (rows.rows.isEmpty()) {
    errorBox(dialogs, "La fiche n° " + number + " n'existe pas (ou plus) dans cette collection.");
    return 0;
  }
  const QString name = labelPlantName(rows.value(0, "lib_genr").toString(), rows.value(0, "esp").toString(),
                                      rows.value(0, "var").toString());
  if (!label->name.isEmpty() && !sameLabelName(name, label->name)) {
    errorBox(dialogs, "Cette étiquette (« " + label->name + " ») ne correspond pas à la fiche n° " + number +
                          " de cette collection, qui est « " + name +
                          " » : elle vient sans doute d'une autre collection. Aucune fiche n'est ouverte.");
    return 0;
  }
  return label->idplante;
}

LabelScanner* watchLabelScans(QWidget* scope, AppContext& ctx, std::function<void(int idplante)> onPlant) {
  auto* scanner = new LabelScanner(scope);
  // ctx is captured by reference, so it must outlive scope.
  connectHandler(scanner, &LabelScanner::scanned, scope, [&ctx, onPlant](const QString& code) {
    if (const int id = plantOfLabel(ctx, code)) onPlant(id);
  });
  return scanner;
}

}  // namespace vd
