// Start-up time of the client to its sign-in dialog, beside a minimal Qt
// Widgets program that shows one dialog (startupbaseline), which starts with
// the X11 OpenGL integration off as the client does.
//
//   bench_startup [--pairs N] [--client PROGRAM] [--baseline PROGRAM] [--title TEXT]
//
// Starts an Xvfb server of its own, then the two programs alternately (the
// client first in odd pairs, the minimal program first in even ones, so
// neither always meets the caches the other warmed), and times each from
// just before its exec to the first map of a top-level window with the given
// title (the sign-in dialog's "Orbel 直播课堂"). Every start gets fresh
// settings, data, runtime and temporary folders: the client's single-instance
// key lives in the temporary folder, so a client running elsewhere on the
// machine, or a killed one's leftovers, cannot turn the start into the
// "already running" tip. Each program is killed once its dialog is mapped.
// Prints every pair, the medians with their ranges and the median of the
// pairs' ratios (client / baseline).

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string programFolder()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    std::string result(path);
    return result.substr(0, result.rfind('/'));
}

// An Xvfb server on a display number it picks itself.
class Xvfb
{
public:
    bool start()
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x900x24", "-nolisten", "tcp",
                     static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char buffer[32] = {};
        ssize_t got = 0;
        while (got < ssize_t(sizeof buffer) - 1) {
            const ssize_t n = ::read(pipeFds[0], buffer + got, sizeof buffer - 1 - got);
            if (n <= 0)
                break;
            got += n;
            if (std::memchr(buffer, '\n', size_t(got)))
                break;
        }
        ::close(pipeFds[0]);
        if (got <= 0)
            return false;
        m_display = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
        return true;
    }

    ~Xvfb()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

class MapWatcher
{
public:
    explicit MapWatcher(const std::string &display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_netWmName = atom("_NET_WM_NAME");
        xcb_flush(m_connection);
    }

    ~MapWatcher()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool isConnected() const { return m_connection && !xcb_connection_has_error(m_connection); }

    // Drops what came before a run.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The time of the first map of a window titled `title`, or nothing when
    // it did not come within the time limit.
    std::optional<Clock::time_point> waitForMap(const std::string &title, std::chrono::seconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        const int fd = xcb_get_file_descriptor(m_connection);
        while (Clock::now() < end) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                fd_set read;
                FD_ZERO(&read);
                FD_SET(fd, &read);
                timeval wait{0, 2000};
                ::select(fd + 1, &read, nullptr, nullptr, &wait);
                continue;
            }
            const Clock::time_point now = Clock::now();
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            std::free(event);
            if (mapped && titleOf(window) == title)
                return now;
        }
        return std::nullopt;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    std::string titleOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::string title;
        if (reply) {
            title.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return title;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
};

struct Program
{
    std::string path;
    std::vector<std::string> arguments;
};

std::string freshFolder(const char *what)
{
    char pattern[] = "/tmp/orbel-startup-XXXXXX";
    const char *folder = ::mkdtemp(pattern);
    return folder ? std::string(folder) + "/" + what : std::string();
}

// One start: milliseconds from just before exec to the dialog's map.
std::optional<double> timeStart(const Program &program, const std::string &display, const std::string &title,
                                MapWatcher &watcher)
{
    const std::string home = freshFolder("home");
    const std::string mkdirs = "mkdir -p '" + home + "/config' '" + home + "/data' '" + home + "/cache' '" + home
        + "/settings' '" + home + "/tmp' '" + home + "/runtime' && chmod 700 '" + home + "/runtime'";
    if (home.empty() || std::system(mkdirs.c_str()) != 0)
        return std::nullopt;
    watcher.drain();
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("ORBEL_CONFIG_DIR", (home + "/settings").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.path.c_str()));
        for (const std::string &argument : program.arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.path.c_str(), argv.data());
        ::_exit(127);
    }
    const std::optional<Clock::time_point> mapped = watcher.waitForMap(title, std::chrono::seconds(30));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::system(("rm -rf '" + home.substr(0, home.rfind('/')) + "'").c_str());
    if (!mapped)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*mapped - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "median (min-max)"
std::string summary(const std::vector<double> &values, int decimals)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, median(values), decimals, *low, decimals, *high);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    int pairs = 10;
    std::string title = "Orbel 直播课堂";
    Program client{programFolder() + "/OrbelClient", {}};
    Program baseline{programFolder() + "/startupbaseline", {}};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--pairs" && hasValue)
            pairs = std::max(1, std::atoi(argv[++i]));
        else if (option == "--client" && hasValue)
            client.path = argv[++i];
        else if (option == "--baseline" && hasValue)
            baseline.path = argv[++i];
        else if (option == "--title" && hasValue)
            title = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--pairs N] [--client PROGRAM] [--baseline PROGRAM] [--title TEXT]\n",
                         argv[0]);
            return 2;
        }
    }
    baseline.arguments = {title};

    Xvfb xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "bench_startup: cannot start Xvfb\n");
        return 1;
    }
    MapWatcher watcher(xvfb.display());
    if (!watcher.isConnected()) {
        std::fprintf(stderr, "bench_startup: cannot connect to %s\n", xvfb.display().c_str());
        return 1;
    }

    // One pair to warm the caches, not counted.
    std::vector<double> clientTimes, baselineTimes, ratios;
    for (int i = -1; i < pairs; ++i) {
        const bool clientFirst = i % 2 == 0 || i < 0;
        std::optional<double> a, b;
        if (clientFirst) {
            a = timeStart(client, xvfb.display(), title, watcher);
            b = timeStart(baseline, xvfb.display(), title, watcher);
        } else {
            b = timeStart(baseline, xvfb.display(), title, watcher);
            a = timeStart(client, xvfb.display(), title, watcher);
        }
        if (!a || !b) {
            std::fprintf(stderr, "bench_startup: %s did not map a window titled \"%s\" within 30 s\n",
                         (!a ? client.path : baseline.path).c_str(), title.c_str());
            return 1;
        }
        if (i < 0)
            continue;
        clientTimes.push_back(*a);
        baselineTimes.push_back(*b);
        ratios.push_back(*a / *b);
        std::printf("pair %2d (%s first): client %7.1f ms  baseline %7.1f ms  ratio %.2f\n", i + 1,
                    clientFirst ? "client" : "baseline", *a, *b, *a / *b);
    }
    std::printf("median (range): client %s ms, baseline %s ms, ratio of pairs %s (%d pairs)\n",
                summary(clientTimes, 1).c_str(), summary(baselineTimes, 1).c_str(), summary(ratios, 2).c_str(), pairs);
    return 0;
}
