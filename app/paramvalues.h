#pragma once
// The values the preferences window edits, and their writing into the two configuration files.
#include <QSize>
#include <QString>

#include "settings.h"

namespace vd {

struct ParamValues {
  qint32 FormCoul = 0, LabelCoul = 0, ChpFocusCoul = 0, ChpNonFocusCoul = 0, StatusBarCoul = 0,
         GrilCoul = 0, AlternateRowGril = 0, TitreGrpBoxCoul = 0, TreeViewCoul = 0;
  QString dirPhoto, dirSauve;
  QString imagesX, imagesY;
  bool demo = false;        // "Démonstration" rather than "Personnelle"
  bool currentSize = false;  // "Taille actuelle" rather than "Plein écran"
  QString majJour;

  static ParamValues fromSettings(const Settings& s);
};

// Writes vddb.ini (database, update interval) and the settings file of the database in use
// (colours, folders, picture size, window size); nothing else in either file changes.
// An empty interval is written as "0". False when a file could not be written.
bool saveParam(const Settings& s, const ParamValues& v, const QSize& mainWindowSize);

}  // namespace vd
