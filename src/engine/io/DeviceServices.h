// Device services of the desktop: clipboard, opening links, network reachability, device model, vibration.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ifaddrs;

namespace engine {

// Hands an accepted link to whatever opens it.
class UrlHandler {
public:
    virtual ~UrlHandler() = default;
    virtual bool Open(const std::string& pUrl) = 0;
};

// Keeps the links instead of opening them (headless runs, tests).
class RecordingUrlHandler final : public UrlHandler {
public:
    bool Open(const std::string& pUrl) override {
        mOpened.push_back(pUrl);
        return true;
    }
    const std::vector<std::string>& Opened() const { return mOpened; }

private:
    std::vector<std::string> mOpened;
};

class DeviceServices {
public:
    // The system clipboard while a display is up; otherwise an in-process copy.
    static void SetClipboardText(std::string_view pText);
    static std::string GetClipboardText();

    // Opens an http, https or mailto link in the system's handler; any other link is refused with
    // an error in the log. False when refused or when the handler fails. Without a display the
    // default handler logs the link instead of opening it.
    static bool OpenURL(std::string_view pUrl);
    // The check OpenURL makes: an allowed scheme, something after it, no spaces or control characters.
    static bool IsAllowedUrl(std::string_view pUrl);
    // Replaces the handler; nullptr brings the system handler back.
    static void SetUrlHandler(std::shared_ptr<UrlHandler> pHandler);

    // A cheap check: some interface other than loopback is up and has an address.
    static bool IsNetworkReachable();
    // Replaces the check (tests); an empty function brings the interface check back.
    static void SetReachabilityProbe(std::function<bool()> pProbe);
    static bool AnyExternalInterfaceUp(const ifaddrs* pInterfaces);

    // The machine's product name from DMI, else "Linux desktop".
    static std::string DeviceModel();
    static std::string DeviceModelFrom(const std::filesystem::path& pProductNameFile);

    // The device's default vibration: the desktop has none and logs "Vibrate".
    static void Vibrate();
};

} // namespace engine
