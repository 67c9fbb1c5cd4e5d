#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests and for the demo services. It listens on an
// ephemeral port, answers each path with a scripted reply (status, headers, fixed-length,
// chunked or close-delimited bodies, generated or file bodies, redirects, stalls, slow bodies,
// added latency), serves files from folders and counts what it was asked. Every reply closes
// its connection. Plain C++ and POSIX sockets; one thread per connection.
//
//   testsupport::LoopbackHttpServer server;
//   server.Set("/app.exe", testsupport::HttpReply::Text(200, "payload"));
//   fetch(server.Url("/app.exe"));
//   EXPECT_EQ(server.RequestCount("/app.exe"), 1u);

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;    // target without the query
  std::string query;   // text after "?", without it
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // a body announced by Content-Length

  // The first header of that name (case-insensitive); empty when absent.
  std::string Header(const std::string& kName) const;
};

struct HttpReply {
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);

  enum class Framing {
    Fixed,       // Content-Length announces the full body
    Chunked,     // Transfer-Encoding: chunked
    UntilClose,  // no length; the body ends when the connection closes
  };

  int status = 200;
  std::string reason;  // empty: the usual text for the status
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Framing framing = Framing::Fixed;
  std::size_t chunkSize = 0;  // chunked: bytes per chunk; 0: one chunk

  // A generated body of this many bytes (see GeneratedByte) in place of `body`; nothing is
  // held in memory, so large downloads cost the server nothing.
  std::uint64_t generatedSize = 0;
  // A body read from this file in place of `body` (404 when it cannot be opened).
  std::string filePath;

  std::chrono::milliseconds latency{0};  // waited before the status line
  // Body bytes sent, then the server holds the connection open and sends nothing more until
  // the client goes away, ReleaseStalls() or the server stops.
  std::size_t stallAfter = kNever;
  // Body bytes sent, then the connection is cut (a truncated body).
  std::size_t closeAfter = kNever;
  // A slow body: pieces of this many bytes with this pause between them.
  std::size_t slowPieceBytes = 0;
  std::chrono::milliseconds slowPieceDelay{0};

  static HttpReply Text(int status, std::string body, std::string contentType = "text/plain");
  static HttpReply Json(std::string body, int status = 200);
  static HttpReply Status(int status);
  static HttpReply Redirect(int status, std::string location);
  static HttpReply Generated(std::uint64_t size);
  static HttpReply File(std::string path, std::string contentType = "application/octet-stream");

  // Byte at offset of a generated body: a table of prime length repeated, so that shifted or
  // lost pieces show and the server fills its buffers by copying.
  static unsigned char GeneratedByte(std::uint64_t offset);
  // The first size bytes of a generated body.
  static std::string GeneratedBody(std::uint64_t size);
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  // Binds 127.0.0.1 on an ephemeral port and starts serving; throws std::runtime_error when
  // no socket can be had.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Stops accepting, ends every connection (stalls and pauses included) and joins.
  void Stop();

  std::uint16_t Port() const { return mPort; }
  std::string BaseUrl() const;                      // "http://127.0.0.1:<port>"
  std::string Url(const std::string& kPath) const;  // BaseUrl() + kPath

  // Routes by exact path (the query is ignored); the latest call for a path wins.
  void Set(const std::string& kPath, HttpReply reply);
  // Replies in turn; the last one repeats.
  void Script(const std::string& kPath, std::vector<HttpReply> replies);
  void Handle(const std::string& kPath, Handler handler);
  // GET/HEAD of kPrefix + "/relative/name" serves kFolder/relative/name ("..", "." and empty
  // path segments are refused with 404).
  void ServeFolder(const std::string& kPrefix, const std::string& kFolder);
  // Reply for paths without a route; 404 by default.
  void SetDefault(HttpReply reply);
  // Added before every reply, on top of the reply's own latency.
  void SetLatency(std::chrono::milliseconds latency);

  // Lets every stalled reply go on with the rest of its body.
  void ReleaseStalls();
  // Replies holding a stall right now.
  std::size_t StalledCount() const;

  std::size_t RequestCount(const std::string& kPath) const;
  std::size_t TotalRequests() const;
  std::vector<HttpRequest> Requests() const;
  void ResetCounts();
  // Connections open right now (stalled ones included).
  std::size_t OpenConnections() const;

 private:
  struct Route;
  struct Connection;

  void AcceptLoop();
  void Serve(int fd);
  HttpReply Choose(const HttpRequest& kRequest);
  bool SendReply(int fd, const HttpRequest& kRequest, const HttpReply& kReply);
  bool SendAll(int fd, const char* pData, std::size_t size);
  // Waits for up to kDuration; false when the server stops meanwhile.
  bool Pause(std::chrono::milliseconds duration);
  // Holds a stalled reply until released, the client goes away or the server stops; true
  // when the reply may go on.
  bool Stall(int fd);
  void ReapFinished();

  int mListenFd = -1;
  int mWakePipe[2] = {-1, -1};
  std::uint16_t mPort = 0;
  std::thread mAcceptThread;

  mutable std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopping = false;
  std::uint64_t mStallGeneration = 0;
  std::size_t mStalled = 0;
  std::map<std::string, std::shared_ptr<Route>> mRoutes;
  std::vector<std::pair<std::string, std::string>> mFolders;
  HttpReply mDefault;
  std::chrono::milliseconds mLatency{0};
  std::map<std::string, std::size_t> mCounts;
  std::vector<HttpRequest> mRequests;
  std::vector<std::shared_ptr<Connection>> mConnections;
};

}  // namespace testsupport
