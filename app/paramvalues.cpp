/*
 * Moves preference values between Settings, the edit form and the two ini files. fromSettings
 * copies the loaded settings into a ParamValues. saveParam writes one back key by key through
 * IniFile, so every other line of both files stays as it was.
 */
#include "paramvalues.h"

#include <QDir>

#include "inifile.h"

namespace vd {

namespace {
// A folder inside the program directory is written relative to it, so that the program and its
// folders can move together; any other folder as it is.
QString folderToWrite(const QString& folder, const QString& dirAppli) {
  // With dirAppli /opt/vd, /opt/vd/photos is written as photos and /opt/vd itself is written
  // empty. /home/x, whose relative path begins with .., stays /home/x. A folder that is already
  // relative is written unchanged.
  if (folder.isEmpty() || dirAppli.isEmpty() || QDir::isRelativePath(folder)) return folder;
  const QString rel = QDir(dirAppli).relativeFilePath(folder);
  if (rel == QLatin1String(".")) return QString();
  if (rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel)) return folder;
  return rel;
}
}  // namespace

ParamValues ParamValues::fromSettings(const Settings& s) {
  ParamValues v;
  v.FormCoul = s.FormCoul;
  v.LabelCoul = s.LabelCoul;
  v.ChpFocusCoul = s.ChpFocusCoul;
  v.ChpNonFocusCoul = s.ChpNonFocusCoul;
  v.StatusBarCoul = s.StatusBarCoul;
  v.GrilCoul = s.GrilCoul;
  v.AlternateRowGril = s.AlternateRowGril;
  v.TitreGrpBoxCoul = s.TitreGrpBoxCoul;
  v.TreeViewCoul = s.TreeViewCoul;
  v.dirPhoto = s.DirPhoto;
  v.dirSauve = s.DirSauve;
  v.imagesX = s.fImagesX;
  v.imagesY = s.fImagesY;
  v.demo = s.isDemoDatabase();
  // A stored size of 0 by 0 means full screen. saveParam writes 0 for both when currentSize is
  // false, so the choice reads back the same.
  v.currentSize = s.fenetre_x != 0 || s.fenetre_y != 0;
  v.majJour = QString::number(s.MajJour);
  return v;
}

bool saveParam(const Settings& s, const ParamValues& v, const QSize& mainWindowSize) {
  const IniFile vddb(s.vddbIniPath());
  bool ok = vddb.write("Database", "datadir", v.demo ? "data_demo\\" : "data\\");
  // ok &= keeps going after a failed write, so every key is still attempted, and the result is
  // false if any one of them failed.
  ok &= vddb.write("MAJ", "jour", v.majJour.isEmpty() ? "0" : v.majJour);

  const IniFile ini(s.settingsFilePath());
  const std::pair<const char*, qint32> colours[] = {
      {"FormCoul", v.FormCoul},       {"LabelCoul", v.LabelCoul},
      {"ChpFocusCoul", v.ChpFocusCoul}, {"ChpNonFocusCoul", v.ChpNonFocusCoul},
      {"StatusBarCoul", v.StatusBarCoul}, {"GrilCoul", v.GrilCoul},
      {"AlternateRowGril", v.AlternateRowGril}, {"TitreGrpBoxCoul", v.TitreGrpBoxCoul},
      {"TreeViewCoul", v.TreeViewCoul}};
  for (const auto& [key, value] : colours) ok &= ini.write("Couleurs", key, QString::number(value));
  ok &= ini.write("Images", "fimagesX", v.imagesX);
  ok &= ini.write("Images", "fimagesY", v.imagesY);
  ok &= ini.write("Dossiers", "images", folderToWrite(v.dirPhoto, s.DirAppli));
  ok &= ini.write("Dossiers", "sauvegardes", folderToWrite(v.dirSauve, s.DirAppli));
  ok &= ini.write("Param", "fenetre_x", v.currentSize ? QString::number(mainWindowSize.width()) : "0");
  ok &= ini.write("Param", "fenetre_y", v.currentSize ? QString::number(mainWindowSize.height()) : "0");
  return ok;
}

}  // namespace vd
