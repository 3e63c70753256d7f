#include "platform/net/http_client.h"
#include "platform/net/curl_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "test_http_server.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

TEST(HttpClient, AnswersStatusAndBodyFromARealServer) {
  testing::TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setJson(R"({"a": 1})");
  HttpResponse ok = HttpClient::get({server.url(), 2, 2});
  EXPECT_EQ(ok.outcome, HttpResponse::Outcome::Ok);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, R"({"a": 1})");
  EXPECT_EQ(ok.contentType, "application/json");

  server.setReply({500, "oops", false, {}});
  HttpResponse bad = HttpClient::get({server.url(), 2, 2});
  EXPECT_EQ(bad.outcome, HttpResponse::Outcome::HttpError);
  EXPECT_EQ(bad.status, 500);
  EXPECT_EQ(bad.error, "HTTP status 500");
}

TEST(HttpClient, TimeoutAndRefusedConnectionAreFailures) {
  testing::TestHttpServer server;
  ASSERT_TRUE(server.start());
  // The third field makes the server read the request and never answer, so only the client's own
  // limit can end the wait.
  server.setReply({200, "", true, {}});
  auto begin = std::chrono::steady_clock::now();
  HttpResponse slow = HttpClient::get({server.url(), 0.3, 0.3});
  // The limit is 0.3 s; the 3 s leave room for a slow machine and still show that the wait was cut
  // short.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
  EXPECT_EQ(slow.outcome, HttpResponse::Outcome::Failed);
  EXPECT_TRUE(slow.timedOut);

  // The address is taken while the server runs; once it has stopped, nothing listens on that port
  // and the connection is refused, which must not count as a timeout.
  std::string url = server.url();
  server.stop();
  HttpResponse down = HttpClient::get({url, 1, 1});
  EXPECT_EQ(down.outcome, HttpResponse::Outcome::Failed);
  EXPECT_FALSE(down.timedOut);
  EXPECT_FALSE(down.error.empty());
}

TEST(HttpClient, CancelEndsATransferEarly) {
  testing::TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setReply({200, "", true, {}});
  std::atomic<bool> cancel{false};
  HttpRequest request{server.url(), 10, 10};
  // The request holds only a pointer, so the flag has to outlive the transfer.
  request.cancel = &cancel;
  std::thread stopper([&] {
    // Gives the transfer time to get under way, so that a running one is cancelled.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  auto begin = std::chrono::steady_clock::now();
  HttpResponse r = HttpClient::get(request);
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_EQ(r.outcome, HttpResponse::Outcome::Failed);
  EXPECT_EQ(r.error, "cancelled");
}

TEST(HttpClient, ReadsFilesAndRefusesOtherSchemesAndOversizedBodies) {
  // The process id keeps test runs that share the temporary directory apart.
  fs::path dir = fs::temp_directory_path() / ("rr-http-" + std::to_string(::getpid()));
  fs::create_directories(dir / "with space");
  // The space and the percent sign both need escaping in a URL, so fileUrl has to encode them for
  // the file to be found.
  fs::path file = dir / "with space" / "c%1.json";
  std::ofstream(file) << "0123456789";

  HttpResponse read = HttpClient::get({HttpClient::fileUrl(file.string())});
  EXPECT_EQ(read.outcome, HttpResponse::Outcome::Ok);
  EXPECT_EQ(read.body, "0123456789");
  // A file has no HTTP status, so success is told by the outcome alone.
  EXPECT_EQ(read.status, 0);

  HttpRequest small{HttpClient::fileUrl(file.string())};
  small.maxBytes = 4;
  HttpResponse tooLong = HttpClient::get(small);
  EXPECT_EQ(tooLong.outcome, HttpResponse::Outcome::Failed);
  EXPECT_EQ(tooLong.error, "the answer is longer than 4 bytes");
  // The first 4 of the 10 bytes are not handed out as if they were the answer.
  EXPECT_TRUE(tooLong.body.empty());

  HttpResponse missing = HttpClient::get({HttpClient::fileUrl((dir / "none.json").string())});
  EXPECT_EQ(missing.outcome, HttpResponse::Outcome::Failed);

  for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "/etc/hostname", "dict://127.0.0.1/"}) {
    HttpResponse refused = HttpClient::get({url, 1, 1});
    EXPECT_EQ(refused.outcome, HttpResponse::Outcome::Failed) << url;
  }
  fs::remove_all(dir);
}

TEST(HttpClient, RedirectsAreFollowedOnlyToHttp) {
  testing::TestHttpServer target, server;
  ASSERT_TRUE(target.start());
  ASSERT_TRUE(server.start());
  target.setJson("moved here");
  server.setReply({302, "", false, target.url()});
  HttpResponse followed = HttpClient::get({server.url(), 2, 2});
  EXPECT_EQ(followed.outcome, HttpResponse::Outcome::Ok);
  EXPECT_EQ(followed.body, "moved here");

  // A server must not make the game read its own files.
  server.setReply({302, "", false, "file:///etc/hostname"});
  HttpResponse refused = HttpClient::get({server.url(), 2, 2});
  EXPECT_NE(refused.outcome, HttpResponse::Outcome::Ok);
  EXPECT_TRUE(refused.body.empty());
}

// The transfer library is opened on the first request: one that is missing, or a library
// that is not it, is a problem to report, never a crash.
TEST(CurlLibrary, OpensTheSystemLibraryAndNamesWhatIsWrongWithAnother) {
  EXPECT_TRUE(CurlLibrary::shared().loaded()) << CurlLibrary::shared().problem();

  CurlLibrary missing("libno-such-transfer.so.9");
  EXPECT_FALSE(missing.loaded());
  EXPECT_NE(missing.problem().find("libno-such-transfer.so.9"), std::string::npos) << missing.problem();

  // zlib is a real library that can be opened but has no curl_global_init, so the problem has to
  // name the function that was not found.
  CurlLibrary other("libz.so.1");
  EXPECT_FALSE(other.loaded());
  EXPECT_NE(other.problem().find("curl_global_init"), std::string::npos) << other.problem();
}

}  // namespace
}  // namespace rr
