/*
 * Construction zeroes the four ints through their initialisers, and copying duplicates every field
 * including the EDID parser.
 */
#include "panelfacts/DisplayInfoWin.h"

DisplayInfoWin::DisplayInfoWin() = default;
DisplayInfoWin::~DisplayInfoWin() = default;
DisplayInfoWin::DisplayInfoWin(const DisplayInfoWin&) = default;
DisplayInfoWin& DisplayInfoWin::operator=(const DisplayInfoWin&) = default;
