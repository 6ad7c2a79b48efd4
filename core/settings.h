#pragma once
// Global settings, read once at start-up from vddb.ini and the settings file of the data directory.
#include <QColor>
#include <QDateTime>
#include <QString>

namespace vd {

// The date-time 0: stands for "never".
inline QDateTime dateTimeZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }
inline bool isNever(const QDateTime& dt) { return !dt.isValid() || dt <= dateTimeZero(); }

// Colours are stored as Windows values 0x00BBGGRR, negative for a system colour
// (0xFF000000 + index, e.g. -16777201 for the button face); a system colour takes the
// application palette's matching colour.
QColor winColor(qint32 value);
qint32 toWinColor(const QColor& c);
constexpr qint32 systemColourValue(int index) { return qint32(0xFF000000u | unsigned(index)); }

struct Settings {
  static constexpr const char* AppTitle = "Verdisca";
  static constexpr const char* SchemaVersion = "1.6";

  QString DirAppli;   // program directory, ends with "/"
  QString DirData;    // data directory relative to DirAppli, ends with "/"
  QString DirPhoto;   // absolute picture folder
  QString DirSauve;   // default backup folder, as written

  qint32 FormCoul = 16120570;
  qint32 LabelCoul = 8388608;
  qint32 ChpFocusCoul = 13825535;
  qint32 ChpNonFocusCoul = 16777215;
  qint32 StatusBarCoul = 14412523;
  qint32 GrilCoul = 15793151;
  qint32 AlternateRowGril = 15793151;
  qint32 TitreGrpBoxCoul = 8388736;
  qint32 TreeViewCoul = 14412523;

  QString fImagesX = "800";
  QString fImagesY = "600";
  QString ver_bd = "1.0";
  QDateTime date_maj_bd = dateTimeZero();
  quint16 fenetre_x = 0;
  quint16 fenetre_y = 0;
  qint16 affbddemo = 1;
  QString devise = QStringLiteral("€");
  quint16 MajJour = 0;
  QDateTime MajDate = dateTimeZero();
  QString VerAppli;

  // A database server named in vddb.ini replaces the embedded one.
  QString dbHost;
  int dbPort = 3306;
  QString dbUser;
  QString dbPassword;  // never logged or shown
  QString dbSocket;

  // Web hosts (host and optional path, no scheme unless given).
  QString siteHost = "www.verdisca.fr";
  QString ipniHost = "www.ipni.org";
  // How the plant-name index is asked: "delimited" (advanced search, '%'-separated answer) or
  // "json" (its search API).
  QString ipniApi = "delimited";
  QString searchHost = "www.google.fr";
  QString updateUrl = "http://www.verdisca.fr/dmdocuments/update/";
  // The maker's Ed25519 public key (base64): every downloaded archive must carry its signature.
  // Installed by the system's package manager, which then brings the updates.
  bool installedByPackage = false;
  QString updateKey = "9frDrOvg0RRgvE/ypObNpUETkL6PJXlfiQCfwxf50gc=";

  QString vddbIniPath() const { return DirAppli + "vddb.ini"; }
  QString settingsFilePath() const { return DirAppli + DirData + AppTitle + ".ini"; }
  QString dataDirPath() const { return DirAppli + DirData; }
  bool isDemoDatabase() const { return DirData == "data_demo/"; }
  bool remoteDatabase() const { return !dbHost.isEmpty() || !dbSocket.isEmpty(); }
};

}  // namespace vd
