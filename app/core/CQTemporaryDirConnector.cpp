/*
 * Owns a QTemporaryDir created at construction. isValid reports whether creation succeeded, and
 * the folder is removed on destruction unless auto-remove is off.
 */
#include "CQTemporaryDirConnector.h"

#include <QTemporaryDir>

CQTemporaryDirConnector::CQTemporaryDirConnector() : mpDir(new QTemporaryDir()) {}
CQTemporaryDirConnector::~CQTemporaryDirConnector() { delete mpDir; }

bool CQTemporaryDirConnector::isValid() { return mpDir->isValid(); }
void CQTemporaryDirConnector::setAutoRemove(bool autoRemove) { mpDir->setAutoRemove(autoRemove); }
QString CQTemporaryDirConnector::path() { return mpDir->path(); }
