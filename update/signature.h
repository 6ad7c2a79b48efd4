#pragma once
// Downloads from the update folder are installed only when they carry the maker's Ed25519
// signature: a file "<name>.sig" beside each, 64 bytes raw or in base64.
#include <QByteArray>
#include <QString>

namespace vd {

// True when `signature` is the signature of `data` by the key `publicKeyBase64`.
bool signatureValid(const QByteArray& data, const QByteArray& signature, const QString& publicKeyBase64);
// The same for a file on disk.
bool fileSignatureValid(const QString& path, const QByteArray& signature, const QString& publicKeyBase64);

}  // namespace vd
