#pragma once

// An Ed25519 key pair made for one test run, to sign files the way the maker signs its
// installers ("<file>.sig" beside the file).

#include <QByteArray>
#include <QString>

class TestSigningKey {
 public:
  TestSigningKey();
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;

  QByteArray publicKeyPem() const;
  QByteArray sign(const QByteArray& kContent) const;
  // Writes the signature of kPath's content to kPath + ".sig".
  bool signFile(const QString& kPath) const;

 private:
  void* mpKey;
};
