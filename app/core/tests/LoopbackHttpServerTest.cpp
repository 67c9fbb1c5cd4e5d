// The shared loopback server, checked with libcurl as a client.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/TempDir.h"

using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;

namespace {

// status stays 0 when no response line arrived; headers holds every raw header line, including
// interim ones such as "100 Continue".
struct Fetched {
  CURLcode result = CURLE_OK;
  long status = 0;
  std::string body;
  std::string headers;
};

// Write callback for both body and headers; returning size * count tells libcurl every byte was
// taken, any other value ends the transfer with an error.
size_t Append(char* pData, size_t size, size_t count, void* pUser) {
  static_cast<std::string*>(pUser)->append(pData, size * count);
  return size * count;
}

// One easy handle per call: defaults are a 5-second time-out, no redirects and a GET; pPost turns
// it into a POST and pHeader adds one extra request header.
Fetched Fetch(const std::string& kUrl, long timeoutMs = 5000, bool follow = false,
              const char* pPost = nullptr, const char* pHeader = nullptr) {
  Fetched fetched;
  CURL* pCurl = curl_easy_init();
  curl_slist* pHeaders = pHeader != nullptr ? curl_slist_append(nullptr, pHeader) : nullptr;
  curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
  // Waiting for "100 Continue" no longer than the test would.
  curl_easy_setopt(pCurl, CURLOPT_EXPECT_100_TIMEOUT_MS, 30000L);
  curl_easy_setopt(pCurl, CURLOPT_URL, kUrl.c_str());
  curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &fetched.body);
  curl_easy_setopt(pCurl, CURLOPT_HEADERFUNCTION, &Append);
  curl_easy_setopt(pCurl, CURLOPT_HEADERDATA, &fetched.headers);
  curl_easy_setopt(pCurl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  if (pPost != nullptr) curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, pPost);
  fetched.result = curl_easy_perform(pCurl);
  // The status is read even after a failed transfer, so a cut or timed-out reply still reports
  // what arrived.
  curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &fetched.status);
  curl_easy_cleanup(pCurl);
  // The header list is freed only after cleanup, because the handle uses it until then.
  curl_slist_free_all(pHeaders);
  return fetched;
}

}  // namespace

// One 300000-byte body under three framings and as a generated reply, which must match
// GeneratedBody of the same size.
TEST(LoopbackHttpServer, FramingsDeliverTheWholeBody) {
  LoopbackHttpServer server;
  const std::string kBody = HttpReply::GeneratedBody(300000);
  HttpReply fixed = HttpReply::Text(200, kBody);
  HttpReply chunked = fixed;
  chunked.framing = HttpReply::Framing::Chunked;
  // 4099 does not divide 300000: 73 full chunks cover 299227 bytes and a last chunk of 773
  // follows.
  chunked.chunkSize = 4099;
  HttpReply untilClose = fixed;
  untilClose.framing = HttpReply::Framing::UntilClose;
  server.Set("/fixed", fixed);
  server.Set("/chunked", chunked);
  server.Set("/close", untilClose);
  server.Set("/generated", HttpReply::Generated(300000));

  for (const char* pPath : {"/fixed", "/chunked", "/close", "/generated"}) {
    const Fetched kGot = Fetch(server.Url(pPath));
    EXPECT_EQ(kGot.result, CURLE_OK) << pPath;
    EXPECT_EQ(kGot.status, 200) << pPath;
    // EXPECT_TRUE on == keeps a mismatch from printing both 300000-byte strings.
    EXPECT_TRUE(kGot.body == kBody) << pPath;
  }
  EXPECT_NE(Fetch(server.Url("/fixed")).headers.find("Content-Length: 300000"), std::string::npos);
  EXPECT_NE(Fetch(server.Url("/chunked")).headers.find("Transfer-Encoding: chunked"),
            std::string::npos);
}

// A script replies in order and then repeats its last reply; the query string does not affect
// matching, so "/flaky?x=1" counts toward "/flaky". Counts: 3 flaky, 2 moved, 1 target (reached
// only by following), 1 unknown, 7 in all.
TEST(LoopbackHttpServer, ScriptsRedirectsCountsAndUnknownPaths) {
  LoopbackHttpServer server;
  server.Script("/flaky", {HttpReply::Status(503), HttpReply::Text(200, "second")});
  server.Set("/moved", HttpReply::Redirect(302, "/target"));
  server.Set("/target", HttpReply::Text(200, "landed"));

  EXPECT_EQ(Fetch(server.Url("/flaky")).status, 503);
  EXPECT_EQ(Fetch(server.Url("/flaky?x=1")).body, "second");
  EXPECT_EQ(Fetch(server.Url("/flaky")).body, "second");
  EXPECT_EQ(Fetch(server.Url("/moved")).status, 302);
  EXPECT_EQ(Fetch(server.Url("/moved"), 5000, true).body, "landed");
  EXPECT_EQ(Fetch(server.Url("/nothing")).status, 404);

  EXPECT_EQ(server.RequestCount("/flaky"), 3u);
  EXPECT_EQ(server.RequestCount("/moved"), 2u);
  EXPECT_EQ(server.RequestCount("/target"), 1u);
  EXPECT_EQ(server.TotalRequests(), 7u);
  // Index 1 is the second request, the only one with a query.
  EXPECT_EQ(server.Requests()[1].query, "x=1");
}

TEST(LoopbackHttpServer, HandlersSeeMethodHeadersAndBody) {
  LoopbackHttpServer server;
  // The handler builds its reply from the request it was given, so the body shows what method and
  // body the server parsed.
  server.Handle("/token", [](const testsupport::HttpRequest& kRequest) {
    return HttpReply::Json("{\"got\":\"" + kRequest.method + " " + kRequest.body + "\"}");
  });
  const Fetched kGot = Fetch(server.Url("/token"), 5000, false, "code=abc");
  EXPECT_EQ(kGot.body, "{\"got\":\"POST code=abc\"}");
  // libcurl sends "Content-Type", so the lookup by the lower-case name must ignore case.
  EXPECT_EQ(server.Requests().at(0).Header("content-type"), "application/x-www-form-urlencoded");

  // A client that asks leave to send its body gets it at once.
  const std::string kLarge(5000, 'x');
  const Fetched kLargeGot =
      Fetch(server.Url("/token"), 20000, false, kLarge.c_str(), "Expect: 100-continue");
  // The server's interim "100 Continue" must arrive before the final reply, which carries the
  // whole 5000-byte body back.
  EXPECT_NE(kLargeGot.headers.find("HTTP/1.1 100 Continue"), std::string::npos);
  EXPECT_EQ(kLargeGot.body, "{\"got\":\"POST " + kLarge + "\"}");
}

// "%2e%2e" is an encoded "..": climbing out of the served folder, directly or past a subfolder,
// must answer 404 just like a missing file.
TEST(LoopbackHttpServer, ServesFolderAndRefusesEscapes) {
  testsupport::TempDir dir;
  dir.Write("site/docs/a.json", "{\"a\":1}");
  dir.Write("secret.txt", "secret");
  LoopbackHttpServer server;
  server.ServeFolder("/files", dir.File("site"));

  EXPECT_EQ(Fetch(server.Url("/files/docs/a.json")).body, "{\"a\":1}");
  EXPECT_EQ(Fetch(server.Url("/files/docs/missing.json")).status, 404);
  EXPECT_EQ(Fetch(server.Url("/files/%2e%2e/secret.txt")).status, 404);
  EXPECT_EQ(Fetch(server.Url("/files/docs/%2e%2e/%2e%2e/secret.txt")).status, 404);
}

TEST(LoopbackHttpServer, CutBodyIsAnErrorForTheClient) {
  LoopbackHttpServer server;
  HttpReply cut = HttpReply::Generated(100000);
  // The server closes the connection after 1000 body bytes; libcurl reports fewer bytes than
  // announced as CURLE_PARTIAL_FILE.
  cut.closeAfter = 1000;
  server.Set("/cut", cut);
  const Fetched kGot = Fetch(server.Url("/cut"));
  EXPECT_EQ(kGot.result, CURLE_PARTIAL_FILE);
  EXPECT_EQ(kGot.body.size(), 1000u);
}

TEST(LoopbackHttpServer, StallHoldsUntilReleasedAndStopEndsIt) {
  LoopbackHttpServer server;
  HttpReply stalled = HttpReply::Generated(5000);
  // The server sends the first 100 bytes and then holds the rest until released or stopped.
  stalled.stallAfter = 100;
  server.Set("/stall", stalled);

  // A client with a short time-out gives up while the server holds the body.
  const Fetched kTimedOut = Fetch(server.Url("/stall"), 1000);
  EXPECT_EQ(kTimedOut.result, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(kTimedOut.body.size(), 100u);

  // The server notices that the client went away and ends the stall.
  while (server.StalledCount() > 0) std::this_thread::yield();

  // Released: the rest of the body follows.
  Fetched released;
  // The fetch runs on its own thread because it blocks until ReleaseStalls; the loop below waits
  // until the server really holds it.
  std::thread client([&] { released = Fetch(server.Url("/stall")); });
  while (server.StalledCount() < 1) std::this_thread::yield();
  server.ReleaseStalls();
  client.join();
  while (server.StalledCount() > 0) std::this_thread::yield();
  EXPECT_EQ(released.result, CURLE_OK);
  EXPECT_EQ(released.body, HttpReply::GeneratedBody(5000));

  // Stop() ends a stalled connection at once instead of waiting for the client.
  Fetched stopped;
  // A 20-second time-out means an error other than CURLE_OPERATION_TIMEDOUT can only come from
  // Stop() closing the connection.
  std::thread waiting([&] { stopped = Fetch(server.Url("/stall"), 20000); });
  while (server.StalledCount() < 1) std::this_thread::yield();
  server.Stop();
  waiting.join();
  EXPECT_NE(stopped.result, CURLE_OK);
  EXPECT_NE(stopped.result, CURLE_OPERATION_TIMEDOUT);
}
