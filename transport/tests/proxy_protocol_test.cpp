#include "transport/proxy_protocol.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

namespace transport {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Addr(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

TEST(Socks4RequestTest, ResolvedTargetIsNineBytes) {
    const auto r = Socks4Request(false, htons(31201), Addr("10.0.0.5"), "");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Bytes{0x04, 0x01, 0x79, 0xE1, 0x0A, 0x00, 0x00, 0x05, 0x00}));
}

TEST(Socks4RequestTest, NameFormCarriesAddressOneAndTheName) {
    const auto r = Socks4Request(false, htons(31201), 0, "abcd");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Bytes{0x04, 0x01, 0x79, 0xE1, 0, 0, 0, 1, 0, 'a', 'b', 'c', 'd', 0}));
    EXPECT_EQ(r->size(), 14u);
}

TEST(Socks4RequestTest, BindUsesCommandTwo) {
    const auto r = Socks4Request(true, 0, Addr("1.2.3.4"), "");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[1], 0x02);
}

TEST(Socks4RequestTest, RefusesEmptyOrNulName) {
    EXPECT_FALSE(Socks4Request(false, 1, 0, ""));
    EXPECT_FALSE(Socks4Request(false, 1, 0, std::string_view("a\0b", 3)));
}

TEST(Socks5RequestTest, MethodRequests) {
    EXPECT_EQ(Socks5MethodRequest(false), (Bytes{0x05, 0x01, 0x00}));
    EXPECT_EQ(Socks5MethodRequest(true), (Bytes{0x05, 0x02, 0x02, 0x00}));
}

TEST(Socks5RequestTest, AuthRequestOfOneLetterUserAndTwoLetterPassword) {
    const auto r = Socks5AuthRequest("u", "pw");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Bytes{0x01, 0x01, 'u', 0x02, 'p', 'w'}));
}

TEST(Socks5RequestTest, AuthRequestRefusesFieldsBeyondALengthByte) {
    const std::string max(255, 'x');
    const std::string over(256, 'x');
    EXPECT_TRUE(Socks5AuthRequest(max, max));
    EXPECT_EQ(Socks5AuthRequest(max, "")->size(), 258u);
    EXPECT_FALSE(Socks5AuthRequest(over, "p"));
    EXPECT_FALSE(Socks5AuthRequest("u", over));
}

TEST(Socks5RequestTest, ConnectRequestForms) {
    EXPECT_EQ(*Socks5ConnectRequest(false, htons(31201), Addr("10.0.0.5"), ""),
              (Bytes{0x05, 0x01, 0x00, 0x01, 0x0A, 0, 0, 5, 0x79, 0xE1}));
    EXPECT_EQ(*Socks5ConnectRequest(false, htons(80), 0, "ab.c"),
              (Bytes{0x05, 0x01, 0x00, 0x03, 4, 'a', 'b', '.', 'c', 0x00, 0x50}));
    EXPECT_EQ(Socks5ConnectRequest(true, 0, Addr("1.1.1.1"), "")->at(1), 0x02);
    EXPECT_EQ(Socks5ConnectRequest(false, 1, 0, std::string(255, 'n'))->size(), 7u + 255);
    EXPECT_FALSE(Socks5ConnectRequest(false, 1, 0, std::string(256, 'n')));
    EXPECT_FALSE(Socks5ConnectRequest(false, 1, 0, ""));
}

TEST(HttpConnectRequestTest, WithoutAuthorization) {
    EXPECT_EQ(*HttpConnectRequest("game.test", 31201, false, "", ""),
              "CONNECT game.test:31201 HTTP/1.1\r\nHost: game.test:31201\r\n\r\n");
}

TEST(HttpConnectRequestTest, BothAuthorizationLinesCarryTheSameText) {
    EXPECT_EQ(*HttpConnectRequest("h", 1, true, "qevo", "secret-9"),
              "CONNECT h:1 HTTP/1.1\r\nHost: h:1\r\n"
              "Authorization: Basic cWV2bzpzZWNyZXQtOQ==\r\n"
              "Proxy-Authorization: Basic cWV2bzpzZWNyZXQtOQ==\r\n\r\n");
}

TEST(HttpConnectRequestTest, EmptyCredentialsSendTheColonAlone) {
    const std::string r = *HttpConnectRequest("h", 1, true, "", "");
    EXPECT_NE(r.find("\r\nAuthorization: Basic Og==\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\nProxy-Authorization: Basic Og==\r\n\r\n"), std::string::npos);
}

TEST(HttpConnectRequestTest, LongCredentialsStayOnOneLine) {
    // 31 + 1 + 31 bytes: 63 bytes give 84 Base64 characters, beyond one 72-character line.
    const std::string r =
        *HttpConnectRequest("h", 1, true, std::string(31, 'u'), std::string(31, 'p'));
    const size_t at = r.find("Authorization: Basic ");
    ASSERT_NE(at, std::string::npos);
    const size_t end = r.find("\r\n", at);
    EXPECT_EQ(end - at - std::string("Authorization: Basic ").size(), 84u);
    // Request line, Host, two authorization lines, the empty line.
    size_t lines = 0;
    for (size_t p = r.find("\r\n"); p != std::string::npos; p = r.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, 5u);
}

TEST(HttpConnectRequestTest, RefusesHostsThatWouldBreakTheHeader) {
    EXPECT_FALSE(HttpConnectRequest("a\r\nX: y", 1, false, "", ""));
    EXPECT_FALSE(HttpConnectRequest("", 1, false, "", ""));
}

TEST(ReplyCheckTest, Socks4Granted) {
    const uint8_t ok[8] = {0x00, 0x5A};
    const uint8_t refused[8] = {0x00, 0x5B};
    const uint8_t badVersion[8] = {0x04, 0x5A};
    EXPECT_TRUE(Socks4Granted(ok));
    EXPECT_FALSE(Socks4Granted(refused));
    EXPECT_FALSE(Socks4Granted(badVersion));
}

TEST(ReplyCheckTest, Socks5ReplySizeByAddressType) {
    struct Case {
        uint8_t type, fifth;
        size_t size;
    } cases[] = {{1, 9, 10}, {3, 0, 7}, {3, 9, 16}, {3, 255, 262}, {4, 0xFE, 22},
                 {0, 0, 0},  {2, 0, 0}, {5, 0, 0},  {0xFF, 0, 0}};
    for (const Case& c : cases) {
        const uint8_t head[5] = {5, 0, 0, c.type, c.fifth};
        EXPECT_EQ(Socks5ReplySize(head), c.size) << int(c.type);
    }
}

TEST(ReplyCheckTest, HttpReplyTable) {
    struct Case {
        const char* text;
        HttpReplyCheck want;
    } cases[] = {
        {"H", HttpReplyCheck::kMore},
        {"HTTP/1.0 200", HttpReplyCheck::kMore},
        {"HTTP/1.0 200 OK\r\n", HttpReplyCheck::kMore},
        {"HTTP/1.0 200 OK\r\n\r\n", HttpReplyCheck::kDone},
        {"HTTP/1.1 204 x\r\nVia: p\r\n\r\n", HttpReplyCheck::kDone},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n", HttpReplyCheck::kRefused},
        {"HTTP/1.1 407", HttpReplyCheck::kMore},
        {"HTTX", HttpReplyCheck::kRefused},
        {"SSH-2.0", HttpReplyCheck::kRefused},
        {"HTTP/1.0\r\n", HttpReplyCheck::kRefused},
        {"HTTP/1.0 \r\n", HttpReplyCheck::kRefused},
        {"HTTP/1.0 200 OK\r\nX: a b\r\n", HttpReplyCheck::kMore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckHttpReply(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace transport
