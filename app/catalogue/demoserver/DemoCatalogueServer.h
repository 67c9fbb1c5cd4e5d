#pragma once

// Serves a catalogue folder over the project's loopback HTTP server, the way the catalogue
// server and the content API answer Orbiscope:
//   <base>/{dev,test,official}/windows/<file of catalogue/>   static catalogue documents,
//                                                             icons and installers
//   <base>/api/explores                                       content/explores.json
//   POST <base>/api/application-details {"displayName": ...}  content/application-details/
//                                                             <display name without blanks>.json
//   <base>/media/<file of media/>                             pictures and pages
// "@BASE_URL@" in .json and .html files becomes the server's base address.

#include <string>

#include "testsupport/LoopbackHttpServer.h"

class DemoCatalogueServer {
 public:
  explicit DemoCatalogueServer(const std::string& kFolder);
  DemoCatalogueServer(const DemoCatalogueServer&) = delete;
  DemoCatalogueServer& operator=(const DemoCatalogueServer&) = delete;

  std::string CatalogueBaseUrl() const { return mServer.BaseUrl(); }
  std::string ContentApiBaseUrl() const { return mServer.BaseUrl() + "/api"; }
  // The address path of a catalogue file, for the official environment.
  static std::string CataloguePath(const std::string& kRelative);
  // A file of the folder as it is served (base address filled in); empty when missing.
  std::string Document(const std::string& kRelative) const;

  testsupport::LoopbackHttpServer& Server() { return mServer; }

  // The folder of the demo catalogue in the source tree.
  static std::string SourceFolder();

 private:
  void AddCatalogueFiles();
  void AddFolderFiles(const std::string& kSubfolder, const std::string& kPrefix);
  testsupport::HttpReply FileReply(const std::string& kRelative) const;

  std::string mFolder;
  testsupport::LoopbackHttpServer mServer;
};
