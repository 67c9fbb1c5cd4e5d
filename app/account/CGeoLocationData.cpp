/*
 * Registers the metatype so CGeoLocationData can travel through queued signal connections.
 */
#include "CGeoLocationData.h"

void CGeoLocationData::registerMetaType() { qRegisterMetaType<CGeoLocationData>("CGeoLocationData"); }
