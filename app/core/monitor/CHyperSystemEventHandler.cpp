/*
 * Keeps two callback lists per event; each setter replaces its whole list, and each run method
 * calls a copy of its list in insertion order, so an empty list runs nothing.
 */
#include "CHyperSystemEventHandler.h"

CHyperSystemEventHandler::~CHyperSystemEventHandler() = default;

void CHyperSystemEventHandler::setEventCallbacks(const Callbacks& kCallbacks) {
  mEventCallbacks = kCallbacks;
}

void CHyperSystemEventHandler::setDelayedCallbacks(const Callbacks& kCallbacks) {
  mDelayedCallbacks = kCallbacks;
}

void CHyperSystemEventHandler::runEventCallbacks() {
  // A copy: a callback may process events and so re-enter the handler.
  const Callbacks kCallbacks = mEventCallbacks;
  for (const auto& kCallback : kCallbacks) kCallback();
}

void CHyperSystemEventHandler::runDelayedCallbacks() {
  // Copied for the same reason as the event callbacks: a delayed callback may replace the list
  // while it runs.
  const Callbacks kCallbacks = mDelayedCallbacks;
  for (const auto& kCallback : kCallbacks) kCallback();
}
