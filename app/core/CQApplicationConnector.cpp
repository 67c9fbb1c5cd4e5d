/*
 * Returns the version text set on the application object.
 */
#include "CQApplicationConnector.h"

#include <QCoreApplication>

QString CQApplicationConnector::applicationVersion() { return QCoreApplication::applicationVersion(); }
