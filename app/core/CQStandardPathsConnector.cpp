/*
 * Returns Qt's writable local data folder for the application; the folder may not exist yet.
 */
#include "CQStandardPathsConnector.h"

#include <QStandardPaths>

QString CQStandardPathsConnector::writableLocation() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
