// The live host's printers against a real print server: a private cupsd
// with its own configuration and socket, and queues that print to files.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Zarvo_Printers.h"
#include "platform/host/HostPrinters.h"
#include "platform/host/HostShell.h"
#include "platform/machine/Machine.h"

extern char** environ;

using namespace torvex;
namespace fs = std::filesystem;

namespace {

TEST(HostPrinterPorts, UserNameAndPasswordNeverReachThePort) {
    using platform::host::PortOfDeviceUri;
    EXPECT_EQ(PortOfDeviceUri("smb://alice:s3cret@fileserver/LaserJet"), "smb://fileserver/LaserJet");
    EXPECT_EQ(PortOfDeviceUri("ipp://bob@10.0.0.5:631/printers/q?waitjob=false"), "ipp://10.0.0.5:631/printers/q?waitjob=false");
    // A password holding '@' is removed whole.
    EXPECT_EQ(PortOfDeviceUri("smb://WORKGROUP;carl:p@ss@srv/q"), "smb://srv/q");
    // '@' after the host belongs to the path or the query.
    EXPECT_EQ(PortOfDeviceUri("socket://192.168.1.9:9100/x@y"), "socket://192.168.1.9:9100/x@y");
    EXPECT_EQ(PortOfDeviceUri("usb://HP/LaserJet?serial=A@1"), "usb://HP/LaserJet?serial=A@1");
    EXPECT_EQ(PortOfDeviceUri("file:///tmp/out.prn"), "file:///tmp/out.prn");
    EXPECT_EQ(PortOfDeviceUri("parallel:/dev/lp0"), "parallel:/dev/lp0");
}

TEST(HostPrinterPorts, ClientDefaultFromEnvironmentThenOptionsFiles) {
    fs::path home = fs::temp_directory_path() / ("torvex-lpoptions-" + std::to_string(::getpid()));
    fs::create_directories(home / ".cups");
    std::ofstream(home / ".cups/lpoptions") << "Dest Office_Laser sides=two-sided\nDefault Label_Maker media=w62\n";
    const char* savedLpdest = std::getenv("LPDEST");
    const char* savedPrinter = std::getenv("PRINTER");
    std::string lpdest = savedLpdest ? savedLpdest : "", printer = savedPrinter ? savedPrinter : "";
    unsetenv("LPDEST");
    setenv("PRINTER", "lp", 1);   // the shells' old placeholder is no choice
    EXPECT_EQ(platform::host::ClientDefaultPrinter(home.string()), "Label_Maker");
    setenv("LPDEST", "Front_Desk", 1);
    EXPECT_EQ(platform::host::ClientDefaultPrinter(home.string()), "Front_Desk");
    // Instances follow their queue; one of a queue the server lacks is none.
    std::ofstream(home / ".cups/lpoptions", std::ios::app)
        << "Dest Office_Laser/duplex sides=two-sided\nDest Gone/x a=b\nDest Office_Laser/duplex\nDest Office_Laser/\n";
    std::vector<platform::PrinterFacts> printers{{"Front_Desk", "ipp://a/q", "", false},
                                                 {"Office_Laser", "file:///out.prn", "", false}};
    platform::host::AddInstances(printers, home.string());
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[2].name, "Office_Laser/duplex");
    EXPECT_EQ(printers[2].port, "file:///out.prn");
    if (savedLpdest) setenv("LPDEST", lpdest.c_str(), 1); else unsetenv("LPDEST");
    if (savedPrinter) setenv("PRINTER", printer.c_str(), 1); else unsetenv("PRINTER");
    fs::remove_all(home);
}

TEST(HostPrinterPorts, NoServerMeansAnEmptyListAtOnce) {
    const char* saved = std::getenv("CUPS_SERVER");
    std::string keep = saved ? saved : "";
    for (const char* server : {"/nonexistent/torvex/cups.sock", "127.0.0.1:9", "printserver.invalid"}) {
        setenv("CUPS_SERVER", server, 1);
        auto start = std::chrono::steady_clock::now();
        auto spooler = platform::host::HostSpooler();
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(spooler.printers.empty()) << server;
        // Nothing is waited for: no connection attempt to a missing socket,
        // no name look-up, and a refused connection fails at once.
        EXPECT_LT(took, std::chrono::milliseconds(500)) << server;
    }
    if (saved) setenv("CUPS_SERVER", keep.c_str(), 1); else unsetenv("CUPS_SERVER");
}

// A cupsd of the test's own: configuration, spool, logs and socket in a
// temporary folder, so that it never touches the system's print server.
class RealCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::geteuid() != 0) {
            skip = "the print server test needs root (cupsd and its file queues)";
            return;
        }
        if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin")) {
            skip = "cupsd or lpadmin is not installed (packages cups, cups-daemon, cups-client)";
            return;
        }
        dir = fs::temp_directory_path() / ("torvex-cupsd-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out"}) fs::create_directories(dir / sub);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        socket = (dir / "cups.sock").string();
        std::ofstream(dir / "cupsd.conf") << "Listen " << socket
                                          << "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
        std::ofstream(dir / "cups-files.conf")
            << "FileDevice Yes\nServerRoot " << dir.string() << "\nRequestRoot " << (dir / "spool").string()
            << "\nCacheDir " << (dir / "cache").string() << "\nStateDir " << (dir / "state").string()
            << "\nTempDir " << (dir / "tmp").string() << "\nErrorLog " << (dir / "log/error_log").string()
            << "\nAccessLog " << (dir / "log/access_log").string() << "\nPageLog "
            << (dir / "log/page_log").string()
            // Without its own printcap the server rewrites the system's.
            << "\nPrintcap " << (dir / "printcap").string() << "\n";
        std::string conf = (dir / "cupsd.conf").string(), files = (dir / "cups-files.conf").string();
        char* argv[] = {const_cast<char*>("/usr/sbin/cupsd"), const_cast<char*>("-f"), const_cast<char*>("-c"),
                        conf.data(), const_cast<char*>("-s"), files.data(), nullptr};
        if (posix_spawn(&daemon, argv[0], nullptr, nullptr, argv, environ) != 0) {
            skip = "cupsd could not be started";
            return;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        struct stat s {};
        while (::stat(socket.c_str(), &s) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::stat(socket.c_str(), &s) != 0) {
            skip = "cupsd did not open its socket; see " + (dir / "log/error_log").string();
            return;
        }
        auto lpadmin = [](std::vector<std::string> args) {
            args.insert(args.begin(), {"/usr/sbin/lpadmin", "-h", socket});
            return platform::host::RunAndWait(args, std::chrono::seconds(30));
        };
        bool made = lpadmin({"-p", "Office_Laser", "-E", "-v", "file://" + (dir / "out/laser.prn").string(), "-m",
                             "drv:///sample.drv/generic.ppd"}) &&
                    lpadmin({"-p", "Front_Desk", "-E", "-v", "ipp://alice:s3cret@127.0.0.1:9/printers/x", "-m",
                             "drv:///sample.drv/generic.ppd"}) &&
                    lpadmin({"-d", "Office_Laser"});
        if (!made) skip = "lpadmin could not create the file queues";
    }
    static void TearDownTestSuite() {
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            int status = 0;
            ::waitpid(daemon, &status, 0);
            daemon = 0;
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    void SetUp() override {
        if (!skip.empty()) GTEST_SKIP() << skip;
        const char* saved = std::getenv("CUPS_SERVER");
        hadServer = saved != nullptr;
        if (saved) savedServer = saved;
        setenv("CUPS_SERVER", socket.c_str(), 1);
        unsetenv("LPDEST");
    }
    void TearDown() override {
        if (hadServer) setenv("CUPS_SERVER", savedServer.c_str(), 1); else unsetenv("CUPS_SERVER");
    }

    static inline std::string skip;
    static inline fs::path dir;
    static inline std::string socket;
    static inline pid_t daemon = 0;
    bool hadServer = false;
    std::string savedServer;
};

TEST_F(RealCups, QueuesPortsAndDefaultThroughTheEngine) {
    auto spooler = platform::host::HostSpooler();
    ASSERT_EQ(spooler.printers.size(), 2u);
    EXPECT_TRUE(platform::host::CupsLibraryLoaded());
    // The server lists its queues by name.
    EXPECT_EQ(spooler.printers[0].name, "Front_Desk");
    EXPECT_EQ(spooler.printers[1].name, "Office_Laser");
    EXPECT_EQ(spooler.printers[1].port, "file://" + (dir / "out/laser.prn").string());
    EXPECT_EQ(spooler.printers[0].port.find("s3cret"), std::string::npos);
    EXPECT_EQ(spooler.printers[0].port.find("alice"), std::string::npos);
    EXPECT_EQ(spooler.defaultPrinter, "Office_Laser");

    platform::SetActiveMachine(platform::CreateHostMachine());
    engine::TPrinters printers;
    printers.GetInfo();
    classes::TStringList report;
    printers.Report(report);
    EXPECT_EQ(report.ToVector(), (std::vector<std::string>{"[Printers]", "Count=2",
                                                            "Front_Desk on " + spooler.printers[0].port + "=0",
                                                            "Office_Laser on file://" +
                                                                (dir / "out/laser.prn").string() + "=1"}));
    // The user's own choice of default wins over the server's.
    setenv("LPDEST", "Front_Desk", 1);
    printers.GetInfo();
    EXPECT_EQ(printers.DefaultIndex(), 0);
    unsetenv("LPDEST");
    platform::SetActiveMachine(nullptr);
}

}  // namespace

namespace {

// The libraries the dynamic loader brings in while the report tool runs.
std::string LoadedLibraries(const std::string& arguments, const std::string& environment = "") {
    std::string command =
        environment + " LD_DEBUG=libs " + std::string(TORVEX_REPORT_EXE) + " " + arguments + " 2>&1 >/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

TEST(CupsLibrary, LoadedOnlyWhenPrintersAreAskedFor) {
    std::string help = LoadedLibraries("--help");
    ASSERT_NE(help.find("calling init"), std::string::npos) << "the loader's trace is not available";
    EXPECT_EQ(help.find("libcups"), std::string::npos);
    EXPECT_EQ(help.find("libgnutls"), std::string::npos);
    std::string simulated =
        LoadedLibraries("--machine " + std::string(TORVEX_SOURCE_DIR) + "/machines/winxp-pc --topic Printers");
    EXPECT_EQ(simulated.find("libcups"), std::string::npos);
    if (!std::filesystem::exists("/usr/lib/x86_64-linux-gnu/libcups.so.2") &&
        !std::filesystem::exists("/lib/x86_64-linux-gnu/libcups.so.2"))
        GTEST_SKIP() << "libcups.so.2 is not installed; the host's printer list is empty";
    // A server that may answer (a socket is there, if nobody listens on it)
    // is asked through the library; one that plainly cannot is not.
    std::filesystem::path socketFile =
        std::filesystem::temp_directory_path() / ("torvex-cups-probe-" + std::to_string(getpid()) + ".sock");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketFile.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_NE(LoadedLibraries("--topic Printers", "CUPS_SERVER=" + socketFile.string()).find("libcups.so.2"),
              std::string::npos);
    ::close(fd);
    std::filesystem::remove(socketFile);
    EXPECT_EQ(LoadedLibraries("--topic Printers", "CUPS_SERVER=" + socketFile.string()).find("libcups"),
              std::string::npos);
}

}  // namespace
