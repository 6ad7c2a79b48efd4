/*
 * Builds what the plant sheet's toolbar sends out of the program: a search address, a file name
 * that fits in a folder, and the exchange file written by TData's export, either to a path the
 * user picks or to a temporary folder of its own for mailing. Every question and message goes
 * through the dialog service, so each function returns its result to the caller. Import goes the
 * other way, through TData's import, after accepting a path typed without its suffix.
 */
#include "sheetactions.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include "fctdiv.h"
#include "services.h"
#include "tdata.h"

namespace vd {

namespace {

const QString xmlFilter = QStringLiteral("xml (*.xml)");

// Adds ".xml" only when the name has no suffix at all: "fiche" becomes "fiche.xml", while
// "fiche.txt" is kept as typed.
QString withXmlSuffix(const QString& path) { return QFileInfo(path).suffix().isEmpty() ? path + ".xml" : path; }

}  // namespace

QString webSearchAddress(const QString& host, const QString& genre, const QString& esp, const QString& var) {
  // Encoded so that a name holding "&" or "#" stays one search term.
  auto enc = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
  QString h = host.trimmed();
  while (h.endsWith('/')) h.chop(1);
  QString a = h + "/search?q=" + enc(genre) + "%20" + enc(esp);
  if (!var.isEmpty()) a += "%20" + enc(var);
  return a;
}

QString exchangeFileName(const QString& genre, const QString& esp) {
  QString name = genre + "-" + esp;
  for (QChar& c : name)
    if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = '_';
  return name;
}

bool exportPlantFile(TData& data, DialogService& dialogs, int idplante, const QString& folder,
                     const QString& genre, const QString& esp) {
  const QString proposed = folder + "/" + exchangeFileName(genre, esp);
  QString path = dialogs.saveFileName(QStringLiteral("Enregistrer sous"), proposed, xmlFilter);
  if (path.isEmpty()) return false;
  path = withXmlSuffix(path);
  if (QFileInfo::exists(path) &&
      !confirm(dialogs, "Fichier existant (" + path + "), souhaitez-vous le remplacer ?", mbNo))
    return false;
  if (!data.ExportXMLPlante(idplante, path)) return false;
  infoBox(dialogs, QStringLiteral("La fiche a été exportée avec succès"));
  return true;
}

int mailPlantFile(TData& data, DialogService& dialogs, DesktopService& desktop, int idplante,
                  const QString& tempFolder, const QString& genre, const QString& esp) {
  // A folder of our own: the attachment keeps its readable name without touching another file of
  // the same name in the temporary folder.
  QTemporaryDir dir(tempFolder + "verdisca-XXXXXX");
  const QString path = dir.filePath(exchangeFileName(genre, esp) + ".xml");
  if (!dir.isValid() || !data.ExportXMLPlante(idplante, path)) {
    errorBox(dialogs, QStringLiteral("La fiche n'a pu être envoyée"));
    return -1;
  }
  const int result = EnvoiMail(desktop, {{"subject", QStringLiteral("Fiche plante")},
                                         {"body", "Ci-joint la fiche de la plante : " + genre + " " + esp},
                                         {"attachment0", path},
                                         {"dialog", "1"}});
  // The file is removed once the mail client has been handed it; its folder goes when dir is
  // destroyed on return.
  QFile::remove(path);
  return result;
}

int importPlantFile(TData& data, DialogService& dialogs, const QString& folder) {
  QString path = dialogs.openFileName(QStringLiteral("Ouvrir"), folder, xmlFilter);
  if (path.isEmpty()) return 0;
  // A name typed without ".xml" is accepted when only the suffixed file exists.
  if (!QFileInfo::exists(path) && QFileInfo::exists(withXmlSuffix(path))) path = withXmlSuffix(path);
  if (!QFileInfo::exists(path)) {
    errorBox(dialogs, QStringLiteral("Fichier non trouvé"));
    return 0;
  }
  return data.ImportXMLPlante(path);
}

}  // namespace vd
