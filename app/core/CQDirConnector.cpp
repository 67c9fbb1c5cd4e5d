/*
 * Owns one QDir that starts at the current folder; setPath moves it, and mkpath resolves relative
 * paths against it.
 */
#include "CQDirConnector.h"

#include <QDir>

CQDirConnector::CQDirConnector() : mpDir(new QDir(QString())) {}
CQDirConnector::~CQDirConnector() { delete mpDir; }

bool CQDirConnector::mkpath(const QString& path) { return mpDir->mkpath(path); }
void CQDirConnector::setPath(const QString& path) { mpDir->setPath(path); }
