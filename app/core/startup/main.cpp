/*
 * Hands the arguments to orbiscopeMain and returns its exit code.
 */
#include "OrbiscopeMain.h"

int main(int argc, char** argv) { return orbiscopeMain(argc, argv); }
