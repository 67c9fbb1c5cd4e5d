/*
 * Owns one QFile and forwards each operation to it unchanged. The name must be set before opening,
 * and the destructor closes a file that is still open. exists checks any given path rather than
 * the owned file.
 */
#include "CQFileConnector.h"

#include <QFile>

CQFileConnector::CQFileConnector() : mpFile(new QFile()) {}

CQFileConnector::~CQFileConnector() {
  if (mpFile->isOpen()) mpFile->close();
  delete mpFile;
}

// QFile's WriteOnly truncates an existing file and creates a missing one.
bool CQFileConnector::openWriteOnly() { return mpFile->open(QIODevice::WriteOnly); }
bool CQFileConnector::openReadOnly() { return mpFile->open(QIODevice::ReadOnly); }
bool CQFileConnector::isOpen() { return mpFile->isOpen(); }
qint64 CQFileConnector::write(const QByteArray& data) { return mpFile->write(data); }
qint64 CQFileConnector::write(const char* data, qint64 size) { return mpFile->write(data, size); }
void CQFileConnector::close() { mpFile->close(); }
bool CQFileConnector::flush() { return mpFile->flush(); }
bool CQFileConnector::exists(QString path) { return QFile::exists(path); }
void CQFileConnector::setFileName(const QString& name) { mpFile->setFileName(name); }
QString CQFileConnector::fileName() { return mpFile->fileName(); }
bool CQFileConnector::remove() { return mpFile->remove(); }
// Resizing works on the named file, opened or not, and can truncate or extend it.
bool CQFileConnector::resize(qint64 size) { return mpFile->resize(size); }
QByteArray CQFileConnector::readAll() { return mpFile->readAll(); }
