#include "paramvalues.h"

#include "inifile.h"

namespace vd {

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
  v.currentSize = s.fenetre_x != 0 || s.fenetre_y != 0;
  v.majJour = QString::number(s.MajJour);
  return v;
}

bool saveParam(const Settings& s, const ParamValues& v, const QSize& mainWindowSize) {
  const IniFile vddb(s.vddbIniPath());
  bool ok = vddb.write("Database", "datadir", v.demo ? "data_demo\\" : "data\\");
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
  ok &= ini.write("Dossiers", "images", v.dirPhoto);
  ok &= ini.write("Dossiers", "sauvegardes", v.dirSauve);
  ok &= ini.write("Param", "fenetre_x", v.currentSize ? QString::number(mainWindowSize.width()) : "0");
  ok &= ini.write("Param", "fenetre_y", v.currentSize ? QString::number(mainWindowSize.height()) : "0");
  return ok;
}

}  // namespace vd
