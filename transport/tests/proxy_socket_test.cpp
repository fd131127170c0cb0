// The proxy socket against a scripted proxy on loopback: the exact bytes of
// every handshake, every failure code, time-outs on the process clock, and
// the hand-over of the finished tunnel.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "transport/comm_socket.h"
#include "transport/tests/proxy_test_util.h"

namespace transport {
namespace {

using testing::Bytes;
using testing::FakeProxy;
using testing::ToBytes;

constexpr uint32_t kSocks4 = CProxySocket::kProxySocks4;
constexpr uint32_t kSocks4a = CProxySocket::kProxySocks4a;
constexpr uint32_t kSocks5 = CProxySocket::kProxySocks5;
constexpr uint32_t kHttp = CProxySocket::kProxyHttp;

// A name no resolver here knows; only a proxy could.
constexpr const char* kUnresolvable = "qevo-nowhere.invalid";

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Socks5Ok() {
    return {0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x04, 0x38};
}

struct Attempt {
    bool ok = false;
    int error = 0;
};

// ConnectVia to 10.0.0.5:31201 through the fake proxy.
Attempt Via(CCommSocket& socket, FakeProxy& proxy, uint32_t type, const char* user = "",
            const char* password = "", const char* host = "10.0.0.5") {
    Attempt a;
    a.ok = socket.ConnectVia(host, 31201, type, "127.0.0.1", proxy.Port(), user, password, 10);
    a.error = socket.GetProxyError();
    return a;
}

// The tunnel works both ways and nothing of it was eaten by the negotiation.
void ExpectTunnelEchoes(CCommSocket& socket, const Bytes& firstFromPeer = {}) {
    const int fd = socket.Detach();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
    Bytes got;
    if (!firstFromPeer.empty()) {
        ASSERT_TRUE(testing::RecvExactly(fd, firstFromPeer.size(), got));
        EXPECT_EQ(got, firstFromPeer);
    }
    ASSERT_TRUE(testing::SendAllBlocking(fd, ToBytes("ping")));
    ASSERT_TRUE(testing::RecvExactly(fd, 4, got));
    EXPECT_EQ(got, ToBytes("ping"));
    close(fd);
}

// The client's side was closed: the proxy sees the end of the connection.
void ExpectClosed(CCommSocket& socket, FakeProxy& proxy) {
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
    EXPECT_EQ(socket.GetState(), 0);
    EXPECT_EQ(socket.GetStep(), 0);
    EXPECT_TRUE(proxy.WaitClientClosed());
}

TEST(ProxyHandshakeTest, Socks4ResolvedTarget) {
    FakeProxy proxy({FakeProxy::Expect(9), FakeProxy::Send(Bytes{0, 0x5A, 0, 0, 0, 0, 0, 0}),
                     FakeProxy::Echo()});
    CCommSocket socket;
    const Attempt a = Via(socket, proxy, kSocks4);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(proxy.Received(), (Bytes{0x04, 0x01, 0x79, 0xE1, 0x0A, 0x00, 0x00, 0x05, 0x00}));
    ExpectTunnelEchoes(socket);
}

TEST(ProxyHandshakeTest, Socks4aPassesAnUnresolvedName) {
    FakeProxy proxy({FakeProxy::Expect(14), FakeProxy::Send(Bytes{0, 0x5A, 0, 0, 0, 0, 0, 0}),
                     FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kSocks4a, "", "", "qevo").ok);
    EXPECT_EQ(proxy.Received(),
              (Bytes{0x04, 0x01, 0x79, 0xE1, 0, 0, 0, 1, 0, 'q', 'e', 'v', 'o', 0}));
    ExpectTunnelEchoes(socket);
}

TEST(ProxyHandshakeTest, Socks5WithoutAuthorization) {
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}),
                     FakeProxy::Expect(10), FakeProxy::Send(Socks5Ok()), FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kSocks5).ok);
    EXPECT_EQ(proxy.Received(),
              (Bytes{0x05, 0x01, 0x00, 0x05, 0x01, 0x00, 0x01, 0x0A, 0, 0, 5, 0x79, 0xE1}));
    ExpectTunnelEchoes(socket);
}

TEST(ProxyHandshakeTest, Socks5WithAuthorizationAndAName) {
    const std::string name = kUnresolvable;
    FakeProxy proxy({FakeProxy::Expect(4), FakeProxy::Send(Bytes{0x05, 0x02}), FakeProxy::Expect(6),
                     FakeProxy::Send(Bytes{0x01, 0x00}), FakeProxy::Expect(7 + name.size()),
                     FakeProxy::Send(Socks5Ok()), FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kSocks5, "u", "pw", kUnresolvable).ok);
    Bytes connect{0x05, 0x01, 0x00, 0x03, uint8_t(name.size())};
    connect.insert(connect.end(), name.begin(), name.end());
    connect.insert(connect.end(), {0x79, 0xE1});
    EXPECT_EQ(proxy.Received(),
              Cat({{0x05, 0x02, 0x02, 0x00}, {0x01, 0x01, 'u', 0x02, 'p', 'w'}, connect}));
    ExpectTunnelEchoes(socket);
}

TEST(ProxyHandshakeTest, Socks5IPv6ReplyKeepsTheStreamInStep) {
    Bytes reply{0x05, 0x00, 0x00, 0x04};
    reply.insert(reply.end(), 16, 0xFE);  // the first address byte is no length
    reply.insert(reply.end(), {0x12, 0x34});
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}),
                     FakeProxy::Expect(10), FakeProxy::Send(Cat({reply, ToBytes("hi")})),
                     FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kSocks5).ok);
    ExpectTunnelEchoes(socket, ToBytes("hi"));
}

TEST(ProxyHandshakeTest, Socks5ReplyWithALongNameIsReadWhole) {
    Bytes reply{0x05, 0x00, 0x00, 0x03, 255};
    reply.insert(reply.end(), 255, 'n');
    reply.insert(reply.end(), {0x00, 0x50});
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}),
                     FakeProxy::Expect(10), FakeProxy::Send(reply), FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kSocks5).ok);
    ExpectTunnelEchoes(socket);
}

TEST(ProxyHandshakeTest, RepliesSplitIntoSingleBytesAreCollected) {
    std::vector<FakeProxy::Step> script{FakeProxy::Expect(3)};
    for (uint8_t b : Bytes{0x05, 0x00})
        script.push_back(FakeProxy::Send(Bytes{b}));
    script.push_back(FakeProxy::Expect(10));
    for (uint8_t b : Socks5Ok())
        script.push_back(FakeProxy::Send(Bytes{b}));
    script.push_back(FakeProxy::Echo());
    FakeProxy proxy(std::move(script));
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kSocks5).ok);
    ExpectTunnelEchoes(socket);
}

TEST(ProxyHandshakeTest, HttpConnectLeavesThePeersFirstBytesInTheTunnel) {
    const std::string request = "CONNECT 10.0.0.5:31201 HTTP/1.1\r\nHost: 10.0.0.5:31201\r\n\r\n";
    FakeProxy proxy(
        {FakeProxy::Expect(request.size()),
         FakeProxy::Send("HTTP/1.0 200 Connection established\r\nVia: fake\r\n\r\nearly"),
         FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kHttp).ok);
    EXPECT_EQ(proxy.Received(), ToBytes(request));
    ExpectTunnelEchoes(socket, ToBytes("early"));
}

TEST(ProxyHandshakeTest, HttpBasicAuthorization) {
    const std::string request =
        "CONNECT 10.0.0.5:31201 HTTP/1.1\r\nHost: 10.0.0.5:31201\r\n"
        "Authorization: Basic cWV2bzpzZWNyZXQtOQ==\r\n"
        "Proxy-Authorization: Basic cWV2bzpzZWNyZXQtOQ==\r\n\r\n";
    FakeProxy proxy({FakeProxy::Expect(request.size()), FakeProxy::Send("HTTP/1.1 200 OK\r\n\r\n"),
                     FakeProxy::Echo()});
    CCommSocket socket;
    ASSERT_TRUE(Via(socket, proxy, kHttp, "qevo", "secret-9").ok);
    EXPECT_EQ(proxy.Received(), ToBytes(request));
    ExpectTunnelEchoes(socket);
}

// Failures: the code, a false answer without waiting for the time-out (the
// tests run on the system clock with a 10 s limit, and finish at once), and
// a closed socket.
struct FailureCase {
    const char* name;
    uint32_t type;
    const char* user;
    std::vector<FakeProxy::Step> script;
    int error;
};

class ProxyFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProxyFailureTest, FailsWithItsCodeAndCloses) {
    const FailureCase& c = GetParam();
    FakeProxy proxy(c.script);
    CCommSocket socket;
    const Attempt a = Via(socket, proxy, c.type, c.user, c.user[0] ? "pw" : "");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, c.error);
    ExpectClosed(socket, proxy);
}

const Bytes kGranted{0, 0x5A, 0, 0, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Codes, ProxyFailureTest,
    ::testing::Values(
        FailureCase{"Socks4Refused",
                    kSocks4,
                    "",
                    {FakeProxy::Expect(9), FakeProxy::Send(Bytes{0, 0x5B, 0, 0, 0, 0, 0, 0}),
                     FakeProxy::Hold()},
                    2},
        FailureCase{"Socks4WrongVersion",
                    kSocks4,
                    "",
                    {FakeProxy::Expect(9), FakeProxy::Send(Bytes{4, 0x5A, 0, 0, 0, 0, 0, 0}),
                     FakeProxy::Hold()},
                    2},
        FailureCase{
            "Socks4ShortReplyThenClose",
            kSocks4,
            "",
            {FakeProxy::Expect(9), FakeProxy::Send(Bytes{0, 0x5A, 0}), FakeProxy::CloseNow()},
            2},
        FailureCase{"Socks5NothingAcceptable",
                    kSocks5,
                    "",
                    {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0xFF}), FakeProxy::Hold()},
                    3},
        FailureCase{"Socks5WrongVersion",
                    kSocks5,
                    "",
                    {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x04, 0x00}), FakeProxy::Hold()},
                    3},
        FailureCase{"Socks5GssapiChosen",
                    kSocks5,
                    "",
                    {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x01}), FakeProxy::Hold()},
                    4},
        FailureCase{"Socks5CredentialsRefused",
                    kSocks5,
                    "u",
                    {FakeProxy::Expect(4), FakeProxy::Send(Bytes{0x05, 0x02}), FakeProxy::Expect(6),
                     FakeProxy::Send(Bytes{0x01, 0x01}), FakeProxy::Hold()},
                    5},
        FailureCase{"Socks5AuthReplyCut",
                    kSocks5,
                    "u",
                    {FakeProxy::Expect(4), FakeProxy::Send(Bytes{0x05, 0x02}), FakeProxy::Expect(6),
                     FakeProxy::Send(Bytes{0x01}), FakeProxy::CloseNow()},
                    5},
        FailureCase{"Socks5AuthWantedNoneSet",
                    kSocks5,
                    "",
                    {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x02}), FakeProxy::Hold()},
                    6},
        FailureCase{
            "Socks5ConnectRefused",
            kSocks5,
            "",
            {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}), FakeProxy::Expect(10),
             FakeProxy::Send(Bytes{0x05, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0}), FakeProxy::Hold()},
            2},
        FailureCase{
            "Socks5UnknownAddressType",
            kSocks5,
            "",
            {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}), FakeProxy::Expect(10),
             FakeProxy::Send(Bytes{0x05, 0x00, 0x00, 0x07, 0, 0, 0, 0, 0, 0}), FakeProxy::Hold()},
            2},
        FailureCase{
            "Socks5ReplyCut",
            kSocks5,
            "",
            {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}), FakeProxy::Expect(10),
             FakeProxy::Send(Bytes{0x05, 0x00, 0x00, 0x01, 1}), FakeProxy::CloseNow()},
            2},
        FailureCase{
            "Http407",
            kHttp,
            "",
            {FakeProxy::Expect(10),
             FakeProxy::Send("HTTP/1.1 407 Proxy Authentication Required\r\n"), FakeProxy::Hold()},
            2},
        FailureCase{"HttpNotHttp",
                    kHttp,
                    "",
                    {FakeProxy::Expect(10), FakeProxy::Send("SSH-2.0-x\r\n"), FakeProxy::Hold()},
                    2},
        FailureCase{"HttpNoBlankInStatusLine",
                    kHttp,
                    "",
                    {FakeProxy::Expect(10), FakeProxy::Send("HTTP/1.1\r\n\r\n"), FakeProxy::Hold()},
                    2},
        FailureCase{
            "HttpClosedBeforeHeaderEnd",
            kHttp,
            "",
            {FakeProxy::Expect(10), FakeProxy::Send("HTTP/1.1 200 OK\r\n"), FakeProxy::CloseNow()},
            2},
        FailureCase{"HttpHeaderWithoutEnd",
                    kHttp,
                    "",
                    {FakeProxy::Expect(10),
                     FakeProxy::Send("HTTP/1.1 200 OK\r\n" +
                                     [] {
                                         std::string pad;
                                         while (pad.size() < CProxySocket::kMaxHttpHeader)
                                             pad += "X-Pad: aaaaaaaaaaaaaaaaaaaaaaaa\r\n";
                                         return pad;
                                     }()),
                     FakeProxy::Hold()},
                    2},
        FailureCase{"ProxyClosesAtOnce", kSocks5, "", {FakeProxy::CloseNow()}, 2}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ProxyFailureTest, OverlongCredentialsAreNotCutShort) {
    FakeProxy proxy({FakeProxy::Expect(4), FakeProxy::Send(Bytes{0x05, 0x02}), FakeProxy::Hold()});
    CCommSocket socket;
    const std::string user(256, 'u');
    const Attempt a = Via(socket, proxy, kSocks5, user.c_str(), "pw");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, CProxySocket::kErrorSocks5Auth);
    ExpectClosed(socket, proxy);
    // Only the method request went out.
    EXPECT_EQ(proxy.Received(), (Bytes{0x05, 0x02, 0x02, 0x00}));
}

TEST(ProxyFailureTest, Socks4CannotPassAName) {
    FakeProxy proxy({FakeProxy::Hold()});
    CCommSocket socket;
    const Attempt a = Via(socket, proxy, kSocks4, "", "", kUnresolvable);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, CProxySocket::kErrorSocks4NoName);
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
    EXPECT_FALSE(proxy.Accepted());
}

TEST(ProxyFailureTest, UnresolvableProxyFailsAtOnce) {
    CCommSocket socket;
    EXPECT_FALSE(socket.ConnectVia("10.0.0.5", 1, kSocks5, kUnresolvable, 1080, "", "", 10));
    EXPECT_EQ(socket.GetProxyError(), CProxySocket::kErrorConnectProxy);
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
}

TEST(ProxyFailureTest, RefusedProxyPortEndsTheWait) {
    CCommSocket socket;
    EXPECT_FALSE(
        socket.ConnectVia("10.0.0.5", 1, kSocks5, "127.0.0.1", testing::FreePort(), "", "", 10));
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
}

TEST(ProxyFailureTest, UnknownTypeIsRefused) {
    CCommSocket socket;
    EXPECT_FALSE(socket.ConnectVia("10.0.0.5", 1, 5, "127.0.0.1", 1080, "", "", 10));
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
}

TEST(ProxyDirectTest, TypeZeroConnectsDirectly) {
    testing::EchoServer echo;
    CCommSocket socket;
    ASSERT_TRUE(
        socket.ConnectVia("127.0.0.1", echo.Port(), CProxySocket::kProxyDirect, "", 0, "", "", 10));
    ExpectTunnelEchoes(socket);
}

// Counts the messages it handles, so a helper thread knows they were pumped.
class CountingWindow : public platform::Window {
  public:
    ~CountingWindow() override { Destroy(); }
    std::atomic<int> handled{0};

  protected:
    platform::LRESULT WindowProc(platform::Message& msg) override {
        if (msg.message == platform::WM_USER + 7) ++handled;
        return platform::DefWindowProc(msg);
    }
};

// Time-outs run on a manual clock. Once the proxy has the request, a helper
// thread moves it a second at a time, each step after the waiting thread has
// pumped a message (so a wait that began anew with each message would never
// end), until ConnectVia returns.
class ProxyTimeoutTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(window_.Create()); }

    Attempt ViaWithMovingClock(FakeProxy& proxy, size_t requestBytes, uint32_t type) {
        std::atomic<bool> returned{false};
        std::thread mover([&] {
            ASSERT_TRUE(proxy.WaitReceived(requestBytes));
            while (!returned && seconds_ < 30) {
                const int before = window_.handled;
                platform::PostMessage(window_.Handle(), platform::WM_USER + 7);
                while (!returned && window_.handled == before)
                    std::this_thread::yield();
                if (returned) break;
                clock_.AdvanceMillis(1000);
                ++seconds_;
            }
        });
        CCommSocket socket;
        const Attempt a = Via(socket, proxy, type);
        returned = true;
        mover.join();
        ExpectClosed(socket, proxy);
        return a;
    }

    platform::ManualClock clock_;
    platform::ScopedClock scoped_{clock_};
    CountingWindow window_;
    int seconds_ = 0;
};

TEST_F(ProxyTimeoutTest, SilentProxyTimesOutAndIsClosed) {
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Hold()});
    const Attempt a = ViaWithMovingClock(proxy, 3, kSocks5);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, 0);
    // Ten seconds from the start, not from the last message (a step may
    // land between the waiting thread's reading of the clock and its wait).
    EXPECT_GE(seconds_, 10);
    EXPECT_LE(seconds_, 12);
}

TEST_F(ProxyTimeoutTest, ShortReplyLeftOpenTimesOut) {
    FakeProxy proxy(
        {FakeProxy::Expect(9), FakeProxy::Send(Bytes{0, 0x5A, 0, 0}), FakeProxy::Hold()});
    EXPECT_FALSE(ViaWithMovingClock(proxy, 9, kSocks4).ok);
    EXPECT_GE(seconds_, 10);
    EXPECT_LE(seconds_, 12);
}

TEST_F(ProxyTimeoutTest, HttpHeaderLeftOpenTimesOut) {
    FakeProxy proxy({FakeProxy::Expect(10), FakeProxy::Send("HTTP/1.1 200 OK\r\nVia: x\r\n"),
                     FakeProxy::Hold()});
    EXPECT_FALSE(ViaWithMovingClock(proxy, 10, kHttp).ok);
    EXPECT_LE(seconds_, 12);
}

TEST(ProxyQuitTest, QuitEndsTheWaitAndStaysQueued) {
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Hold()});
    const platform::DWORD self = platform::GetCurrentThreadId();
    platform::Message probe;
    platform::PeekMessage(probe, {}, 0, 0, platform::PM_NOREMOVE);  // the queue exists
    std::thread quitter([&] {
        ASSERT_TRUE(proxy.WaitReceived(3));
        platform::PostThreadMessage(self, platform::WM_QUIT, 3);
    });
    CCommSocket socket;
    EXPECT_FALSE(Via(socket, proxy, kSocks5).ok);
    quitter.join();
    ExpectClosed(socket, proxy);
    platform::Message msg;
    ASSERT_TRUE(platform::PeekMessage(msg, {}, 0, 0, platform::PM_REMOVE));
    EXPECT_EQ(msg.message, platform::WM_QUIT);
}

// Driving CProxySocket by hand: user data is refused during the negotiation.
TEST(ProxySocketTest, SendAndReceiveRefuseDuringNegotiation) {
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}),
                     FakeProxy::Expect(10), FakeProxy::Send(Socks5Ok()), FakeProxy::Echo()});
    CProxySocket socket;
    socket.SetProxy(kSocks5, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.ConnectHost("10.0.0.5", 31201));
    EXPECT_EQ(socket.GetState(), CProxySocket::kStateConnecting);
    uint8_t buf[4] = {1, 2, 3, 4};
    EXPECT_EQ(socket.Send(buf, 4), platform::SOCKET_ERROR);
    EXPECT_EQ(platform::WSAGetLastError(), platform::WSAEWOULDBLOCK);
    EXPECT_EQ(socket.Receive(buf, 4), platform::SOCKET_ERROR);
    EXPECT_EQ(platform::WSAGetLastError(), platform::WSAEWOULDBLOCK);
    ASSERT_TRUE(testing::PumpUntil([&] { return socket.GetState() == 0; }));
    EXPECT_EQ(socket.GetProxyError(), 0);
    EXPECT_EQ(socket.Send(buf, 4), 4);
    ASSERT_TRUE(testing::PumpUntil([&] {
        uint8_t in[4];
        return socket.Receive(in, 4) == 4;
    }));
}

// A bind through a SOCKS5 proxy: the bound address, then the peer's arrival.
class BindRecorder : public CProxySocket {
  public:
    void OnProxyBound(uint32_t address, uint16_t port) override {
        boundAddress = address;
        boundPort = port;
    }
    void OnAccept(int) override { accepted = true; }
    uint32_t boundAddress = 0;
    uint16_t boundPort = 0;
    bool accepted = false;
};

TEST(ProxySocketTest, Socks5BindReportsAddressThenPeer) {
    FakeProxy proxy(
        {FakeProxy::Expect(3), FakeProxy::Send(Bytes{0x05, 0x00}), FakeProxy::Expect(10),
         FakeProxy::Send(Bytes{0x05, 0x00, 0x00, 0x01, 10, 1, 2, 3, 0x1F, 0x90}),
         FakeProxy::Send(Bytes{0x05, 0x00, 0x00, 0x01, 10, 9, 9, 9, 0, 1}), FakeProxy::Echo()});
    BindRecorder socket;
    socket.SetProxy(kSocks5, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(socket.Create());
    in_addr peer{};
    inet_pton(AF_INET, "10.9.9.9", &peer);
    ASSERT_TRUE(socket.BindViaProxy(peer.s_addr));
    ASSERT_TRUE(testing::PumpUntil([&] { return socket.accepted; }));
    in_addr bound{};
    inet_pton(AF_INET, "10.1.2.3", &bound);
    EXPECT_EQ(socket.boundAddress, bound.s_addr);
    EXPECT_EQ(socket.boundPort, 8080);
    EXPECT_EQ(proxy.Received(),
              Cat({{0x05, 0x01, 0x00}, {0x05, 0x02, 0x00, 0x01, 10, 9, 9, 9, 0, 0}}));
    // The accepted peer is this very connection, handed to a new socket object.
    platform::CAsyncSocket peerSocket;
    ASSERT_TRUE(socket.Accept(peerSocket));
    EXPECT_EQ(socket.Handle(), platform::INVALID_SOCKET);
    const int fd = peerSocket.Detach();
    ASSERT_TRUE(testing::SendAllBlocking(fd, ToBytes("ok")));
    Bytes got;
    ASSERT_TRUE(testing::RecvExactly(fd, 2, got));
    close(fd);
}

TEST(ProxySocketTest, Socks4BindUsesTheProxysAddressForZero) {
    FakeProxy proxy({FakeProxy::Expect(9), FakeProxy::Send(Bytes{0, 0x5A, 0x1F, 0x90, 0, 0, 0, 0}),
                     FakeProxy::Send(kGranted), FakeProxy::Echo()});
    BindRecorder socket;
    socket.SetProxy(kSocks4, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.BindViaProxy(htonl(0x0A090909)));
    ASSERT_TRUE(testing::PumpUntil([&] { return socket.accepted; }));
    EXPECT_EQ(socket.boundAddress, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(socket.boundPort, 8080);
    EXPECT_EQ(proxy.Received(), (Bytes{0x04, 0x02, 0, 0, 10, 9, 9, 9, 0}));
}

TEST(ProxySocketTest, HandedOverSocketOutlivesTheObject) {
    FakeProxy proxy({FakeProxy::Expect(9), FakeProxy::Send(kGranted), FakeProxy::Echo()});
    int fd = -1;
    {
        CCommSocket socket;
        ASSERT_TRUE(Via(socket, proxy, kSocks4).ok);
        fd = socket.Detach();
        socket.Close();  // closes nothing: the handle is no longer ours
    }
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(testing::SendAllBlocking(fd, ToBytes("ping")));
    Bytes got;
    ASSERT_TRUE(testing::RecvExactly(fd, 4, got));
    EXPECT_EQ(got, ToBytes("ping"));
    close(fd);
}

}  // namespace
}  // namespace transport
