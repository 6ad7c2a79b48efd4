#pragma once
// Picture files of the plants: where they live, bringing a file into the picture folder (copied or
// scaled), and recording it. A name that comes from the user or from a row is reduced to a bare
// file name, so nothing is ever read, written or deleted outside the picture folder.
#include <QSize>
#include <QString>

class TData;

namespace vd {

class DialogService;
struct Settings;

// The picture folder without a trailing separator, with "/" separators.
QString pictureFolder(const Settings& s);
// The bare file name of a path given with "/" or "\" separators; empty for "", "." and "..".
QString bareFileName(const QString& path);
// Full path of a stored picture name inside the folder; empty when the name is not a bare file name.
QString picturePath(const QString& folder, const QString& lien);
// True when the file's folder is the picture folder itself, whatever the letter case.
bool inPictureFolder(const QString& file, const QString& folder);
// Size whose longer side is `side`, proportions kept, rounded to the nearest pixel (halves to even).
QSize scaledSize(const QSize& size, int side);
// Reads a picture, scales it (scaledSize) and writes it to target in the format it was read in
// (JPEG at quality 90), replacing it. False with nothing written and the reason in French when the
// file is no readable picture or cannot be written.
bool scalePicture(const QString& source, const QString& target, int side, QString* error = nullptr);
// Copies, replacing a file of that name.
bool copyPicture(const QString& source, const QString& target);
// Removes a stored picture's file; false when it could not be removed.
bool deletePictureFile(const QString& folder, const QString& lien);

// What the picture dialog's OK does with its fields.
struct PictureRequest {
  QString file;      // full path chosen by the user
  QString legende;
  bool scale = true;
  QString sizeX, sizeY;
  bool modified = false;  // change an existing picture instead of adding one
  int idplante = 0;
  int idimage = 0;
};

enum class PictureOutcome { Recorded, StayOpen };

PictureOutcome recordPicture(TData& data, DialogService& dialogs, const Settings& settings, const PictureRequest& r);

}  // namespace vd
