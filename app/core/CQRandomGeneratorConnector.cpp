#include "CQRandomGeneratorConnector.h"

#include <QRandomGenerator64>

// QRandomGenerator64's own generate() would draw 64 bits and drop half of them.
quint32 CQRandomGeneratorConnector::generate() {
  return QRandomGenerator64::global()->QRandomGenerator::generate();
}
