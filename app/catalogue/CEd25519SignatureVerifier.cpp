/*
 * Checks a file against its detached signature with OpenSSL. The PEM public key is parsed into an
 * EVP_PKEY, the ".sig" file and the file itself are read whole, and EVP_DigestVerify checks both
 * in one call with no digest named, the one-shot form that Ed25519 needs. Every OpenSSL object is
 * held by a unique_ptr with its own deleter, so each early return frees what was made. The
 * constructor only tests the key; verify parses it again from the kept PEM each time.
 */
#include "CEd25519SignatureVerifier.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <memory>

namespace {

// Ed25519 signatures are 64 bytes, so a ".sig" file of any other length is refused before OpenSSL
// sees it.
constexpr qint64 kSignatureSize = 64;

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct BioFree {
  void operator()(BIO* p) const { BIO_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns null for an empty PEM, one that does not parse, or a key of another type; the BIO only
// borrows the bytes of kPem for the duration of the read.
Pkey readPublicKey(const QByteArray& kPem) {
  if (kPem.isEmpty()) return nullptr;
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(kPem.constData(), static_cast<int>(kPem.size())));
  if (!bio) return nullptr;
  Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  // A valid key of another type, such as RSA, is dropped here, so both hasKey() and verify()
  // accept only Ed25519 keys.
  if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
  return key;
}

// A read error after a successful open also counts as failure, so partly read content never
// reaches verification.
bool readFile(const QString& kPath, QByteArray& content) {
  QFile file(kPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  content = file.readAll();
  return file.error() == QFileDevice::NoError;
}

}  // namespace

CEd25519SignatureVerifier::CEd25519SignatureVerifier(const QByteArray& kPublicKeyPem)
    : mPublicKeyPem(kPublicKeyPem), mHasKey(readPublicKey(kPublicKeyPem) != nullptr) {
  if (!mHasKey) {
    qWarning() << "[ CEd25519SignatureVerifier::CEd25519SignatureVerifier ]"
               << "The maker's public key is missing or not an Ed25519 key";
  }
}

QString CEd25519SignatureVerifier::signaturePath(const QString& kFilePath) {
  return kFilePath + QStringLiteral(".sig");
}

bool CEd25519SignatureVerifier::verify(const QString& kFilePath) {
  // With no usable key every file fails at this point, and no signature file is even opened.
  const Pkey kKey = readPublicKey(mPublicKeyPem);
  if (!kKey) return false;
  QByteArray signature;
  if (!readFile(signaturePath(kFilePath), signature) || signature.size() != kSignatureSize) {
    qWarning() << "[ CEd25519SignatureVerifier::verify ]"
               << "verify : No usable signature for" << kFilePath;
    return false;
  }
  QByteArray content;
  if (!readFile(kFilePath, content)) {
    qWarning() << "[ CEd25519SignatureVerifier::verify ]"
               << "verify : Cannot read" << kFilePath;
    return false;
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  // The three null arguments leave the digest and engine unset, which Ed25519 requires; init fails
  // for a key it cannot use.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, kKey.get()) != 1)
    return false;
  const int kResult = EVP_DigestVerify(
      context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
      static_cast<size_t>(signature.size()), reinterpret_cast<const unsigned char*>(content.constData()),
      static_cast<size_t>(content.size()));
  // Any result other than 1, including an OpenSSL error, is treated as a mismatch.
  if (kResult != 1) {
    qWarning() << "[ CEd25519SignatureVerifier::verify ]"
               << "verify : Signature does not match the maker's key:" << kFilePath;
  }
  return kResult == 1;
}

// An unset setting and an unreadable file both give an empty QByteArray, which the constructor
// then reports as a missing key.
QByteArray CEd25519SignatureVerifier::publicKeyFromSettings(QSettings& settings) {
  QString path = settings.value(QStringLiteral("installer/publicKeyFile")).toString();
#ifdef ORBIS_DEMO_PUBLIC_KEY_FILE
  // The demo key is only a fallback, compiled in when ORBIS_DEMO_PUBLIC_KEY_FILE is defined, and
  // used only when the setting is empty.
  if (path.isEmpty()) path = QStringLiteral(ORBIS_DEMO_PUBLIC_KEY_FILE);
#endif
  QByteArray pem;
  if (path.isEmpty() || !readFile(path, pem)) return {};
  return pem;
}
