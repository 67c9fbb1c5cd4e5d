#pragma once

#include <QString>
#include <memory>
#include <fstream>

// Orbiscope's program entry: start-up, event loop and shutdown. Returns the event loop's
// exit code, or -1 when another instance runs.
int orbiscopeMain(int argc, char** argv);

// Adds the three interface fonts to the font database, logging each result.
void loadApplicationFonts();

// Opens the display-control library's run-time log for appending wide text as UTF-8.
std::shared_ptr<std::wofstream> openScreenkeepLogStream(const QString& kPath);
