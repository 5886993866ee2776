#include "platform/host/HostRoutines.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/machine/FileText.h"
#include "platform/machine/TextUtil.h"

namespace torvex::platform::host {

namespace {

namespace fs = std::filesystem;

// A file that may well be absent (one of several places looked in): its
// absence is no fault, and the caller says when the fact comes out empty.
std::optional<std::string> ReadText(const fs::path& file) {
    FileRead r = ReadWholeFile(file);
    if (!r) return std::nullopt;
    return std::move(r.text);
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view line : SplitLines(text)) out.push_back(Trim(line));
    return out;
}

// The non-empty parts of a list, each trimmed.
std::vector<std::string> Parts(const std::string& text, char separator) {
    std::vector<std::string> out;
    for (std::string_view part : Split(text, separator))
        if (!TrimView(part).empty()) out.push_back(Trim(part));
    return out;
}

bool IsDirectory(const HostContext& c, const std::string& hostPath) {
    std::error_code ec;
    return !hostPath.empty() && fs::is_directory(UnderRoot(c.root, hostPath), ec);
}

std::string EnvOr(const HostContext& c, const char* name, const std::string& fallback) {
    auto v = c.env ? c.env(name) : std::nullopt;
    // The XDG variables count only as absolute paths.
    if (v && !v->empty() && (*v)[0] == '/') return *v;
    return fallback;
}


std::vector<std::string> SearchDirs(const HostContext& c, const char* name, const std::string& fallback) {
    std::vector<std::string> out;
    auto v = c.env ? c.env(name) : std::nullopt;
    for (const auto& d : Parts(v.value_or(""), ':'))
        if (d[0] == '/') out.push_back(d);
    if (out.empty()) out = Parts(fallback, ':');
    return out;
}
std::vector<std::string> ConfigDirs(const HostContext& c) { return SearchDirs(c, "XDG_CONFIG_DIRS", "/etc/xdg"); }
std::vector<std::string> DataDirs(const HostContext& c) {
    return SearchDirs(c, "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

}  // namespace

fs::path UnderRoot(const fs::path& root, const std::string& hostPath) {
    std::string rel = hostPath;
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    return rel.empty() ? root : root / rel;
}

std::string Env(const HostContext& c, const char* name) {
    auto v = c.env ? c.env(name) : std::nullopt;
    return v.value_or("");
}

std::string ConfigHome(const HostContext& c) { return EnvOr(c, "XDG_CONFIG_HOME", c.home + "/.config"); }
std::string DataHome(const HostContext& c) { return EnvOr(c, "XDG_DATA_HOME", c.home + "/.local/share"); }

EnvLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

// ---------------------------------------------------------------- folders

std::map<std::string, std::string> ParseUserDirs(std::string_view text, const std::string& home) {
    std::map<std::string, std::string> dirs;
    for (const auto& line : Lines(text)) {
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (key.size() < 9 || key.compare(0, 4, "XDG_") != 0 || key.compare(key.size() - 4, 4, "_DIR") != 0) continue;
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // The format allows "$HOME/..." or an absolute path, nothing else.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped.push_back(value[i]);
        }
        while (unescaped.size() > 1 && unescaped.back() == '/') unescaped.pop_back();
        dirs[key.substr(4, key.size() - 8)] = unescaped;
    }
    return dirs;
}

namespace {

std::optional<std::string> SpecialFolderPathOf(int csidl, const HostContext& c) {
    if (csidl == 0x24 || csidl == 0x25) return std::nullopt;   // Windows and system folders
    if (c.home.empty() || c.home[0] != '/') return std::string();
    std::string home = c.home;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    auto userDir = [&](const char* name) -> std::string {
        auto text = ReadText(UnderRoot(c.root, ConfigHome(c) + "/user-dirs.dirs"));
        auto dirs = ParseUserDirs(text.value_or(""), home);
        auto it = dirs.find(name);
        if (it == dirs.end() || it->second == home) return {};
        return it->second;
    };
    auto existing = [&](const std::string& path) { return IsDirectory(c, path) ? path : std::string(); };
    switch (csidl) {
    case 0x00:
    case 0x10: {
        std::string desktop = userDir("DESKTOP");
        return desktop.empty() ? home + "/Desktop" : desktop;
    }
    case 0x05: return existing(userDir("DOCUMENTS"));
    case 0x0D: return existing(userDir("MUSIC"));
    case 0x0E: return existing(userDir("VIDEOS"));
    case 0x27: return existing(userDir("PICTURES"));
    case 0x15: return existing(userDir("TEMPLATES"));
    case 0x07: return existing(ConfigHome(c) + "/autostart");
    case 0x18: return existing(ConfigDirs(c).front() + "/autostart");
    case 0x02: return existing(DataHome(c) + "/applications");
    case 0x17: return existing("/usr/share/applications");
    case 0x14: return existing("/usr/share/fonts");
    case 0x1A: return existing(ConfigHome(c));
    case 0x1C: return existing(DataHome(c));
    case 0x23: return existing(ConfigDirs(c).front());
    case 0x20: return existing(EnvOr(c, "XDG_CACHE_HOME", home + "/.cache"));
    case 0x28: return existing(home);
    default: return std::string();
    }
}

}  // namespace

std::optional<std::string> HostSpecialFolderPath(int csidl, const HostContext& c) {
    std::optional<std::string> path = SpecialFolderPathOf(csidl, c);
    if (path && path->empty() && TraceEnabled()) {
        char id[8];
        std::snprintf(id, sizeof id, "%02X", unsigned(csidl));
        Trace("routines", std::string("shell folder CSIDL ") + id + "h: no folder stands for it on this host" +
                              (c.home.empty() ? " (no home folder)" : ""));
    }
    return path;
}

// ---------------------------------------------------------------- drives and dial-up

std::optional<DiskSpace> HostDiskSpace(const fs::path& mountPoint) {
    struct statvfs s {};
    if (statvfs(mountPoint.c_str(), &s) != 0) return std::nullopt;
    std::uint64_t block = s.f_frsize ? s.f_frsize : s.f_bsize;
    if (block == 0) return std::nullopt;
    DiskSpace d;
    if (block >= 512 && block % 512 == 0) {
        d.bytesPerSector = 512;
        d.sectorsPerCluster = static_cast<std::uint32_t>(block / 512);
    } else {
        d.bytesPerSector = static_cast<std::uint32_t>(block);
        d.sectorsPerCluster = 1;
    }
    auto clip = [](std::uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v); };
    d.totalClusters = clip(s.f_blocks);
    d.freeClusters = clip(s.f_bavail);
    d.totalBytes = static_cast<std::uint64_t>(s.f_blocks) * block;
    d.totalFreeBytes = static_cast<std::uint64_t>(s.f_bfree) * block;
    d.freeBytesAvailable = static_cast<std::uint64_t>(s.f_bavail) * block;
    return d;
}

std::uint32_t HostDialUpConnections(const fs::path& root) {
    std::uint32_t count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(root / "sys/class/net", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, 3, "ppp") != 0) continue;
        std::string flags = Trim(ReadText(it->path() / "flags").value_or(""));
        unsigned long value = std::strtoul(flags.c_str(), nullptr, 16);
        if (value & 0x1) ++count;   // IFF_UP
    }
    return count;
}

// ---------------------------------------------------------------- internet settings

namespace {

// The [section] key=value pairs of a desktop-entry style file, in order.
std::vector<std::pair<std::string, std::string>> Section(std::string_view text, const std::string& wanted) {
    std::vector<std::pair<std::string, std::string>> out;
    bool inside = false;
    for (const auto& line : Lines(text)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            inside = line == "[" + wanted + "]";
            continue;
        }
        if (!inside) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        out.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    return out;
}

std::vector<std::string> ApplicationDirs(const HostContext& c) {
    std::vector<std::string> dirs{DataHome(c) + "/applications"};
    for (const auto& d : DataDirs(c)) dirs.push_back(d + "/applications");
    return dirs;
}

// The .desktop file of an id: "kde-konqueror.desktop" may live in
// applications/kde/konqueror.desktop.
std::optional<fs::path> DesktopFile(const std::string& id, const HostContext& c) {
    std::error_code ec;
    for (const auto& dir : ApplicationDirs(c)) {
        fs::path direct = UnderRoot(c.root, dir + "/" + id);
        if (fs::is_regular_file(direct, ec)) return direct;
        std::string nested = id;
        for (auto& ch : nested)
            if (ch == '-') {
                ch = '/';
                fs::path p = UnderRoot(c.root, dir + "/" + nested);
                if (fs::is_regular_file(p, ec)) return p;
            }
    }
    return std::nullopt;
}

// The Exec line split into arguments as the desktop-entry format quotes them.
std::vector<std::string> ExecArguments(const std::string& exec) {
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false, any = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char ch = exec[i];
        if (inQuotes) {
            if (ch == '\\' && i + 1 < exec.size()) {
                current.push_back(exec[++i]);
            } else if (ch == '"') {
                inQuotes = false;
            } else {
                current.push_back(ch);
            }
        } else if (ch == '"') {
            inQuotes = true;
            any = true;
        } else if (ch == ' ' || ch == '\t') {
            if (any || !current.empty()) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(ch);
        }
    }
    if (any || !current.empty()) args.push_back(current);
    return args;
}

std::string Quoted(const std::string& s) {
    if (s.find_first_of(" \t\"") == std::string::npos && !s.empty()) return s;
    return "\"" + s + "\"";
}

// "http://user:secret@proxy.example:3128/" -> "proxy.example:3128".
std::string ProxyHost(std::string url) {
    auto scheme = url.find("://");
    if (scheme != std::string::npos) url = url.substr(scheme + 3);
    auto slash = url.find('/');
    if (slash != std::string::npos) url.resize(slash);
    auto at = url.rfind('@');
    if (at != std::string::npos) url = url.substr(at + 1);
    return Trim(url);
}

std::string EnvEither(const EnvLookup& env, const char* lower, const char* upper) {
    if (!env) return {};
    if (auto v = env(lower); v && !Trim(*v).empty()) return Trim(*v);
    if (auto v = env(upper); v && !Trim(*v).empty()) return Trim(*v);
    return {};
}

}  // namespace

std::vector<std::string> DefaultApplications(const std::vector<std::string>& mimeTypes, const HostContext& c) {
    std::vector<std::string> desktops;
    if (c.env)
        for (auto d : Parts(c.env("XDG_CURRENT_DESKTOP").value_or(""), ':')) desktops.push_back(ToLowerAscii(d));
    std::vector<std::string> files;
    auto addIn = [&](const std::string& dir) {
        for (const auto& d : desktops) files.push_back(dir + "/" + d + "-mimeapps.list");
        files.push_back(dir + "/mimeapps.list");
    };
    addIn(ConfigHome(c));
    for (const auto& d : ConfigDirs(c)) addIn(d);
    for (const auto& d : ApplicationDirs(c)) addIn(d);
    // The older name of the same list.
    for (const auto& d : ApplicationDirs(c)) files.push_back(d + "/defaults.list");
    // Each list is read once for all the types asked about.
    std::vector<std::vector<std::pair<std::string, std::string>>> sections;
    for (const auto& file : files) {
        auto text = ReadText(UnderRoot(c.root, file));
        if (text) sections.push_back(Section(*text, "Default Applications"));
    }
    std::vector<std::string> out;
    for (const auto& mimeType : mimeTypes) {
        std::string found;
        for (const auto& section : sections) {
            for (const auto& [key, value] : section) {
                if (key != mimeType) continue;
                for (const auto& id : Parts(value, ';'))
                    if (DesktopFile(id, c)) {
                        found = id;
                        break;
                    }
                if (!found.empty()) break;
            }
            if (!found.empty()) break;
        }
        if (found.empty() && TraceEnabled())
            Trace("routines", "default application for " + mimeType + ": none of " + std::to_string(files.size()) +
                                  " mimeapps.list files names an installed one");
        out.push_back(found);
    }
    return out;
}

std::string DefaultApplication(const std::string& mimeType, const HostContext& c) {
    return DefaultApplications({mimeType}, c).front();
}

std::string DesktopExec(const std::string& desktopId, const HostContext& c) {
    auto file = DesktopFile(desktopId, c);
    if (!file) return {};
    auto text = ReadText(*file);
    if (!text) return {};
    for (const auto& [key, value] : Section(*text, "Desktop Entry"))
        if (key == "Exec") return value;
    return {};
}

std::string WindowsCommand(const std::string& exec, const HostContext& c, const DriveMap& drives) {
    auto args = ExecArguments(exec);
    if (args.empty()) return {};
    std::string program = args[0];
    std::error_code ec;
    if (program.find('/') == std::string::npos) {
        std::string found;
        auto path = c.env ? c.env("PATH") : std::nullopt;
        for (const auto& dir : Parts(path.value_or("/usr/local/bin:/usr/bin:/bin"), ':')) {
            if (dir[0] != '/') continue;
            if (fs::is_regular_file(UnderRoot(c.root, dir + "/" + program), ec)) {
                found = dir + "/" + program;
                break;
            }
        }
        program = found;
    }
    if (program.empty() || program[0] != '/' || !fs::is_regular_file(UnderRoot(c.root, program), ec)) return {};
    std::string windowsProgram = drives.toWindows(program);
    if (windowsProgram.empty()) return {};
    std::string command = "\"" + windowsProgram + "\"";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "%u" || a == "%U" || a == "%f" || a == "%F") {
            command += " \"%1\"";
            continue;
        }
        if (a == "%i" || a == "%c" || a == "%k") continue;
        std::string text;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (a[k] == '%' && k + 1 < a.size()) {
                char code = a[++k];
                if (code == '%') text.push_back('%');
                else if (code == 'u' || code == 'U' || code == 'f' || code == 'F') text += "%1";
                continue;
            }
            text.push_back(a[k]);
        }
        command += " " + Quoted(text);
    }
    return command;
}

std::string ProxyFromEnvironment(const EnvLookup& env) {
    const std::pair<const char*, std::string> kinds[] = {
        {"http", ProxyHost(EnvEither(env, "http_proxy", "HTTP_PROXY"))},
        {"https", ProxyHost(EnvEither(env, "https_proxy", "HTTPS_PROXY"))},
        {"ftp", ProxyHost(EnvEither(env, "ftp_proxy", "FTP_PROXY"))},
    };
    std::string first;
    bool same = true;
    int set = 0;
    for (const auto& [kind, host] : kinds) {
        if (host.empty()) continue;
        ++set;
        if (first.empty())
            first = host;
        else if (host != first)
            same = false;
    }
    if (set == 0) return {};
    if (same && set == 3) return first;
    if (same && set == 1 && !kinds[0].second.empty()) return first;
    std::string list;
    for (const auto& [kind, host] : kinds) {
        if (host.empty()) continue;
        if (!list.empty()) list += ";";
        list += std::string(kind) + "=" + host;
    }
    return list;
}

std::string ProxyOverrideFromEnvironment(const EnvLookup& env) {
    std::string out;
    for (const auto& entry : Parts(EnvEither(env, "no_proxy", "NO_PROXY"), ',')) {
        if (!out.empty()) out += ";";
        out += entry;
    }
    return out;
}

void ProjectHostInternet(Registry& registry, const HostContext& context, const DriveMap& drives) {
    RegKey& classes = registry.resolvedRoot(RegRoot::ClassesRoot);
    const std::vector<std::string> ids = DefaultApplications(
        {"x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto"}, context);
    auto project = [&](std::size_t which, std::initializer_list<const char*> keys) {
        const std::string& id = ids[which];
        if (id.empty()) return;
        std::string command = WindowsCommand(DesktopExec(id, context), context, drives);
        if (command.empty()) return;
        for (const char* key : keys)
            classes.ensure(std::string(key) + "\\shell\\open\\command").setValue(RegValue::String("", command));
    };
    project(0, {"htmlfile", "http"});
    project(1, {"https"});
    project(2, {"mailto"});

    RegKey& settings = registry.root(RegRoot::CurrentUser)
                           .ensure("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    std::string proxy = ProxyFromEnvironment(context.env);
    settings.setValue(RegValue::Dword("ProxyEnable", proxy.empty() ? 0 : 1));
    if (!proxy.empty()) settings.setValue(RegValue::String("ProxyServer", proxy));
    std::string bypass = ProxyOverrideFromEnvironment(context.env);
    if (!bypass.empty()) settings.setValue(RegValue::String("ProxyOverride", bypass));
}

}  // namespace torvex::platform::host
