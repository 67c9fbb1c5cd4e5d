/*
 * Runs an HTTP/1.1 server for tests on a kernel-chosen loopback port, one request per connection.
 * An accept thread polls the listening socket and a wake pipe and starts a thread per connection.
 * That thread reads the request, picks a reply under the mutex (scripted route, handler, served
 * folder or default), optionally waits, then writes the reply, which may fix its length, be
 * chunked, slowed, stalled or cut. Routes, counters, recorded requests, latency and stall state
 * are all shared under mMutex. mWake wakes waiting threads on Stop or ReleaseStalls.
 */
#include "testsupport/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A header over 64 KiB or a body over 64 MiB drops the request. Bodies are sent in 256 KiB pieces
// unless the reply asks for slow pieces.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;
constexpr std::size_t kPieceBytes = 256 * 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& kText) {
  // Strips leading spaces and tabs and trailing spaces, tabs and CRs. An all-blank text gives an
  // empty string.
  const auto kBegin = kText.find_first_not_of(" \t");
  if (kBegin == std::string::npos) return {};
  const auto kEnd = kText.find_last_not_of(" \t\r");
  return kText.substr(kBegin, kEnd - kBegin + 1);
}

const char* ReasonFor(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Any status not listed gets the reason "Status" unless the reply sets its own reason.
    default: return "Status";
  }
}

bool HasHeader(const std::vector<std::pair<std::string, std::string>>& kHeaders,
               const std::string& kName) {
  const std::string kWanted = Lower(kName);
  return std::any_of(kHeaders.begin(), kHeaders.end(),
                     [&](const auto& kPair) { return Lower(kPair.first) == kWanted; });
}

constexpr std::size_t kPatternLength = 65521;

// Builds the byte pattern once; static local initialisation is thread-safe. The server and
// GeneratedByte/GeneratedBody read the same bytes, so a test can check a download byte for byte.
// The pattern repeats every kPatternLength bytes.
const std::vector<unsigned char>& Pattern() {
  static const std::vector<unsigned char> kPattern = [] {
    std::vector<unsigned char> pattern(kPatternLength);
    for (std::size_t i = 0; i < kPatternLength; ++i) {
      pattern[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    }
    return pattern;
  }();
  return kPattern;
}

// Decodes %XX escapes and passes every other character through unchanged. Example: "a%2Fb" becomes
// "a/b". A '%' not followed by two hex digits, as in a trailing "%4" or "%zz", sets *pOk to false
// and returns an empty string.
std::string PercentDecode(const std::string& kText, bool* pOk) {
  std::string out;
  *pOk = true;
  for (std::size_t i = 0; i < kText.size(); ++i) {
    if (kText[i] != '%') {
      out += kText[i];
      continue;
    }
    if (i + 2 >= kText.size() || !std::isxdigit(static_cast<unsigned char>(kText[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(kText[i + 2]))) {
      *pOk = false;
      return {};
    }
    out += static_cast<char>(std::stoi(kText.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

// Where the bytes of one reply body come from.
class BodySource {
 public:
  // A file path takes precedence, then a generated size, then the literal body. If the file cannot
  // be opened or stat'd its size stays 0, and an open failure is reported by FileFailed.
  explicit BodySource(const HttpReply& kReply) : mReply(kReply) {
    if (!kReply.filePath.empty()) {
      mFd = ::open(kReply.filePath.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat info {};
      if (mFd >= 0 && ::fstat(mFd, &info) == 0) mSize = static_cast<std::uint64_t>(info.st_size);
    } else if (kReply.generatedSize > 0) {
      mSize = kReply.generatedSize;
    } else {
      mSize = kReply.body.size();
    }
  }
  ~BodySource() {
    if (mFd >= 0) ::close(mFd);
  }
  BodySource(const BodySource&) = delete;
  BodySource& operator=(const BodySource&) = delete;

  bool FileFailed() const { return !mReply.filePath.empty() && mFd < 0; }
  std::uint64_t Size() const { return mSize; }

  // Fills up to kCount bytes from kOffset into pBuffer; returns the count, 0 on a read error.
  std::size_t Read(std::uint64_t offset, char* pBuffer, std::size_t count) const {
    if (mFd >= 0) {
      // pread uses its own offset and leaves no shared file position. A short read returns fewer
      // bytes; EOF or an error returns 0, which ends the send.
      const ssize_t kGot = ::pread(mFd, pBuffer, count, static_cast<off_t>(offset));
      return kGot > 0 ? static_cast<std::size_t>(kGot) : 0;
    }
    if (mReply.generatedSize > 0) {
      const auto& kPattern = Pattern();
      std::size_t done = 0;
      while (done < count) {
        // Copies in pieces that wrap at the pattern's end. Example: offset 65520 and count 3 take
        // 1 byte from index 65520, then 2 bytes from index 0.
        const std::size_t kAt = static_cast<std::size_t>((offset + done) % kPatternLength);
        const std::size_t kPiece = std::min(count - done, kPatternLength - kAt);
        std::memcpy(pBuffer + done, kPattern.data() + kAt, kPiece);
        done += kPiece;
      }
      return count;
    }
    // SendRange only asks for ranges within Size, so the copy stays inside the body.
    std::memcpy(pBuffer, mReply.body.data() + offset, count);
    return count;
  }

 private:
  // Held by reference, so the reply must outlive this object.
  const HttpReply& mReply;
  int mFd = -1;
  std::uint64_t mSize = 0;
};

}  // namespace

std::string HttpRequest::Header(const std::string& kName) const {
  const std::string kWanted = Lower(kName);
  for (const auto& kPair : headers) {
    if (Lower(kPair.first) == kWanted) return kPair.second;
  }
  return {};
}

HttpReply HttpReply::Text(int status, std::string body, std::string contentType) {
  HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers.emplace_back("Content-Type", std::move(contentType));
  return reply;
}

HttpReply HttpReply::Json(std::string body, int status) {
  return Text(status, std::move(body), "application/json");
}

HttpReply HttpReply::Status(int status) {
  HttpReply reply;
  reply.status = status;
  return reply;
}

HttpReply HttpReply::Redirect(int status, std::string location) {
  HttpReply reply;
  reply.status = status;
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

HttpReply HttpReply::Generated(std::uint64_t size) {
  HttpReply reply;
  reply.generatedSize = size;
  reply.headers.emplace_back("Content-Type", "application/octet-stream");
  return reply;
}

HttpReply HttpReply::File(std::string path, std::string contentType) {
  HttpReply reply;
  reply.filePath = std::move(path);
  reply.headers.emplace_back("Content-Type", std::move(contentType));
  return reply;
}

unsigned char HttpReply::GeneratedByte(std::uint64_t offset) {
  return Pattern()[static_cast<std::size_t>(offset % kPatternLength)];
}

std::string HttpReply::GeneratedBody(std::uint64_t size) {
  std::string body(static_cast<std::size_t>(size), '\0');
  for (std::uint64_t i = 0; i < size; ++i) body[i] = static_cast<char>(GeneratedByte(i));
  return body;
}

// A route has either a reply list or a handler. next walks through the replies and stays on the
// last one, which then repeats.
struct LoopbackHttpServer::Route {
  std::vector<HttpReply> replies;
  std::size_t next = 0;
  Handler handler;
};

struct LoopbackHttpServer::Connection {
  int fd = -1;  // -1 once the serving thread has closed it (guarded by the server's mutex)
  bool done = false;
  std::thread thread;
};

LoopbackHttpServer::LoopbackHttpServer() {
  mDefault = HttpReply::Text(404, "not found");
  // The pipe's read end is polled with the listening socket so that Stop can wake AcceptLoop.
  if (::pipe2(mWakePipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  mListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mListenFd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back into mPort.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(mListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(mListenFd, 64) != 0 ||
      ::getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(mListenFd);
    ::close(mWakePipe[0]);
    ::close(mWakePipe[1]);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  mPort = ntohs(address.sin_port);
  mAcceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

// Can be called more than once: after one full Stop, mStopping is set and the accept thread is no
// longer joinable, so later calls return at once.
void LoopbackHttpServer::Stop() {
  std::vector<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mStopping && !mAcceptThread.joinable()) return;
    mStopping = true;
    for (const auto& kConnection : mConnections) {
      // Shutdown rather than close wakes a serving thread blocked in recv or send while it still
      // owns the descriptor. The fd >= 0 check skips descriptors that thread has already closed.
      if (kConnection->fd >= 0) ::shutdown(kConnection->fd, SHUT_RDWR);
    }
  }
  mWake.notify_all();
  const char kByte = 'x';
  // One byte is enough to make the pipe readable for poll.
  [[maybe_unused]] const ssize_t kIgnored = ::write(mWakePipe[1], &kByte, 1);
  if (mAcceptThread.joinable()) mAcceptThread.join();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    connections.swap(mConnections);
  }
  // Joined outside the lock because each connection thread takes mMutex as its last step.
  for (const auto& kConnection : connections) {
    if (kConnection->thread.joinable()) kConnection->thread.join();
  }
  if (mListenFd >= 0) ::close(mListenFd);
  ::close(mWakePipe[0]);
  ::close(mWakePipe[1]);
  mListenFd = mWakePipe[0] = mWakePipe[1] = -1;
}

std::string LoopbackHttpServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(mPort);
}

std::string LoopbackHttpServer::Url(const std::string& kPath) const { return BaseUrl() + kPath; }

// A one-reply script, so the same reply is given every time.
void LoopbackHttpServer::Set(const std::string& kPath, HttpReply reply) {
  Script(kPath, {std::move(reply)});
}

void LoopbackHttpServer::Script(const std::string& kPath, std::vector<HttpReply> replies) {
  auto route = std::make_shared<Route>();
  route->replies = std::move(replies);
  std::lock_guard<std::mutex> lock(mMutex);
  // Replacing a route restarts its script. A request already holding the old route keeps it
  // through its shared_ptr.
  mRoutes[kPath] = std::move(route);
}

void LoopbackHttpServer::Handle(const std::string& kPath, Handler handler) {
  auto route = std::make_shared<Route>();
  route->handler = std::move(handler);
  std::lock_guard<std::mutex> lock(mMutex);
  mRoutes[kPath] = std::move(route);
}

// Folders are tried in the order they were added, and only when no exact route matches the path.
void LoopbackHttpServer::ServeFolder(const std::string& kPrefix, const std::string& kFolder) {
  std::lock_guard<std::mutex> lock(mMutex);
  mFolders.emplace_back(kPrefix, kFolder);
}

void LoopbackHttpServer::SetDefault(HttpReply reply) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDefault = std::move(reply);
}

void LoopbackHttpServer::SetLatency(std::chrono::milliseconds latency) {
  std::lock_guard<std::mutex> lock(mMutex);
  mLatency = latency;
}

// Stall remembers the generation it started in, so this releases only stalls already running; a
// stall that starts later waits again.
void LoopbackHttpServer::ReleaseStalls() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mStallGeneration;
  }
  mWake.notify_all();
}

std::size_t LoopbackHttpServer::RequestCount(const std::string& kPath) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto kFound = mCounts.find(kPath);
  return kFound == mCounts.end() ? 0 : kFound->second;
}

std::size_t LoopbackHttpServer::TotalRequests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests.size();
}

std::vector<HttpRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests;
}

// Script positions in routes are left as they are.
void LoopbackHttpServer::ResetCounts() {
  std::lock_guard<std::mutex> lock(mMutex);
  mCounts.clear();
  mRequests.clear();
}

// Counts connection threads that are not finished; finished ones stay listed until ReapFinished
// removes them.
std::size_t LoopbackHttpServer::OpenConnections() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<std::size_t>(std::count_if(
      mConnections.begin(), mConnections.end(), [](const auto& kC) { return !kC->done; }));
}

void LoopbackHttpServer::ReapFinished() {
  std::vector<std::shared_ptr<Connection>> finished;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto split = std::stable_partition(mConnections.begin(), mConnections.end(),
                                       [](const auto& kC) { return !kC->done; });
    finished.assign(split, mConnections.end());
    mConnections.erase(split, mConnections.end());
  }
  // Joined outside the lock: a finished thread may still be releasing mMutex after setting done.
  for (const auto& kConnection : finished) kConnection->thread.join();
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mWakePipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A readable wake pipe ends the loop even if a connection is waiting.
    if (fds[1].revents != 0) return;
    const int kFd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (kFd < 0) continue;
    // Reaping before each new connection keeps mConnections from growing with finished threads.
    ReapFinished();
    auto connection = std::make_shared<Connection>();
    connection->fd = kFd;
    std::lock_guard<std::mutex> lock(mMutex);
    // Checked under the lock: a connection added after Stop's shutdown pass would not be shut
    // down.
    if (mStopping) {
      ::close(kFd);
      return;
    }
    mConnections.push_back(connection);
    connection->thread = std::thread([this, kFd, connection] {
      Serve(kFd);
      std::lock_guard<std::mutex> doneLock(mMutex);
      // Resetting fd and closing it under the mutex means Stop never calls shutdown on a
      // descriptor number that is already closed and may have been reused.
      connection->fd = -1;
      ::close(kFd);
      connection->done = true;
    });
  }
}

namespace {

// Reads one request from fd; false when the client sent nothing usable.
bool ReadRequest(int fd, HttpRequest* pRequest) {
  std::string data;
  char buffer[16 * 1024];
  std::size_t headerEnd = std::string::npos;
  // Reads until the blank line. Bytes past it are kept in rest as the start of the body. The size
  // check comes before each recv, so the header may exceed the limit by up to one buffer.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) return false;
    const ssize_t kGot = ::recv(fd, buffer, sizeof(buffer), 0);
    if (kGot <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(kGot));
  }
  std::string head = data.substr(0, headerEnd);
  std::string rest = data.substr(headerEnd + 4);

  std::size_t lineEnd = head.find("\r\n");
  const std::string kRequestLine = head.substr(0, lineEnd);
  const auto kFirstBlank = kRequestLine.find(' ');
  const auto kSecondBlank = kRequestLine.find(' ', kFirstBlank + 1);
  // Example: "GET /a?b=1 HTTP/1.1" gives method "GET", target "/a?b=1", path "/a" and query "b=1".
  if (kFirstBlank == std::string::npos || kSecondBlank == std::string::npos) return false;
  pRequest->method = kRequestLine.substr(0, kFirstBlank);
  pRequest->target = kRequestLine.substr(kFirstBlank + 1, kSecondBlank - kFirstBlank - 1);
  const auto kQuestion = pRequest->target.find('?');
  pRequest->path = pRequest->target.substr(0, kQuestion);
  if (kQuestion != std::string::npos) pRequest->query = pRequest->target.substr(kQuestion + 1);

  // Lines without a colon are skipped. Duplicate names are all kept in order; Header returns the
  // first.
  while (lineEnd != std::string::npos) {
    const std::size_t kStart = lineEnd + 2;
    lineEnd = head.find("\r\n", kStart);
    const std::string kLine = head.substr(kStart, lineEnd == std::string::npos
                                                      ? std::string::npos
                                                      : lineEnd - kStart);
    const auto kColon = kLine.find(':');
    if (kColon == std::string::npos) continue;
    pRequest->headers.emplace_back(Trim(kLine.substr(0, kColon)), Trim(kLine.substr(kColon + 1)));
  }

  // A client that waits for leave to send its body gets it at once.
  if (Lower(pRequest->Header("Expect")) == "100-continue") {
    static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    if (::send(fd, kContinue, sizeof(kContinue) - 1, MSG_NOSIGNAL) < 0) return false;
  }

  const auto ReadMore = [&]() {
    const ssize_t kGot = ::recv(fd, buffer, sizeof(buffer), 0);
    if (kGot <= 0) return false;
    rest.append(buffer, static_cast<std::size_t>(kGot));
    return true;
  };

  // Each size line is hex; strtoul stops at the first non-hex character. The loop waits for the
  // data plus its CRLF. Example: "5\r\nhello\r\n0\r\n\r\n" gives "hello"; the zero-size chunk ends
  // the body.
  if (Lower(pRequest->Header("Transfer-Encoding")).find("chunked") != std::string::npos) {
    std::string body;
    for (;;) {
      std::size_t sizeEnd;
      while ((sizeEnd = rest.find("\r\n")) == std::string::npos) {
        if (!ReadMore()) return false;
      }
      const std::size_t kSize = std::strtoul(rest.substr(0, sizeEnd).c_str(), nullptr, 16);
      if (body.size() + kSize > kMaxBodyBytes) return false;
      while (rest.size() < sizeEnd + 2 + kSize + 2) {
        if (!ReadMore()) return false;
      }
      body.append(rest, sizeEnd + 2, kSize);
      rest.erase(0, sizeEnd + 2 + kSize + 2);
      if (kSize == 0) break;
    }
    pRequest->body = std::move(body);
    return true;
  }
  const std::string kLength = pRequest->Header("Content-Length");
  // With neither header the body stays empty. Bytes beyond Content-Length are ignored.
  if (!kLength.empty()) {
    const std::size_t kSize = std::strtoul(kLength.c_str(), nullptr, 10);
    if (kSize > kMaxBodyBytes) return false;
    while (rest.size() < kSize) {
      if (!ReadMore()) return false;
    }
    pRequest->body = rest.substr(0, kSize);
  }
  return true;
}

}  // namespace

void LoopbackHttpServer::Serve(int fd) {
  HttpRequest request;
  if (!ReadRequest(fd, &request)) return;
  const HttpReply kReply = Choose(request);
  std::chrono::milliseconds latency;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The server-wide latency is added to the reply's own. If Pause reports a stop, nothing is
    // sent.
    latency = mLatency + kReply.latency;
  }
  if (latency.count() > 0 && !Pause(latency)) return;
  SendReply(fd, request, kReply);
}

HttpReply LoopbackHttpServer::Choose(const HttpRequest& kRequest) {
  std::shared_ptr<Route> route;
  std::vector<std::pair<std::string, std::string>> folders;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The request is counted and recorded before matching, so unmatched requests show up in counts
    // too. An empty script gives the default reply.
    ++mCounts[kRequest.path];
    mRequests.push_back(kRequest);
    const auto kFound = mRoutes.find(kRequest.path);
    if (kFound != mRoutes.end()) {
      route = kFound->second;
      if (!route->handler) {
        HttpReply reply = route->replies.empty() ? mDefault : route->replies[route->next];
        if (route->next + 1 < route->replies.size()) ++route->next;
        return reply;
      }
    }
    // Folders are copied so they can be scanned without the lock. The handler is also called
    // unlocked, so it can call the server's locking methods.
    folders = mFolders;
    if (!route && folders.empty()) return mDefault;
  }
  if (route) return route->handler(kRequest);

  // Example: prefix "/files", folder "/srv" and path "/files/a%20b.txt" give "/srv/a b.txt". The
  // first folder whose prefix matches, followed by '/', decides; break means later folders are
  // never tried.
  for (const auto& [kPrefix, kFolder] : folders) {
    if (kRequest.path.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string kRelative = kRequest.path.substr(kPrefix.size());
    if (kRelative.empty() || kRelative[0] != '/') continue;
    bool decoded = false;
    const std::string kName = PercentDecode(kRelative.substr(1), &decoded);
    bool safe = decoded && !kName.empty();
    std::size_t start = 0;
    // Rejects empty, ".", ".." and NUL segments. A trailing slash makes an empty last segment: for
    // "a/", start reaches 2, the size, and that empty segment fails.
    while (safe && start <= kName.size()) {
      const std::size_t kEnd = std::min(kName.find('/', start), kName.size());
      const std::string kSegment = kName.substr(start, kEnd - start);
      if (kSegment.empty() || kSegment == "." || kSegment == ".." ||
          kSegment.find('\0') != std::string::npos) {
        safe = false;
      }
      start = kEnd + 1;
    }
    if (!safe) break;
    const std::string kPath = kFolder + "/" + kName;
    struct stat info {};
    // Only regular files are served. A file that disappears before SendReply opens it gets a 404.
    if (::stat(kPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return HttpReply::File(kPath);
    break;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  return mDefault;
}

// False when a stop is requested before or during the wait; true after the full duration.
bool LoopbackHttpServer::Pause(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(mMutex);
  return !mWake.wait_for(lock, duration, [this] { return mStopping; });
}

std::size_t LoopbackHttpServer::StalledCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mStalled;
}

// Holds the connection open until ReleaseStalls or Stop. Returns true only when released without a
// stop. The Leave guard lowers mStalled on every way out.
bool LoopbackHttpServer::Stall(int fd) {
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    generation = mStallGeneration;
    ++mStalled;
  }
  struct Leave {
    LoopbackHttpServer* pServer;
    ~Leave() {
      std::lock_guard<std::mutex> lock(pServer->mMutex);
      --pServer->mStalled;
    }
  } leave{this};
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      if (mWake.wait_for(lock, std::chrono::milliseconds(20),
                         [&] { return mStopping || mStallGeneration != generation; })) {
        return !mStopping;
      }
    }
    // Every 20 ms it checks for a hangup and drains incoming bytes, so poll does not keep
    // reporting them. A recv of 0 means the client closed.
    pollfd probe{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&probe, 1, 0) > 0) {
      if ((probe.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) return false;
      char sink[4096];
      if (::recv(fd, sink, sizeof(sink), MSG_DONTWAIT) <= 0) return false;
    }
  }
}

bool LoopbackHttpServer::SendAll(int fd, const char* pData, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. EINTR is retried.
    const ssize_t kSent = ::send(fd, pData, size, MSG_NOSIGNAL);
    if (kSent < 0 && errno == EINTR) continue;
    if (kSent <= 0) return false;
    pData += kSent;
    size -= static_cast<std::size_t>(kSent);
  }
  return true;
}

bool LoopbackHttpServer::SendReply(int fd, const HttpRequest& kRequest, const HttpReply& kGiven) {
  HttpReply fallback;
  const HttpReply* pReply = &kGiven;
  BodySource probe(kGiven);
  // An unopenable file becomes a 404 text reply; probe exists only to make this choice.
  if (probe.FileFailed()) {
    fallback = HttpReply::Text(404, "not found");
    pReply = &fallback;
  }
  const HttpReply& kReply = *pReply;
  const BodySource kSource(kReply);
  const std::uint64_t kSize = kSource.Size();

  std::string head = "HTTP/1.1 " + std::to_string(kReply.status) + " " +
                     (kReply.reason.empty() ? ReasonFor(kReply.status) : kReply.reason) + "\r\n";
  for (const auto& [kName, kValue] : kReply.headers) head += kName + ": " + kValue + "\r\n";
  // A Content-Length set in the reply is kept even if it differs from the bytes sent. Any other
  // framing sends neither length nor chunking, so the body ends when the connection closes.
  if (kReply.framing == HttpReply::Framing::Fixed && !HasHeader(kReply.headers, "Content-Length")) {
    head += "Content-Length: " + std::to_string(kSize) + "\r\n";
  }
  if (kReply.framing == HttpReply::Framing::Chunked) head += "Transfer-Encoding: chunked\r\n";
  head += "Connection: close\r\n\r\n";
  if (!SendAll(fd, head.data(), head.size())) return false;
  // HEAD gets only the head, still announcing the full body's length.
  if (kRequest.method == "HEAD") return true;

  // With slow pieces the buffer is one piece long, so each piece is one send followed by a delay.
  std::vector<char> buffer(kReply.slowPieceBytes > 0 ? kReply.slowPieceBytes : kPieceBytes);
  bool stalled = false;
  // Sends body bytes [offset, offset + count), honouring the stall, cut and slow settings.
  const auto SendRange = [&](std::uint64_t offset, std::uint64_t count) {
    while (count > 0) {
      // The stall happens once per reply. Pieces are trimmed to end exactly at stallAfter and
      // closeAfter. Example: stallAfter 1000 sends 1000 bytes, stalls, then sends the rest.
      // Reaching closeAfter returns false, and the connection closes with the body unfinished.
      if (!stalled && kReply.stallAfter != HttpReply::kNever && offset >= kReply.stallAfter) {
        stalled = true;
        if (!Stall(fd)) return false;
      }
      if (kReply.closeAfter != HttpReply::kNever && offset >= kReply.closeAfter) return false;
      std::uint64_t piece = std::min<std::uint64_t>(count, buffer.size());
      if (!stalled && kReply.stallAfter != HttpReply::kNever && offset < kReply.stallAfter) {
        piece = std::min<std::uint64_t>(piece, kReply.stallAfter - offset);
      }
      if (kReply.closeAfter != HttpReply::kNever) {
        piece = std::min<std::uint64_t>(piece, kReply.closeAfter - offset);
      }
      const std::size_t kRead = kSource.Read(offset, buffer.data(), static_cast<std::size_t>(piece));
      if (kRead == 0 || !SendAll(fd, buffer.data(), kRead)) return false;
      offset += kRead;
      count -= kRead;
      // The delay comes only between pieces, not after a range's last piece.
      if (kReply.slowPieceBytes > 0 && count > 0 && !Pause(kReply.slowPieceDelay)) return false;
    }
    return true;
  };

  if (kReply.framing != HttpReply::Framing::Chunked) return SendRange(0, kSize);

  // chunkSize 0 sends the body as one chunk. Example: size 10 with chunk 4 sends chunks of 4, 4
  // and 2, then "0\r\n\r\n". An empty body sends only the terminator. Stall and close offsets
  // count body bytes across chunks.
  const std::uint64_t kChunk = kReply.chunkSize > 0 ? kReply.chunkSize : std::max<std::uint64_t>(kSize, 1);
  for (std::uint64_t offset = 0; offset < kSize; offset += kChunk) {
    const std::uint64_t kCount = std::min(kChunk, kSize - offset);
    char line[32];
    const int kLength = std::snprintf(line, sizeof(line), "%llx\r\n",
                                      static_cast<unsigned long long>(kCount));
    if (!SendAll(fd, line, static_cast<std::size_t>(kLength)) || !SendRange(offset, kCount) ||
        !SendAll(fd, "\r\n", 2)) {
      return false;
    }
  }
  return SendAll(fd, "0\r\n\r\n", 5);
}

}  // namespace testsupport
