#pragma once
// A published update folder served over HTTP on loopback, signed with a key made for the test,
// and a program directory holding stand-in program files that carry a version marker.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sodium.h>
#include <zip.h>

#include "settings.h"
#include "tfupd.h"

namespace vd::test {

// A stand-in program file: a shell script that carries the version marker the client reads.
inline QByteArray programText(const QString& version, const QString& tag = "old") {
  return QString("#!/bin/sh\n# VERDISCA_VERSION=%1\necho %2\n").arg(version, tag).toUtf8();
}

struct ZipItem {
  QString name;
  QByteArray content;
  quint32 mode = 0100644;
};

inline QByteArray makeZip(const QList<ZipItem>& items) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("a.zip"));
  int err = 0;
  zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const ZipItem& it : items) {
    const QByteArray name = it.name.toUtf8();
    zip_source_t* src = zip_source_buffer(z, it.content.constData(), zip_uint64_t(it.content.size()), 0);
    const zip_int64_t i = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8);
    zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, it.mode << 16);
  }
  zip_close(z);
  QFile f(QString::fromLocal8Bit(path));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

struct KeyPair {
  QByteArray pk = QByteArray(crypto_sign_PUBLICKEYBYTES, 0), sk = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
  KeyPair() {
    if (sodium_init() < 0) qFatal("libsodium");
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
  }
  QString publicBase64() const { return QString::fromLatin1(pk.toBase64()); }
  QByteArray sign(const QByteArray& data) const {
    QByteArray sig(crypto_sign_BYTES, 0);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char*>(sk.constData()));
    return sig.toBase64();
  }
};

// python3's http.server on 127.0.0.1, serving a folder that holds /dmdocuments/update/.
class UpdateSite {
 public:
  KeyPair key;

  UpdateSite() {
    QDir().mkpath(folder());
    server_.setProgram("python3");
    server_.setArguments({"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root_.path()});
    server_.start();
    QByteArray out;
    static const QRegularExpression portRe("port (\\d+)");
    const bool started = QTest::qWaitFor([&] {
      server_.waitForReadyRead(200);
      out += server_.readAllStandardOutput();
      return portRe.match(QString::fromLatin1(out)).hasMatch();
    }, 20000);
    if (started) port_ = portRe.match(QString::fromLatin1(out)).captured(1).toInt();
  }
  ~UpdateSite() {
    server_.kill();
    server_.waitForFinished(5000);
  }
  bool running() const { return port_ > 0; }
  // Removes everything published, so that one server serves every test of a program.
  void clear() const {
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
  }
  QString url() const { return QString("http://127.0.0.1:%1/dmdocuments/update/").arg(port_); }
  QString folder() const { return root_.path() + "/dmdocuments/update/"; }

  void setVersions(const QString& ver, const QString& verUpd) const {
    write("vd_upd", QString("[Version]\r\nver=%1\r\nver_upd=%2\r\n").arg(ver, verUpd).toUtf8());
  }
  // Publishes `data` with the signature of `signed_` (the same bytes unless a test tampers).
  void publish(const QString& name, const QByteArray& data, const QByteArray& signed_ = {},
               const KeyPair* signer = nullptr) const {
    write(name, data);
    write(name + ".sig", (signer ? *signer : key).sign(signed_.isNull() ? data : signed_));
  }
  void write(const QString& name, const QByteArray& data) const {
    QFile f(folder() + name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
  }

 private:
  QTemporaryDir root_;
  QProcess server_;
  int port_ = 0;
};

// A program directory with vddb.ini, the installed program files and a file of the user's.
class ProgramDir {
 public:
  ProgramDir() {
    write("vddb.ini", "[Database]\r\ndatadir=data\\\r\n[MAJ]\r\njour=7\r\ndate=\r\n");
    write("verdisca", programText("1.5.0.0"));
    write("vd_upd", programText("1.5.0.0"));
    write("notes.txt", "à garder");
  }
  QString path() const { return dir_.path() + "/"; }
  void write(const QString& rel, const QByteArray& data) const {
    QFile f(path() + rel);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
  }
  QByteArray read(const QString& rel) const {
    QFile f(path() + rel);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool exists(const QString& rel) const { return QFileInfo::exists(path() + rel); }
  // Every file name and content, to compare before and after a run.
  QMap<QString, QByteArray> snapshot() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      files.insert(QDir(path()).relativeFilePath(p), read(QDir(path()).relativeFilePath(p)));
    }
    return files;
  }

  UpdateConfig config(const UpdateSite& site) const {
    UpdateConfig c;
    c.programDir = path();
    c.folderUrl = site.url();
    c.publicKey = site.key.publicBase64();
    c.closeWaitMs = 3000;
    return c;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace vd::test
