#pragma once
// What the plant sheet's toolbar does with the current plant outside the sheet itself: the web
// search address, the exchange file written to a chosen file or sent by mail, and the import.
#include <QString>

class TData;

namespace vd {

class DesktopService;
class DialogService;

// host + "/search?q=" + genus "%20" species ["%20" variety]; each name percent-encoded.
QString webSearchAddress(const QString& host, const QString& genre, const QString& esp, const QString& var);

// "genus-species", with characters that would leave the folder or that file names cannot hold
// replaced by "_".
QString exchangeFileName(const QString& genre, const QString& esp);

// Asks for the file (proposed in `folder`), asks before replacing an existing one, writes it and
// says so. True when the file was written.
bool exportPlantFile(TData& data, DialogService& dialogs, int idplante, const QString& folder,
                     const QString& genre, const QString& esp);

// Writes the exchange file into a folder of its own under `tempFolder` and hands it to the mail
// client; the file and its folder are removed afterwards, whatever happened. 0 when sent.
int mailPlantFile(TData& data, DialogService& dialogs, DesktopService& desktop, int idplante,
                  const QString& tempFolder, const QString& genre, const QString& esp);

// Asks for an exchange file in `folder` and imports it: the new plant's key, or 0.
int importPlantFile(TData& data, DialogService& dialogs, const QString& folder);

}  // namespace vd
