// Device services: clipboard without a display, which links may open, reachability, device model.
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/io/DeviceServices.h"
#include "support/EngineFixture.h"

using engine::DeviceServices;

namespace {
class DeviceServicesUrlTest : public ::testing::Test {
protected:
    DeviceServicesUrlTest() : handler(std::make_shared<engine::RecordingUrlHandler>()) {
        DeviceServices::SetUrlHandler(handler);
    }
    ~DeviceServicesUrlTest() override { DeviceServices::SetUrlHandler(nullptr); }
    std::shared_ptr<engine::RecordingUrlHandler> handler;
};
} // namespace

TEST(DeviceServicesTest, ClipboardKeepsTextWithoutADisplay) {
    // The empty text comes last, so it has to replace the text before it instead of being ignored.
    for (const char* text : {"INVITE-42", "邀请码 ✓", ""}) {
        DeviceServices::SetClipboardText(text);
        EXPECT_EQ(DeviceServices::GetClipboardText(), text);
    }
}

TEST_F(DeviceServicesUrlTest, WebAndMailLinksAreHandedOver) {
    struct Case {
        const char* url;
        const char* handed;
    };
    // The web links pass through unchanged, including the capitals in the scheme. In the mail
    // links a space becomes %20, and the two Chinese characters become their six UTF-8 bytes, each
    // percent-encoded.
    for (Case c :
         {Case{"https://example.org/privacy", "https://example.org/privacy"},
          Case{"HTTP://Example.org/a?b=1#top", "HTTP://Example.org/a?b=1#top"},
          Case{"mailto:help@example.org?subject=Skin 12", "mailto:help@example.org?subject=Skin%2012"},
          Case{"mailto:help@example.org?subject=兑换", "mailto:help@example.org?subject=%E5%85%91%E6%8D%A2"}}) {
        SCOPED_TRACE(c.url);
        EXPECT_TRUE(DeviceServices::IsAllowedUrl(c.url));
        EXPECT_TRUE(DeviceServices::OpenURL(c.url));
        // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE(handler->Opened().empty());
        EXPECT_EQ(handler->Opened().back(), c.handed);
    }
}

TEST_F(DeviceServicesUrlTest, OtherLinksAreRefusedWithAnError) {
    // The list mixes other schemes, links with no scheme or no host, a mail link with no address,
    // schemes that do not start with a letter, and links with control characters.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "", "example.org", "//example.org",
          "http:", "http:example.org", "https:///path", "mailto:", "1http://example.org", "-https://example.org",
          "https://example.org/\nrm", "https://example.org/\x7f", "sms:12345"}) {
        SCOPED_TRACE(url);
        LogCapture log;
        EXPECT_FALSE(DeviceServices::IsAllowedUrl(url));
        EXPECT_FALSE(DeviceServices::OpenURL(url));
        EXPECT_TRUE(log.ContainsError("URL refused"));
    }
    // Looked at after the whole list, so a single link that slipped through to the handler is
    // enough to fail.
    EXPECT_TRUE(handler->Opened().empty());
}

TEST(DeviceServicesTest, DefaultUrlHandlerOnlyLogsWithoutADisplay) {
    DeviceServices::SetUrlHandler(nullptr);
    LogCapture log;
    // Opening counts as a success even though the default handler just logs the link here.
    EXPECT_TRUE(DeviceServices::OpenURL("https://example.org/"));
    EXPECT_TRUE(log.Contains("not opened): https://example.org/"));
}

TEST(DeviceServicesTest, ReachabilityLooksForAnExternalInterfaceThatIsUp) {
    // The family is filled in and the rest stays zero. The packet address stands for an interface
    // with a link layer but no IP address.
    sockaddr_in inet{};
    inet.sin_family = AF_INET;
    sockaddr_in6 inet6{};
    inet6.sin6_family = AF_INET6;
    sockaddr packet{};
    packet.sa_family = AF_PACKET;
    auto iface = [](const char* name, unsigned flags, sockaddr* addr) {
        ifaddrs i{};
        i.ifa_name = const_cast<char*>(name);
        i.ifa_flags = flags;
        i.ifa_addr = addr;
        return i;
    };
    struct Case {
        const char* name;
        std::vector<ifaddrs> list;
        bool reachable;
    };
    // Both flags are needed: "cable out" has just IFF_UP, "down" has just IFF_RUNNING, and neither
    // counts as reachable.
    const unsigned up = IFF_UP | IFF_RUNNING;
    std::vector<Case> cases = {
        {"nothing", {}, false},
        {"loopback only", {iface("lo", up | IFF_LOOPBACK, (sockaddr*)&inet)}, false},
        {"ethernet up", {iface("lo", up | IFF_LOOPBACK, (sockaddr*)&inet), iface("eth0", up, (sockaddr*)&inet)}, true},
        {"ipv6 only", {iface("wlan0", up, (sockaddr*)&inet6)}, true},
        {"cable out", {iface("eth0", IFF_UP, (sockaddr*)&inet)}, false},
        {"down", {iface("eth0", IFF_RUNNING, (sockaddr*)&inet)}, false},
        {"no address", {iface("eth0", up, nullptr)}, false},
        {"link layer only", {iface("eth0", up, &packet)}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The nodes are linked here because the lists have reached their final place in memory;
        // pointers set earlier would refer to elements since copied. Writing i + 1 < size() also
        // keeps an empty list from wrapping below zero, and the last node's ifa_next stays null.
        for (size_t i = 0; i + 1 < c.list.size(); ++i)
            c.list[i].ifa_next = &c.list[i + 1];
        EXPECT_EQ(DeviceServices::AnyExternalInterfaceUp(c.list.empty() ? nullptr : c.list.data()), c.reachable);
    }
}

TEST(DeviceServicesTest, ReachabilityProbeCanBeReplaced) {
    DeviceServices::SetReachabilityProbe([] { return false; });
    EXPECT_FALSE(DeviceServices::IsNetworkReachable());
    DeviceServices::SetReachabilityProbe([] { return true; });
    EXPECT_TRUE(DeviceServices::IsNetworkReachable());
    // An empty function brings the real check back. Its answer depends on the machine, so the
    // result is not compared.
    DeviceServices::SetReachabilityProbe({});
    DeviceServices::IsNetworkReachable(); // the real check answers without failing
}

TEST(DeviceServicesTest, DeviceModelFromDmiElseDesktop) {
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("qb-dmi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* content;
        const char* model;
    };
    for (Case c : {Case{"Studio Tower 5\n", "Studio Tower 5"}, Case{"  Mini PC \t\n", "Mini PC"},
                   Case{"\n", "Linux desktop"}, Case{"", "Linux desktop"}}) {
        // Opening the stream cuts off the text of the case before, and the temporary is closed at
        // the end of the statement, before the file is read.
        std::ofstream(dir / "product_name") << c.content;
        EXPECT_EQ(DeviceServices::DeviceModelFrom(dir / "product_name"), c.model);
    }
    // A missing file gives the same fallback as a blank one.
    EXPECT_EQ(DeviceServices::DeviceModelFrom(dir / "missing"), "Linux desktop");
    std::filesystem::remove_all(dir);
    // The real model differs from machine to machine, so it is enough that there is one.
    EXPECT_FALSE(DeviceServices::DeviceModel().empty());
}

TEST(DeviceServicesTest, DefaultVibrationIsLogged) {
    LogCapture log;
    DeviceServices::Vibrate();
    auto lines = log.Lines();
    // Stops before lines[0] is read if nothing was logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].second, "Vibrate");
}
