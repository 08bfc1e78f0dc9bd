// The lobby's HTTP client going away with requests still in flight (the app
// closing, a test ending mid-request): each handle is released once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "session/HttpClient.h"

namespace {

TEST(HttpClientShutdown, RequestsStillInFlightAreReleasedOnce) {
    // A loopback listener that accepts and never answers.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/lobby/x";
    int done = 0;
    {
        auto client = MakeCurlHttpClient();
        for (int i = 0; i < 3; ++i) {
            HttpRequestSpec spec;
            spec.method = "POST";
            spec.url = url;
            spec.body = "{}";
            client->Start(spec, [&](HttpResult) { ++done; });
        }
        for (int i = 0; i < 20; ++i) {
            client->Poll();
            usleep(2000);
        }
        EXPECT_EQ(client->Active(), 3u);
    }  // gone with all three open
    EXPECT_EQ(done, 0);
    close(fd);
}

}  // namespace
