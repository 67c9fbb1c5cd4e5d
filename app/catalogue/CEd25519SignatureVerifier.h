#pragma once

#include <QByteArray>
#include <QString>

#include "CHyperSignatureVerifier.h"

class QSettings;

// Verifies the detached Ed25519 signature "<file>.sig" (the 64 signature bytes) of a file
// against the maker's public key (PEM).
class CEd25519SignatureVerifier : public CHyperSignatureVerifier {
 public:
  explicit CEd25519SignatureVerifier(const QByteArray& kPublicKeyPem);

  bool verify(const QString& kFilePath) override;

  // Whether the key given at construction is a usable Ed25519 public key.
  bool hasKey() const { return mHasKey; }

  // The signature file of a file.
  static QString signaturePath(const QString& kFilePath);

  // The maker's key: the PEM file named by the setting "installer/publicKeyFile", else the
  // key that signs the demo catalogue.
  static QByteArray publicKeyFromSettings(QSettings& settings);

 private:
  QByteArray mPublicKeyPem;
  bool mHasKey;
};
