#pragma once

#include <QString>
#include <memory>
#include <fstream>

class QCoreApplication;
class COAuthController;

// Orbiscope's program entry: start-up, event loop and shutdown. Returns the event loop's
// exit code, or -1 when another instance runs.
int orbiscopeMain(int argc, char** argv);

// Ends a sign-in in progress when the program ends; a second call adds no second connection.
void connectSignInCancel(QCoreApplication* pApplication, COAuthController* pSignIn);

// Adds the three interface fonts to the font database, logging each result.
void loadApplicationFonts();

// Opens the display-control library's run-time log for appending wide text as UTF-8.
std::shared_ptr<std::wofstream> openScreenkeepLogStream(const QString& kPath);
