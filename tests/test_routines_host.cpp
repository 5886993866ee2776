// The live host's shell folders, default handlers, proxy, dial-up count and
// drive space, read from a replayed tree, and the real host's answers.
#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>

#include "platform/Corvane_Routines.h"
#include "platform/host/HostRoutines.h"
#include "platform/machine/TextUtil.h"

using namespace torvex::platform;
using namespace torvex::platform::host;

namespace {

class HostTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("torvex-routines-host-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        context.root = root;
        context.home = "/home/kari";
        context.env = [this](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void write(const std::string& hostPath, const std::string& text) {
        auto p = root / hostPath.substr(1);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void mkdir(const std::string& hostPath) { std::filesystem::create_directories(root / hostPath.substr(1)); }

    std::filesystem::path root;
    std::map<std::string, std::string> env;
    HostContext context;
};

TEST_F(HostTree, UserDirsFileInItsOwnFormat) {
    auto dirs = ParseUserDirs(
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenter/\"\n"
        "XDG_MUSIC_DIR=\"/srv/musikk\"\n"
        "XDG_VIDEOS_DIR=\"relative/not/allowed\"\n"
        "XDG_TEMPLATES_DIR=\"$HOME/Mal\\\"er\"\n"
        "NOT_A_DIR=\"$HOME/x\"\n",
        "/home/kari");
    EXPECT_EQ(dirs["DESKTOP"], "/home/kari/Skrivebord");
    EXPECT_EQ(dirs["DOCUMENTS"], "/home/kari/Dokumenter");
    EXPECT_EQ(dirs["MUSIC"], "/srv/musikk");
    EXPECT_EQ(dirs["TEMPLATES"], "/home/kari/Mal\"er");
    EXPECT_EQ(dirs.count("VIDEOS"), 0u);
    EXPECT_EQ(dirs.size(), 4u);
}

TEST_F(HostTree, ShellFoldersAreTheXdgFoldersThatExist) {
    write("/home/kari/.config/user-dirs.dirs",
          "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenter\"\n"
          "XDG_TEMPLATES_DIR=\"$HOME/\"\nXDG_MUSIC_DIR=\"$HOME/Musikk\"\n");
    mkdir("/home/kari/Dokumenter");
    mkdir("/home/kari/.config/autostart");
    mkdir("/etc/xdg/autostart");
    mkdir("/usr/share/fonts");
    mkdir("/home/kari/.local/share/applications");
    // The desktop is given even before it exists: the profile hangs on it.
    EXPECT_EQ(HostSpecialFolderPath(0x00, context), "/home/kari/Skrivebord");
    EXPECT_EQ(HostSpecialFolderPath(0x10, context), "/home/kari/Skrivebord");
    EXPECT_EQ(HostSpecialFolderPath(0x05, context), "/home/kari/Dokumenter");
    EXPECT_EQ(HostSpecialFolderPath(0x0D, context), "") << "music folder configured but absent";
    EXPECT_EQ(HostSpecialFolderPath(0x15, context), "") << "templates switched off (set to home)";
    EXPECT_EQ(HostSpecialFolderPath(0x07, context), "/home/kari/.config/autostart");
    EXPECT_EQ(HostSpecialFolderPath(0x18, context), "/etc/xdg/autostart");
    EXPECT_EQ(HostSpecialFolderPath(0x14, context), "/usr/share/fonts");
    EXPECT_EQ(HostSpecialFolderPath(0x02, context), "/home/kari/.local/share/applications");
    EXPECT_EQ(HostSpecialFolderPath(0x1A, context), "/home/kari/.config");
    EXPECT_EQ(HostSpecialFolderPath(0x28, context), "/home/kari");
    EXPECT_EQ(HostSpecialFolderPath(0x06, context), "") << "favorites: no equivalent";
    EXPECT_EQ(HostSpecialFolderPath(0x24, context), std::nullopt) << "the machine's Windows folder answers";

    env["XDG_CONFIG_HOME"] = "/home/kari/cfg";
    EXPECT_EQ(HostSpecialFolderPath(0x00, context), "/home/kari/Desktop") << "no user-dirs.dirs there";
    mkdir("/home/kari/cfg");
    EXPECT_EQ(HostSpecialFolderPath(0x1A, context), "/home/kari/cfg");
    env["XDG_CONFIG_DIRS"] = "/etc/xdg/kari:/etc/xdg";
    mkdir("/etc/xdg/kari/autostart");
    EXPECT_EQ(HostSpecialFolderPath(0x18, context), "/etc/xdg/kari/autostart");
}

TEST_F(HostTree, DefaultHandlersBecomeWindowsOpenCommands) {
    env["XDG_CURRENT_DESKTOP"] = "KDE";
    env["PATH"] = "/usr/local/bin:/usr/bin";
    write("/usr/bin/firefox-esr", "#!/bin/sh\n");
    write("/usr/bin/thunderbird", "#!/bin/sh\n");
    write("/usr/share/applications/firefox-esr.desktop",
          "[Desktop Entry]\nName=Firefox ESR\nExec=/usr/bin/firefox-esr %u\n[Desktop Action new-window]\nExec=x\n");
    write("/usr/share/applications/thunderbird.desktop",
          "[Desktop Entry]\nExec=thunderbird --compose \"to=%u\" -P \"Min profil\"\n");
    write("/usr/share/applications/konqueror.desktop", "[Desktop Entry]\nExec=konqueror %u\n");
    // The user's own choice, the desktop-specific list first.
    write("/home/kari/.config/kde-mimeapps.list",
          "[Default Applications]\nx-scheme-handler/http=missing.desktop;firefox-esr.desktop;\n");
    write("/home/kari/.config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/http=konqueror.desktop\n"
          "[Added Associations]\nx-scheme-handler/mailto=konqueror.desktop\n");
    write("/usr/share/applications/defaults.list", "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n");
    EXPECT_EQ(DefaultApplication("x-scheme-handler/http", context), "firefox-esr.desktop");
    EXPECT_EQ(DefaultApplication("x-scheme-handler/mailto", context), "thunderbird.desktop");
    EXPECT_EQ(DefaultApplication("x-scheme-handler/ftp", context), "");
    // Several types at once, in the order asked, the same answers.
    EXPECT_EQ(DefaultApplications({"x-scheme-handler/mailto", "x-scheme-handler/ftp", "x-scheme-handler/http"}, context),
              (std::vector<std::string>{"thunderbird.desktop", "", "firefox-esr.desktop"}));

    auto drives = DriveMap::FromMountInfo("");
    EXPECT_EQ(WindowsCommand(DesktopExec("firefox-esr.desktop", context), context, drives),
              "\"C:\\usr\\bin\\firefox-esr\" \"%1\"");
    EXPECT_EQ(WindowsCommand(DesktopExec("thunderbird.desktop", context), context, drives),
              "\"C:\\usr\\bin\\thunderbird\" --compose to=%1 -P \"Min profil\"");
    EXPECT_EQ(WindowsCommand("konqueror %u", context, drives), "") << "not installed";

    Registry registry;
    ProjectHostInternet(registry, context, drives);
    auto& classes = registry.resolvedRoot(RegRoot::ClassesRoot);
    ASSERT_NE(classes.find("htmlfile\\shell\\open\\command"), nullptr);
    EXPECT_EQ(classes.find("htmlfile\\shell\\open\\command")->value("")->text(), "\"C:\\usr\\bin\\firefox-esr\" \"%1\"");
    EXPECT_EQ(classes.find("mailto\\shell\\open\\command")->value("")->text(),
              "\"C:\\usr\\bin\\thunderbird\" --compose to=%1 -P \"Min profil\"");
}

TEST_F(HostTree, ProxyFromTheEnvironmentAsWindowsWritesIt) {
    EXPECT_EQ(ProxyFromEnvironment(context.env), "");
    env["http_proxy"] = "http://kari:hemmelig@proxy.norvo.no:3128/";
    EXPECT_EQ(ProxyFromEnvironment(context.env), "proxy.norvo.no:3128");
    env["HTTPS_PROXY"] = "http://proxy.norvo.no:3128";
    env["ftp_proxy"] = "proxy.norvo.no:3128";
    EXPECT_EQ(ProxyFromEnvironment(context.env), "proxy.norvo.no:3128");
    env["https_proxy"] = "secure.norvo.no:8443";
    EXPECT_EQ(ProxyFromEnvironment(context.env), "http=proxy.norvo.no:3128;https=secure.norvo.no:8443;ftp=proxy.norvo.no:3128");
    env["no_proxy"] = "localhost, .norvo.no,10.0.0.0/8";
    EXPECT_EQ(ProxyOverrideFromEnvironment(context.env), "localhost;.norvo.no;10.0.0.0/8");

    Registry registry;
    ProjectHostInternet(registry, context, DriveMap::FromMountInfo(""));
    auto* settings = registry.root(RegRoot::CurrentUser).find("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->value("ProxyEnable")->text(), "1");
    EXPECT_NE(settings->value("ProxyServer")->text().find("https=secure.norvo.no:8443"), std::string::npos);

    env.clear();
    Registry none;
    ProjectHostInternet(none, context, DriveMap::FromMountInfo(""));
    settings = none.root(RegRoot::CurrentUser).find("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    EXPECT_EQ(settings->value("ProxyEnable")->text(), "0");
    EXPECT_EQ(settings->value("ProxyServer"), nullptr);
}

TEST_F(HostTree, DialUpIsAPointToPointInterfaceThatIsUp) {
    EXPECT_EQ(HostDialUpConnections(root), 0u);
    write("/sys/class/net/eth0/flags", "0x1003\n");
    write("/sys/class/net/ppp0/flags", "0x10d1\n");
    write("/sys/class/net/ppp1/flags", "0x1090\n");
    EXPECT_EQ(HostDialUpConnections(root), 1u);
}

TEST(LiveHost, DriveSpaceOfTheRootFileSystemAgreesWithStatvfs) {
    auto space = HostDiskSpace("/");
    ASSERT_TRUE(space.has_value());
    struct statvfs s {};
    ASSERT_EQ(statvfs("/", &s), 0);
    std::uint64_t block = s.f_frsize;
    EXPECT_EQ(space->totalBytes, static_cast<std::uint64_t>(s.f_blocks) * block);
    EXPECT_EQ(static_cast<std::uint64_t>(space->sectorsPerCluster) * space->bytesPerSector, block);
    EXPECT_FALSE(HostDiskSpace("/no/such/mount").has_value());
}

TEST(LiveHost, RoutinesAnswerFromTheRealSystem) {
    SetActiveMachine(CreateHostMachine("/"));
    routines::InitializeRoutines();
    EXPECT_EQ(routines::OSVersion, routines::osWinXP);
    EXPECT_FALSE(routines::MachineName.empty());
    EXPECT_EQ(routines::MachineName, ToUpperAscii(routines::MachineName));
    EXPECT_FALSE(routines::UserName.empty());
    EXPECT_TRUE(routines::DiskInDrive('C'));
    EXPECT_FALSE(routines::DiskInDrive('Y'));
    // A Windows library anywhere on the host is read through its drive form.
    std::string dll = DriveMap::Load("/").toWindows(std::string(TORVEX_SOURCE_DIR) + "/tests/data/routines/version32.dll");
    EXPECT_EQ(routines::GetFileVersion(dll), "5.1.2600.1106");
    EXPECT_NE(routines::ExeVersion, "");
    std::cout << "[ host     ] " << routines::OSFullName << " | machine " << routines::MachineName << " | user "
              << routines::UserName << " | profile " << routines::ProfilePath << " | exe version " << routines::ExeVersion
              << "\n[ host     ] desktop " << routines::GetSpecialFolder(nullptr, 0x00) << " | documents "
              << routines::GetSpecialFolder(nullptr, 0x05) << " | startup " << routines::GetSpecialFolder(nullptr, 0x07)
              << " | common startup " << routines::GetSpecialFolder(nullptr, 0x18) << " | fonts "
              << routines::GetSpecialFolder(nullptr, 0x14) << " | appdata " << routines::GetSpecialFolder(nullptr, 0x1A)
              << "\n[ host     ] browser '" << routines::GetDefaultBrowser() << "' mail '" << routines::GetDefaultMailClient()
              << "' connection " << routines::GetConnectionType() << " proxy '" << routines::GetProxyServer()
              << "' dial-up " << routines::GetDialupConnectionCount() << "\n";
    SetActiveMachine(nullptr);
}

}  // namespace
