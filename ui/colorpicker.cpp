/*
 * Fills a combo box with named colour swatches, each item's data holding its colour value, and
 * keeps value(), setValue() and valueChanged in terms of that data. A left press starts a timer of
 * one double-click interval. If the timer runs out, the list drops down. A second click before
 * then, or a double click, opens the colour dialog instead. A colour not in the list is inserted
 * as a custom item between the standard and the system ones.
 */
#include "colorpicker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "handlers.h"
#include "services.h"
#include "settings.h"

namespace vd {

namespace {

struct Named {
  qint32 value;
  const char* name;
};

const Named kStandard[] = {
    {0x000000, "Noir"},        {0x000080, "Marron"},      {0x008000, "Vert"},       {0x008080, "Olive"},
    {0x800000, "Bleu marine"}, {0x800080, "Violet"},      {0x808000, "Sarcelle"},   {0x808080, "Gris"},
    {0xC0C0C0, "Argent"},      {0x0000FF, "Rouge"},       {0x00FF00, "Citron vert"}, {0x00FFFF, "Jaune"},
    {0xFF0000, "Bleu"},        {0xFF00FF, "Fuchsia"},     {0xFFFF00, "Cyan"},       {0xFFFFFF, "Blanc"},
    {0xC0DCC0, "Vert monnaie"}, {0xF0CAA6, "Bleu ciel"},  {0xF0FBFF, "Crème"},      {0xA4A0A0, "Gris moyen"},
};

// Each name's position is the index passed to systemColourValue; the null entry keeps later names
// at their index and adds no item.
const char* const kSystem[] = {
    "Barre de défilement", "Bureau", "Titre actif", "Titre inactif", "Menu", "Fenêtre", "Cadre de fenêtre",
    "Texte de menu", "Texte de fenêtre", "Texte de titre", "Bordure active", "Bordure inactive",
    "Espace de travail", "Sélection", "Texte sélectionné", "Face de bouton", "Ombre de bouton",
    "Texte grisé", "Texte de bouton", "Texte de titre inactif", "Surbrillance de bouton",
    "Ombre 3D foncée", "Lumière 3D", "Texte d'info-bulle", "Fond d'info-bulle", nullptr, "Lien actif",
    "Dégradé de titre actif", "Dégradé de titre inactif", "Sélection de menu", "Barre de menu",
};

// The size matches the constructor's icon size; the outline is drawn to 23×13 because a pen-drawn
// rectangle covers one pixel more than its width and height.
QIcon swatch(qint32 value) {
  QPixmap pm(24, 14);
  pm.fill(Qt::transparent);
  QPainter g(&pm);
  g.setPen(Qt::gray);
  g.setBrush(winColor(value));
  g.drawRect(0, 0, 23, 13);
  return QIcon(pm);
}

}  // namespace

ColorPicker::ColorPicker(DialogService& dialogs, QWidget* parent) : QComboBox(parent), dialogs_(dialogs) {
  setToolTip("Double clic pour ouvrir la fénêtre de couleurs personalisées");
  setIconSize(QSize(24, 14));
  setMaxVisibleItems(16);
  for (const auto& c : kStandard) addColour(c.value, QString::fromUtf8(c.name));
  for (int i = 0; i < int(std::size(kSystem)); ++i)
    if (kSystem[i]) addColour(systemColourValue(i), QString::fromUtf8(kSystem[i]));
  // The first press no longer opens the list at once: it waits one double-click interval for a
  // possible second click.
  popupDelay_.setSingleShot(true);
  popupDelay_.setInterval(QApplication::doubleClickInterval());
  connectHandler(&popupDelay_, &QTimer::timeout, this, &QComboBox::showPopup);
  last_ = value();
  // Inserting a custom colour may move the current index without changing the colour.
  connectHandler(this, &QComboBox::currentIndexChanged, this, [this](int i) {
    // For example, with a system colour current at index 25, setValue of a new custom colour
    // inserts at index 20, so the current index becomes 26 with the same data and nothing is
    // emitted.
    if (i < 0 || itemData(i).toInt() == last_) return;
    last_ = itemData(i).toInt();
    emit valueChanged(last_);
  });
}

void ColorPicker::addColour(qint32 value, const QString& name, int at) {
  if (at < 0) addItem(swatch(value), name, value);
  else insertItem(at, swatch(value), name, value);
}

int ColorPicker::indexOfValue(qint32 value) const { return findData(value); }

qint32 ColorPicker::value() const { return currentData().toInt(); }

void ColorPicker::setValue(qint32 value) {
  // A colour already listed, custom ones included, is reused rather than added twice.
  int i = indexOfValue(value);
  if (i < 0) {
    // A custom colour goes after the standard ones.
    const QColor c = winColor(value);
    // Inserting at the count of standard colours puts each new custom colour before earlier custom
    // ones.
    addColour(value, QString("Personnalisée (%1)").arg(c.name().toUpper()), int(std::size(kStandard)));
    i = indexOfValue(value);
  }
  setCurrentIndex(i);
}

void ColorPicker::openColorDialog() {
  if (const auto c = dialogs_.chooseColor(winColor(value()))) setValue(toWinColor(*c));
}

void ColorPicker::mousePressEvent(QMouseEvent* e) {
  // Other buttons, and a disabled picker, keep the default combo box behaviour.
  if (e->button() != Qt::LeftButton || !isEnabled()) return QComboBox::mousePressEvent(e);
  e->accept();
  // A second press while the timer runs cancels the pending list and opens the dialog; the flag
  // keeps the double-click event that follows from opening it again.
  if (popupDelay_.isActive()) {
    popupDelay_.stop();
    secondClickHandled_ = true;
    openColorDialog();
    return;
  }
  secondClickHandled_ = false;
  popupDelay_.start();
}

void ColorPicker::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
  popupDelay_.stop();
  // The second press of a double click may already have opened the dialog.
  if (!secondClickHandled_) openColorDialog();
  secondClickHandled_ = false;
}

}  // namespace vd
