#pragma once
// The program's own pictures, drawn in code: the product logo, the navigation bar pictures and
// the tool bar buttons of the child windows.
#include <QIcon>
#include <QPixmap>

class QToolButton;
class QWidget;

namespace vd {

enum class Picture {
  Logo,
  // navigation groups
  GroupFich, GroupPar, GroupOutils, GroupAide,
  // navigation items
  Fiches, Calendrier, Familles, Genres, SousGenres, Provenances, Libelles,
  Sauvegarde, Restauration, Options, MiseAJour, APropos, Aide,
  // tool bar buttons of the child windows
  New, Cancel, Save, Delete, Exit, Print, Search, Mail, Web, Copy, Move, Image, Export,
};

QPixmap picture(Picture p, int size);
QIcon icon(Picture p);

// A flat toolbar button showing a picture at 24 pixels, with its hint.
QToolButton* toolButton(const QString& name, Picture p, const QString& hint, QWidget* parent);

}  // namespace vd
