#include "CQRandomGeneratorConnector.h"

#include <QRandomGenerator64>

quint32 CQRandomGeneratorConnector::generate() { return QRandomGenerator64::global()->generate(); }
