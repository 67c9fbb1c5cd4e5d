#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// One file for the managers; one Qt call per operation.
class CQFileConnector {
 public:
  CQFileConnector();
  virtual ~CQFileConnector();
  CQFileConnector(const CQFileConnector&) = delete;
  CQFileConnector& operator=(const CQFileConnector&) = delete;

  virtual bool openWriteOnly();
  virtual bool openReadOnly();
  virtual bool isOpen();
  virtual qint64 write(const QByteArray& data);
  virtual qint64 write(const char* data, qint64 size);
  virtual void close();
  virtual bool flush();
  // Whether a file exists at path; the connector's own file is not consulted.
  virtual bool exists(QString path);
  virtual void setFileName(const QString& name);
  virtual QString fileName();
  virtual bool remove();
  virtual bool resize(qint64 size);
  virtual QByteArray readAll();

 private:
  QFile* mpFile;
};
