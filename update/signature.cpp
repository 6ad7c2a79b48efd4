/*
 * Checks an Ed25519 detached signature with libsodium, the public key given as base64 text and the
 * signature as raw bytes or base64.
 */
#include "signature.h"

#include <QFile>
#include <sodium.h>

namespace vd {

namespace {

QByteArray rawSignature(const QByteArray& sig) {
  // Exactly crypto_sign_BYTES bytes is taken as raw; anything else is trimmed and base64-decoded,
  // and a decoding error gives an empty array that fails the size check.
  if (sig.size() == crypto_sign_BYTES) return sig;
  return QByteArray::fromBase64(sig.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
}

}  // namespace

bool signatureValid(const QByteArray& data, const QByteArray& signature, const QString& publicKeyBase64) {
  // libsodium must be initialised before any other call; calling it again is allowed.
  if (sodium_init() < 0) return false;
  const QByteArray key = QByteArray::fromBase64(publicKeyBase64.trimmed().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray sig = rawSignature(signature);
  if (key.size() != crypto_sign_PUBLICKEYBYTES || sig.size() != crypto_sign_BYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                     reinterpret_cast<const unsigned char*>(data.constData()),
                                     quint64(data.size()),
                                     reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

bool fileSignatureValid(const QString& path, const QByteArray& signature, const QString& publicKeyBase64) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return signatureValid(f.readAll(), signature, publicKeyBase64);
}

}  // namespace vd
