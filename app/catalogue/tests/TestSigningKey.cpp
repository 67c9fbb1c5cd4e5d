/*
 * Holds one Ed25519 key that OpenSSL generates in the constructor and the destructor frees; the
 * untyped member is cast back to EVP_PKEY at each use. The public half leaves as PEM for the code
 * under test, and signFile puts a raw signature beside a file.
 */
#include "TestSigningKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>

TestSigningKey::TestSigningKey() : mpKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(mpKey)); }

QByteArray TestSigningKey::publicKeyPem() const {
  BIO* pBio = BIO_new(BIO_s_mem());
  QByteArray pem;
  if (pBio && PEM_write_bio_PUBKEY(pBio, static_cast<EVP_PKEY*>(mpKey)) == 1) {
    char* pData = nullptr;
    // BIO_get_mem_data gives a pointer into the memory BIO, so the bytes are copied into the
    // QByteArray before BIO_free releases them.
    const long kSize = BIO_get_mem_data(pBio, &pData);
    pem = QByteArray(pData, static_cast<int>(kSize));
  }
  BIO_free(pBio);
  return pem;
}

QByteArray TestSigningKey::sign(const QByteArray& kContent) const {
  EVP_MD_CTX* pContext = EVP_MD_CTX_new();
  // An Ed25519 signature is 64 bytes; EVP_DigestSign sets size to the length written, and any
  // failure returns an empty array.
  QByteArray signature(64, '\0');
  size_t size = static_cast<size_t>(signature.size());
  const bool kSigned =
      EVP_DigestSignInit(pContext, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(mpKey)) == 1 &&
      EVP_DigestSign(pContext, reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(kContent.constData()),
                     static_cast<size_t>(kContent.size())) == 1;
  EVP_MD_CTX_free(pContext);
  return kSigned ? signature.left(static_cast<int>(size)) : QByteArray();
}

bool TestSigningKey::signFile(const QString& kPath) const {
  QFile file(kPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray kSignature = sign(file.readAll());
  QFile out(kPath + QStringLiteral(".sig"));
  return !kSignature.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         out.write(kSignature) == kSignature.size();
}
