// The picture backup against Info-ZIP's zip with the same choices (already-compressed types
// stored, the rest deflated at the default level): a generated folder, half pictures that do
// not compress (random bytes, .jpg), half text. Usage: bench_zip [megabytes=1024] [folder]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "ziparchive.h"

namespace {

constexpr qint64 MB = 1 << 20;

// Writes 2 MB files until the requested size is reached, so the default 1024 MB gives 512 files;
// even-numbered files are random .jpg, odd ones are text.
void generate(const QString& root, qint64 megabytes) {
  QRandomGenerator rng(20);
  const QByteArray words = "Cattleya labiata rempotage floraison Paphiopedilum arrosage engrais tuteur serre ";
  qint64 written = 0;
  for (int i = 0; written < megabytes * MB; ++i) {
    // Files are grouped by 100 into three-digit folders: file 250 goes into "002".
    const QString dir = root + QStringLiteral("/%1").arg(i / 100, 3, 10, QChar('0'));
    QDir().mkpath(dir);
    const bool picture = i % 2 == 0;
    QFile f(dir + QStringLiteral("/photo-%1.%2").arg(i).arg(picture ? "jpg" : "txt"));
    if (!f.open(QIODevice::WriteOnly)) return;
    QByteArray data(qsizetype(2 * MB), Qt::Uninitialized);
    if (picture) {
      // Fills the buffer exactly, 4 bytes per 32-bit value.
      rng.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    } else {
      // Text is drawn character by character from the word list, so deflate has something to
      // compress.
      for (qsizetype p = 0; p < data.size(); ++p) data[p] = words[int(rng.bounded(quint32(words.size())))];
    }
    f.write(data);
    written += data.size();
  }
}

double ours(const QString& root, const QString& zipFile) {
  QElapsedTimer t;
  t.start();
  // The progress callback never cancels, so the timing covers the whole write.
  const auto out = vd::zip::writeArchive(zipFile, vd::zip::folderEntries(root), [](int, int) { return true; });
  if (!out.ok) std::fprintf(stderr, "échec : %s\n", qPrintable(out.error));
  return t.elapsed() / 1000.0;
}

double infoZip(const QString& root, const QString& zipFile) {
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.setWorkingDirectory(root);
  // The -n suffixes repeat the extensions that isCompressedType stores, so both tools make the
  // same store or deflate choice.
  p.start("zip", {"-r", "-q", "-n", ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:"
                              ".jar:.exe:.jpg:.jpeg:.7z:.mp3:.wmv:.wma:.dvr:.avi",
                  zipFile, "."});
  if (!p.waitForFinished(-1) || p.exitCode() != 0) std::fprintf(stderr, "zip : échec (installé ?)\n");
  return t.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
  QTemporaryDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) + "/bench-zip-XXXXXX" : QDir::tempPath() + "/bench-zip-XXXXXX");
  const QString root = tmp.filePath("photos");
  generate(root, megabytes);
  std::printf("dossier : %lld Mo (moitié .jpg aléatoires, moitié texte)\n", megabytes);
  // Each run twice, alternating, so both see the same page cache.
  double a = 0, b = 0;
  for (int round = 0; round < 2; ++round) {
    // The previous round's archives are removed so that each run writes a fresh file.
    QFile::remove(tmp.filePath("ours.zip"));
    QFile::remove(tmp.filePath("infozip.zip"));
    a += ours(root, tmp.filePath("ours.zip"));
    b += infoZip(root, tmp.filePath("infozip.zip"));
  }
  // Sizes are whole megabytes, rounded down by integer division.
  std::printf("Verdisca (libzip) : %.2f s, %lld Mo\n", a / 2, QFileInfo(tmp.filePath("ours.zip")).size() / MB);
  std::printf("Info-ZIP zip      : %.2f s, %lld Mo\n", b / 2, QFileInfo(tmp.filePath("infozip.zip")).size() / MB);
  std::printf("rapport des temps Verdisca / Info-ZIP : %.2f\n", a / b);
  return 0;
}
