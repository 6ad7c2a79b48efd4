#pragma once
// The update window, shared by the program and the updater: status text, download progress and
// a cancel button, with the operations that fetch, check and install the published files.
#include <QDialog>
#include <QPointer>

#include "installjournal.h"
#include "services.h"
#include "updextract.h"
#include "updversion.h"

class QIODevice;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

namespace vd {

struct Settings;

// Where the published files are and how they are trusted.
struct UpdateConfig {
  QString programDir;  // ends with "/"
  QString folderUrl;   // the update folder, ends with "/"
  QString publicKey;   // base64 Ed25519 key of the maker
  qint64 maxDownload = qint64(300) << 20;
  qint64 maxSmallFile = 64 << 10;  // version file and signatures
  int closeWaitMs = 15000;         // how long the running program may take to close
  int silenceMs = 30000;           // a site that says nothing for this long counts as not answering
};

UpdateConfig updateConfig(const Settings& s);
// The updater reads only vddb.ini: it has no database of its own.
UpdateConfig updateConfigFromIni(const QString& programDir);

class TfUpd : public QDialog {
  Q_OBJECT
 public:
  enum class Role { Program, Updater };

  TfUpd(UpdateConfig config, Services& services, Role role, QWidget* parent = nullptr);
  ~TfUpd() override;

  // "UPG" as first argument runs the whole update; the updater ends on any other start.
  void FormCreate(const QStringList& args);

  bool GetFichier(const QString& url, QIODevice& stream, qint64 maxBytes);
  VersionFile GetVd_upd();
  // Whether the last GetVd_upd reached the version file (its failure was shown then).
  bool versionFileFetched() const { return versionFileFetched_; }
  void Maj_Upd();
  void Maj_Appli();

  // Whether the run asked the application to end.
  bool endRequested() const { return endRequested_; }
  // What asking the application to end does besides (the program closes its windows).
  void setEndHandler(std::function<void()> handler) { onEnd_ = std::move(handler); }
  void setExtractor(ArchiveExtractor e) { extractor_ = std::move(e); }
  void setInstallStep(InstallStep step) { installStep_ = std::move(step); }

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* bAnnul = nullptr;

 private:
  void buildWindow();
  void bAnnulClick();
  void IdHTTP1WorkBegin(qint64 expected);
  void IdHTTP1Work(qint64 received);
  void IdHTTP1WorkEnd();
  void requestEnd();
  void showStatus(const QString& text);
  enum class Failure { Transfer, TooLarge, Silent };
  void reportDownloadError(QNetworkReply* reply, Failure failure, qint64 maxBytes);
  // The host of the update folder, as the user knows it.
  QString siteName() const;
  // Message boxes close at once once the end was asked for: they answer No / OK unseen.
  int message(const QString& text, MsgType type);

  QString tempDir() const { return config_.programDir + "temp"; }
  bool resetTempDir();
  void removeTempDir();
  // Downloads `name` into temp, checks its signature and unpacks it into temp/new; the path of
  // the unpacked folder, or empty after the error was shown.
  QString fetchVerifiedArchive(const QString& name);
  bool signatureOk(const QString& name, const QString& path);
  // The unpacked program must be newer than the installed one.
  bool stagedProgramNewer(const QString& staged, const QString& program);
  bool installStaged(const QString& staged);
  void closeRunningProgram();
  void recordCheckDate();

  UpdateConfig config_;
  Services& services_;
  Role role_;
  bool endRequested_ = false;
  bool downloading_ = false;  // the download-running flag
  bool versionFileFetched_ = false;
  std::function<void()> onEnd_;
  ArchiveExtractor extractor_;
  InstallStep installStep_;
  QNetworkAccessManager* IdHTTP1 = nullptr;
  QPointer<QNetworkReply> reply_;
};

}  // namespace vd
