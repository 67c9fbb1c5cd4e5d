/*
 * Registers one loopback HTTP route per file found at construction: each catalogue file under
 * three environment prefixes, each media file under /media/, plus two content API routes. Handlers
 * read their file again on every request, so edits to existing files show up, but files added
 * later get no route. JSON and HTML bodies have @BASE_URL@ replaced by the server's base address.
 */
#include "DemoCatalogueServer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef ORBIS_DEMO_CATALOGUE_FOLDER
#error "ORBIS_DEMO_CATALOGUE_FOLDER must name the demo catalogue folder"
#endif

namespace {

namespace fs = std::filesystem;

// Percent-encodes one path segment the way the client does: unreserved characters stay.
std::string EncodeSegment(const std::string& kSegment) {
  // Every other byte becomes % plus two upper-case hex digits, one escape per byte. A space
  // becomes %20, and é (two UTF-8 bytes) becomes %C3%A9.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : kSegment) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string EncodePath(const std::string& kRelative) {
  std::string out;
  std::stringstream parts(kRelative);
  std::string segment;
  bool first = true;
  // Splits on '/' so separators stay literal while each piece is encoded: "a b/c" becomes
  // "a%20b/c". A trailing slash is dropped, because getline yields no final empty piece.
  while (std::getline(parts, segment, '/')) {
    if (!first) {
      out += '/';
    }
    out += EncodeSegment(segment);
    first = false;
  }
  return out;
}

std::string ContentType(const std::string& kPath) {
  const std::string kExtension = fs::path(kPath).extension().string();
  if (kExtension == ".json") return "application/json";
  if (kExtension == ".png") return "image/png";
  if (kExtension == ".html") return "text/html; charset=utf-8";
  if (kExtension == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

bool IsTemplate(const std::string& kPath) {
  const std::string kExtension = fs::path(kPath).extension().string();
  return kExtension == ".json" || kExtension == ".html";
}

// kFound reports whether the file opened. A missing file yields empty text.
std::string ReadFile(const std::string& kPath, bool& kFound) {
  std::ifstream in(kPath, std::ios::binary);
  kFound = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, const std::string& kFrom, const std::string& kTo) {
  // The search resumes after the inserted text, so a replacement that contains kFrom is not
  // replaced again. Replacing "ab" with "xab" in "ab" gives "xab", and the next search starts at 3
  // and stops.
  for (size_t at = text.find(kFrom); at != std::string::npos; at = text.find(kFrom, at + kTo.size())) {
    text.replace(at, kFrom.size(), kTo);
  }
}

const char* const kEnvironments[] = {"/dev/windows/", "/test/windows/", "/official/windows/"};

}  // namespace

DemoCatalogueServer::DemoCatalogueServer(const std::string& kFolder) : mFolder(kFolder) {
  AddCatalogueFiles();
  AddFolderFiles("media", "/media/");
  mServer.Handle("/api/explores", [this](const testsupport::HttpRequest&) {
    return FileReply("content/explores.json");
  });
  // A body that is not JSON parses to an empty object, so it ends in a 404 like an empty name.
  // Spaces are removed to form the file name: "Bench App3" reads
  // content/application-details/BenchApp3.json. Names with slashes or backslashes, or starting
  // with a dot, are refused, so the name points to a file directly in that folder.
  mServer.Handle("/api/application-details", [this](const testsupport::HttpRequest& kRequest) {
    if (kRequest.method != "POST") {
      return testsupport::HttpReply::Status(405);
    }
    const QJsonObject kBody =
        QJsonDocument::fromJson(QByteArray::fromStdString(kRequest.body)).object();
    QString name = kBody.value(QStringLiteral("displayName")).toString();
    name.remove(QLatin1Char(' '));
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.'))) {
      return testsupport::HttpReply::Status(404);
    }
    return FileReply("content/application-details/" + name.toStdString() + ".json");
  });
}

std::string DemoCatalogueServer::SourceFolder() { return ORBIS_DEMO_CATALOGUE_FOLDER; }

std::string DemoCatalogueServer::CataloguePath(const std::string& kRelative) {
  return std::string("/official/windows/") + EncodePath(kRelative);
}

std::string DemoCatalogueServer::Document(const std::string& kRelative) const {
  bool found = false;
  std::string text = ReadFile(mFolder + "/" + kRelative, found);
  // Only found .json and .html files are templated; other types such as .png go out byte for byte.
  if (found && IsTemplate(kRelative)) {
    ReplaceAll(text, "@BASE_URL@", mServer.BaseUrl());
  }
  return text;
}

testsupport::HttpReply DemoCatalogueServer::FileReply(const std::string& kRelative) const {
  bool found = false;
  ReadFile(mFolder + "/" + kRelative, found);
  // A missing file answers 404. Otherwise the body comes from Document with the base address
  // filled in, and unknown extensions are served as application/octet-stream.
  if (!found) {
    return testsupport::HttpReply::Status(404);
  }
  return testsupport::HttpReply::Text(200, Document(kRelative), ContentType(kRelative));
}

void DemoCatalogueServer::AddCatalogueFiles() {
  // The same files appear under each environment path, so a client set to any of them reads one
  // catalogue.
  for (const char* kEnvironment : kEnvironments) {
    AddFolderFiles("catalogue", kEnvironment);
  }
}

void DemoCatalogueServer::AddFolderFiles(const std::string& kSubfolder, const std::string& kPrefix) {
  const fs::path kRoot = fs::path(mFolder) / kSubfolder;
  std::error_code error;
  // Errors, including a missing subfolder, end the walk without throwing and keep the routes
  // registered so far.
  for (fs::recursive_directory_iterator it(kRoot, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file()) {
      continue;
    }
    // Routes use forward slashes on every platform. The handler captures the unencoded relative
    // path and reads that file at request time.
    const std::string kRelative = fs::relative(it->path(), kRoot).generic_string();
    mServer.Handle(kPrefix + EncodePath(kRelative), [this, kSubfolder, kRelative](
                                                        const testsupport::HttpRequest&) {
      return FileReply(kSubfolder + "/" + kRelative);
    });
  }
}
