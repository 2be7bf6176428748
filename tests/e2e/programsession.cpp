/*
 * Runs the program under test in a session of its own: a fresh work folder, an Xvfb display, the
 * chosen window manager and a private home, config and runtime folder. The constructor builds the
 * folders and starts the display, which then starts the window manager; any failure along that
 * chain is recorded in problem and stops the rest. Each look at the screen is a file exchange with
 * a probe inside the program, whose tab-separated reply is parsed into Screen and ShownWindow
 * records. Input and window-manager state go through short-lived xdotool, xprop and xwininfo
 * children whose output lands in files. The destructor kills every child and deletes the work
 * folder.
 */
#include "tests/e2e/programsession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

// The calling process's environment, which programEnvironment copies at each start, so variables
// set with setenv just before a start reach that start.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Between two looks at something that has not happened yet; every wait has its own limit.
constexpr auto pollInterval = 25ms;

// Splits on every separator, keeping empty parts between two separators. A trailing separator adds
// one empty part that getline alone would drop, so "a\tb\t" gives three parts. An empty line gives
// none.
std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!line.empty() && line.back() == separator)
        parts.emplace_back();
    return parts;
}

// Four whitespace-separated integers in the order x, y, width, height, so "10 20 300 40" is a
// rectangle at (10, 20) that is 300 wide and 40 high.
ScreenRect rectangleFrom(const std::string& text)
{
    ScreenRect place;
    std::istringstream(text) >> place.x >> place.y >> place.width >> place.height;
    return place;
}

// Decimal only; text that starts with no digit gives 0.
unsigned long number(const std::string& text)
{
    return std::strtoul(text.c_str(), nullptr, 10);
}

// The probe's description, one record per line (see shell/testprobe.h).
Screen parseScreen(const std::string& text)
{
    // A record that comes before the first window line has nowhere to go and is skipped. So is one
    // with fewer fields than its kind needs. Unknown kinds are skipped too.
    Screen screen;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto fields = split(line, '\t');
        if (fields.empty())
            continue;
        const std::string& kind = fields[0];
        // Each window line starts a new window; every later record, up to the next window line,
        // belongs to it.
        if (kind == "window" && fields.size() >= 6) {
            ShownWindow window;
            window.className = fields[1];
            window.title = fields[2];
            window.place = rectangleFrom(fields[3]);
            window.active = fields[4] == "1";
            window.xid = number(fields[5]);
            screen.windows.push_back(std::move(window));
            continue;
        }
        if (screen.windows.empty())
            continue;
        ShownWindow& window = screen.windows.back();
        // The flags are the literal text "1"; any other text, an empty field included, reads as
        // false.
        if (kind == "item" && fields.size() >= 7)
            window.menuItems.push_back({number(fields[1]), fields[2], fields[3] == "1", fields[4] == "1",
                                        rectangleFrom(fields[5]), fields[6] == "1"});
        else if (kind == "person" && fields.size() >= 6)
            window.persons.push_back({number(fields[1]), fields[2], fields[3] == "1", fields[4] == "1",
                                      rectangleFrom(fields[5])});
        else if (kind == "tree" && fields.size() >= 2)
            window.tree = rectangleFrom(fields[1]);
        else if (kind == "bar" && fields.size() >= 5)
            window.barEntries.push_back({number(fields[1]), fields[2], fields[3] == "1", false, rectangleFrom(fields[4])});
        else if (kind == "button" && fields.size() >= 6)
            window.buttons.push_back({number(fields[1]), fields[2], fields[3] == "1", fields[4] == "1",
                                      rectangleFrom(fields[5])});
        else if (kind == "line" && fields.size() >= 3)
            window.lines.push_back(fields[2]);
        else if (kind == "status" && fields.size() >= 2) {
            window.status = fields[1];
            // The fields after the status text are optional, so a shorter status line still
            // parses, with false, 0 and an empty tip standing in.
            window.statusCut = fields.size() >= 3 && fields[2] == "1";
            window.statusPoints = fields.size() >= 4 ? std::atoi(fields[3].c_str()) : 0;
            window.statusTip = fields.size() >= 5 ? fields[4] : std::string();
        }
        else if (kind == "message" && fields.size() >= 2)
            window.message = fields[1];
        else if (kind == "field" && fields.size() >= 5)
            window.fields.push_back({number(fields[1]), fields[2] == "dropdown", rectangleFrom(fields[3]), fields[4]});
        else if (kind == "list" && fields.size() >= 5) {
            // The last field lists the column widths separated by blanks, read in order until the
            // first thing that is not a number.
            ShownList list{number(fields[1]), rectangleFrom(fields[2]), std::atoi(fields[3].c_str()), {}};
            std::istringstream widths(fields[4]);
            for (int width = 0; widths >> width;)
                list.columnWidths.push_back(width);
            window.lists.push_back(std::move(list));
        } else if (kind == "focus" && fields.size() >= 3) {
            window.focusClass = fields[1];
            window.focusPlace = rectangleFrom(fields[2]);
        } else if (kind == "slider" && fields.size() >= 3) {
            window.sliderValue = int(number(fields[1]));
            window.sliderEnabled = fields[2] == "1";
        }
    }
    return screen;
}

// Returns the first control with the id, or null. The pointer points into the vector and holds
// only while that Screen is alive and unchanged.
const ShownControl* findControl(const std::vector<ShownControl>& controls, unsigned long id)
{
    for (const ShownControl& control : controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

// Binary, whole file; a file that is missing or unreadable gives an empty string, not an error.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts a child that dies with this process, so that nothing outlives a test program that is
// killed (a test timeout) before its destructors run.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& folder, const fs::path& outputFile, const fs::path& errorFile, int keepOpen = -1)
{
    // The pointers refer into arguments and environment, which outlive the exec because the child
    // runs on a copy of this memory.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    // A failed fork returns -1 to the caller like a child id; endChild and the running checks
    // treat any value of 0 or below as no child.
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The parent may have died between fork and prctl, and then no signal would come; comparing
    // the parent id catches that case.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    // A group of its own, so kill with the negated id also reaches everything the child starts
    // (the window manager's bus and services).
    setpgid(0, 0);
    const int input = open("/dev/null", O_RDONLY);
    // Appending lets several starts of the program share one stdout.txt, and lets a tool write its
    // output and errors to the same log.
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (input < 0 || output < 0 || error < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0)
        _exit(127);
    // Every inherited descriptor is closed except keepOpen, which for Xvfb is the pipe's write end
    // named in -displayfd.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepOpen)
            close(fd);
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(127);
    // Any failure from here on, as at each earlier step, ends the child with 127.
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// The exit code of a child that ended, or nothing while it runs.
std::optional<int> reap(pid_t child, bool wait)
{
    // With wait false, WNOHANG makes waitpid return 0 while the child runs, and that gives
    // nullopt.
    int status = 0;
    const pid_t done = waitpid(child, &status, wait ? 0 : WNOHANG);
    if (done != child)
        return std::nullopt;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by a signal gets 128 plus the signal number, as a shell reports it: SIGKILL
    // (9) gives 137.
    return 128 + WTERMSIG(status);
}

void endChild(pid_t& child)
{
    // Ids of 0 or below mean no child, so a second call after the reset below does nothing.
    if (child <= 0)
        return;
    kill(child, SIGKILL);
    reap(child, true);
    child = -1;
}

// The numbers after the '=' of an xprop line such as "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5" or
// "WM_TRANSIENT_FOR(WINDOW): window id # 0x400006"; none when the property is not set.
std::vector<unsigned long> propertyNumbers(const std::string& line)
{
    std::vector<unsigned long> numbers;
    // "=" marks a list of numbers and "#" a window id. For "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1,
    // 20, 5" the result is 1, 1, 20, 5.
    std::size_t at = line.find_first_of("=#");
    if (at == std::string::npos)
        return numbers;
    const char* cursor = line.c_str() + at + 1;
    for (;;) {
        while (*cursor == ' ' || *cursor == ',' || *cursor == '#')
            ++cursor;
        char* end = nullptr;
        // Base 0 takes the "0x" of a window id as hexadecimal and a plain number as decimal; the
        // loop ends at the first text that is not a number.
        const unsigned long value = std::strtoul(cursor, &end, 0);
        if (end == cursor)
            break;
        numbers.push_back(value);
        cursor = end;
    }
    return numbers;
}

} // namespace

const ShownControl* ShownWindow::button(unsigned long id) const
{
    return findControl(buttons, id);
}

const ShownControl* ShownWindow::menuItem(unsigned long id) const
{
    return findControl(menuItems, id);
}

const ShownControl* ShownWindow::barEntry(unsigned long id) const
{
    return findControl(barEntries, id);
}

const ShownPerson* ShownWindow::person(unsigned long pid) const
{
    for (const ShownPerson& shown : persons)
        if (shown.pid == pid)
            return &shown;
    return nullptr;
}

const ShownField* ShownWindow::field(unsigned long id) const
{
    for (const ShownField& shown : fields)
        if (shown.id == id)
            return &shown;
    return nullptr;
}

const ShownList* ShownWindow::list(unsigned long id) const
{
    for (const ShownList& shown : lists)
        if (shown.id == id)
            return &shown;
    return nullptr;
}

// Positions and columns both count from 1. With widths {100, 50, 80}, rowArea at (10, 200) and
// rowHeight 18, cell(3, 2) starts at x 10+100=110 and y 200+18*2=236, and is 50 wide. A column
// past the last one has width 0.
ScreenRect ShownList::cell(int position, int column) const
{
    int x = rowArea.x;
    for (int k = 1; k < column && k <= int(columnWidths.size()); ++k)
        x += columnWidths[std::size_t(k - 1)];
    const int width = column <= int(columnWidths.size()) ? columnWidths[std::size_t(column - 1)] : 0;
    return {x, rowArea.y + rowHeight * (position - 1), width, rowHeight};
}

int ShownWindow::personCount() const
{
    // The count is the number the status text starts with: "5 persons" gives 5. An empty status
    // gives -1, and text that starts with no digit gives 0.
    return status.empty() ? -1 : std::atoi(status.c_str());
}

const ShownWindow* Screen::window(std::string_view className) const
{
    for (const ShownWindow& window : windows)
        if (window.className == className)
            return &window;
    return nullptr;
}

const ShownWindow* Screen::openMenu() const
{
    // The last menu window listed wins when several are open.
    const ShownWindow* menu = nullptr;
    for (const ShownWindow& window : windows)
        if (window.className == "QMenu" || window.className == "IPopupMenu")
            menu = &window;
    return menu;
}

ProgramSession::ProgramSession(std::string windowManager) : windowManagerName(std::move(windowManager))
{
    // mkdtemp replaces the six X's in place, so two sessions never share a work folder.
    std::string pattern = (fs::path(ORVAN_E2E_WORK) / "session-XXXXXX").string();
    fs::create_directories(ORVAN_E2E_WORK);
    if (!mkdtemp(pattern.data())) {
        problem = "no work folder below " ORVAN_E2E_WORK;
        return;
    }
    work = pattern;
    app = work / "app";
    data = work / "data";
    config = work / "config";
    probe = work / "probe";
    for (const auto& folder : {app, data, config, probe, work / "home", work / "runtime", app / "ORXs"})
        fs::create_directories(folder);
    // The runtime folder is left to its owner alone, the mode expected of an XDG_RUNTIME_DIR.
    fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // The program looks for its resource module and scripts beside its own file, so it runs from a
    // folder of its own: linked where the file system allows it, copied where not.
    const fs::path built(ORVAN_PROGRAM_FOLDER);
    for (const char* name : {"orvan", "ORVAN.rc", "ORVAN.HLP"}) {
        std::error_code error;
        // A hard link fails across file systems; the copy is the fallback, and it overwrites any
        // existing copy.
        fs::create_hard_link(built / name, app / name, error);
        if (error)
            fs::copy_file(built / name, app / name, fs::copy_options::overwrite_existing);
    }
    startDisplay();
}

ProgramSession::~ProgramSession()
{
    // The program and the other windows go first, then the window manager, and Xvfb last, so no
    // client outlives its display.
    endChild(program);
    for (pid_t& other : otherPrograms)
        endChild(other);
    // The window manager with what it started (a session bus and its services).
    if (windowManager > 0)
        kill(-windowManager, SIGKILL);
    endChild(windowManager);
    endChild(xvfb);
    std::error_code ignored;
    // ORVAN_E2E_KEEP leaves the work folder with its logs and files in place to be examined.
    if (!work.empty() && !std::getenv("ORVAN_E2E_KEEP"))
        fs::remove_all(work, ignored);
}

void ProgramSession::startDisplay()
{
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients,
    // so two suites never meet on one display and nothing waits a fixed time.
    int ends[2];
    if (pipe(ends) != 0) {
        problem = "no pipe for Xvfb";
        return;
    }
    // -displayfd names the write end, which spawn leaves open in Xvfb. -noreset keeps the server
    // from resetting when its last client leaves.
    xvfb = spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  "-noreset"},
                 {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")}, work,
                 work / "xvfb.log", work / "xvfb.log", ends[1]);
    // The parent keeps only the read end; with its own write end closed, a read returns 0 once
    // Xvfb exits, so a dead server ends the wait early.
    close(ends[1]);
    std::string number;
    pollfd wait{ends[0], POLLIN, 0};
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // At least 1 ms, because a timeout of 0 would make poll return at once.
        if (poll(&wait, 1, int(std::max<long long>(left, 1))) <= 0)
            break;
        char buffer[16];
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, std::size_t(count));
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos) {
        problem = "Xvfb did not start: " + readFile(work / "xvfb.log");
        endChild(xvfb);
        return;
    }
    // The number ends at the newline: "42\n" gives the display ":42".
    display = ":" + number.substr(0, number.find('\n'));
    startWindowManager();
}

void ProgramSession::startWindowManager()
{
    // Its own home, so that no user's configuration changes how it places and stacks windows.
    const fs::path home = work / "wm-home";
    fs::create_directories(home);
    // Openbox is the default; any name other than fluxbox or xfwm4 starts it. --sm-disable keeps
    // it away from a session manager.
    std::vector<std::string> command{"openbox", "--sm-disable"};
    if (windowManagerName == "fluxbox") {
        // As installed: its tool bar (a panel at the screen's bottom edge) shown; the slit, empty,
        // hidden.
        fs::create_directories(home / ".fluxbox");
        std::ofstream(home / ".fluxbox" / "init") << "session.screen0.toolbar.visible: true\n"
                                                     "session.screen0.slit.autoHide: true\n";
        command = {"fluxbox", "-rc", (home / ".fluxbox" / "init").string()};
    } else if (windowManagerName == "xfwm4") {
        // It keeps its settings in a session bus service of the desktop's, started on demand.
        command = {"dbus-run-session", "--", "xfwm4", "--compositor=off"};
    }
    windowManager = spawn(command,
                          {"DISPLAY=" + display, "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                           "NO_AT_BRIDGE=1", "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")},
                          work, work / "wm.log", work / "wm.log");
    // It manages the screen once it has announced itself on the root window.
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        // A window manager that has already exited will never announce itself, so the wait ends at
        // once.
        if (reap(windowManager, false)) {
            windowManager = -1;
            break;
        }
        // Each look runs xprop as a new child on the session's display.
        const auto announced = toolOutput({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        if (announced && announced->find("window id") != std::string::npos)
            return;
        std::this_thread::sleep_for(pollInterval);
    }
    problem = "the window manager (" + windowManagerName + ") did not start: " + readFile(work / "wm.log");
    // The negated id reaches the whole group, the bus that dbus-run-session started included.
    if (windowManager > 0)
        kill(-windowManager, SIGKILL);
    endChild(windowManager);
}

std::vector<std::string> ProgramSession::programEnvironment() const
{
    // The caller's environment minus the dropped prefixes; whatever else it holds, such as
    // LD_PRELOAD, reaches the program.
    std::vector<std::string> environment;
    // The session's own folders and display replace the caller's; a desktop session's services are
    // not there.
    const std::vector<std::string_view> dropped{"DISPLAY=", "HOME=", "XDG_", "QT_", "SESSION_MANAGER=", "DBUS_",
                                                "WAYLAND_"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        if (std::none_of(dropped.begin(), dropped.end(), [entry](std::string_view prefix) { return entry.starts_with(prefix); }))
            environment.emplace_back(entry);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("HOME=" + (work / "home").string());
    environment.push_back("XDG_CONFIG_HOME=" + config.string());
    environment.push_back("XDG_RUNTIME_DIR=" + (work / "runtime").string());
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("NO_AT_BRIDGE=1");
    // The probe inside the program exchanges requests and answers through this folder (see
    // askProbe).
    environment.push_back("ORVAN_TEST_PROBE=" + probe.string());
    return environment;
}

void ProgramSession::start(const std::vector<std::string>& arguments)
{
    // Always the copy in the session's own app folder, never the built file, because the program
    // looks beside itself for its resource module.
    std::vector<std::string> command{(app / "orvan").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // A stale exit code from an earlier run must not be taken for this one's.
    exitCode.reset();
    // Runs in the data folder, so relative paths the program writes land there.
    program = spawn(command, programEnvironment(), data, work / "stdout.txt", work / "stderr.txt");
}

bool ProgramSession::isRunning()
{
    if (program <= 0)
        return false;
    // Only here is an exit code stored, and once it is stored the program counts as gone.
    if (auto code = reap(program, false)) {
        exitCode = code;
        program = -1;
    }
    return program > 0;
}

// Polls every pollInterval until the program ends or the limit passes. It gives nullopt while the
// program still runs, and otherwise the code isRunning stored.
std::optional<int> ProgramSession::waitForExit(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (isRunning() && Clock::now() < deadline)
        std::this_thread::sleep_for(pollInterval);
    if (isRunning())
        return std::nullopt;
    return exitCode;
}

void ProgramSession::killProgram()
{
    // Kills and reaps without storing an exit code, so waitForExit afterwards gives nullopt.
    endChild(program);
}

std::optional<std::chrono::duration<double>> ProgramSession::processorTime() const
{
    if (program <= 0)
        return std::nullopt;
    // Fields 14 and 15 of the process's stat line, in clock ticks; the name before them (field 2,
    // in parentheses) may hold blanks, so counting starts after its closing parenthesis.
    const std::string stat = readFile("/proc/" + std::to_string(program) + "/stat");
    // rfind, not find, because the name itself may contain ')'.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // The first token after the parenthesis is field 3. Reading fields 3 through 13 leaves 14
    // (user time) and 15 (system time) next.
    for (int number = 3; number < 14 && fields >> field; ++number) {
    }
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    // Ticks to seconds: 250 user plus 50 system ticks at 100 ticks per second give 3.0 seconds.
    return std::chrono::duration<double>(double(user + system) / double(sysconf(_SC_CLK_TCK)));
}

std::string ProgramSession::output() const
{
    // Everything the program printed since the session began; every start appends to the same
    // file.
    return readFile(work / "stdout.txt");
}

Screen ProgramSession::askProbe(const std::string& request)
{
    const fs::path answer = probe / "answer";
    std::error_code ignored;
    // An answer left over from an earlier request must not pass for this one's.
    fs::remove(answer, ignored);
    {
        std::ofstream out(probe / "request.new");
        out << request;
    }
    // The request is written under another name and then renamed, so the probe never reads it
    // half-written.
    fs::rename(probe / "request.new", probe / "request", ignored);
    const auto deadline = Clock::now() + 10s;
    // The wait ends early if the program exits, since then no answer can come.
    while (!fs::exists(answer) && Clock::now() < deadline && isRunning())
        std::this_thread::sleep_for(pollInterval / 5);
    // Removed so a probe that looks late does not answer a request nobody waits for any more.
    fs::remove(probe / "request", ignored);
    // With no answer the text is empty, and parsing gives a Screen with no windows.
    const std::string text = readFile(answer);
    fs::remove(answer, ignored);
    return parseScreen(text);
}

Screen ProgramSession::screen()
{
    return askProbe("describe");
}

std::optional<Screen> ProgramSession::waitFor(const std::function<bool(const Screen&)>& condition,
                                              std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // The condition is checked at least once, even with a limit of zero.
        Screen shown = screen();
        if (condition(shown))
            return shown;
        // A program that has ended cannot change what it shows, so the wait stops and gives
        // nullopt.
        if (Clock::now() >= deadline || !isRunning())
            return std::nullopt;
        std::this_thread::sleep_for(pollInterval);
    }
}

bool ProgramSession::runTool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment{"DISPLAY=" + display,
                                         "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    // Each tool's output and errors go to one shared log, which only a person reading it uses.
    pid_t tool = spawn(arguments, environment, work, work / "xdotool.log", work / "xdotool.log");
    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline) {
        // True only for exit code 0; a tool still running after 20 s is killed and counts as
        // failed.
        if (const auto code = reap(tool, false))
            return *code == 0;
        std::this_thread::sleep_for(pollInterval / 5);
    }
    endChild(tool);
    return false;
}

void ProgramSession::keys(const std::string& keySequence)
{
    std::vector<std::string> arguments{"xdotool", "key", "--delay", "30"};
    // Keys are separated by blanks and each is one xdotool argument: "ctrl+shift+s Return" presses
    // two chords 30 ms apart. Repeated blanks leave empty pieces, which are dropped.
    for (const auto& key : split(keySequence, ' '))
        if (!key.empty())
            arguments.push_back(key);
    runTool(arguments);
}

void ProgramSession::type(const std::string& text)
{
    // "--" keeps text that begins with '-' from being read as an option.
    runTool({"xdotool", "type", "--delay", "10", "--", text});
}

void ProgramSession::click(const ScreenRect& place, int button)
{
    clickAt(place.centreX(), place.centreY(), button);
}

void ProgramSession::clickAt(int x, int y, int button)
{
    // One request stream: the server moves the pointer before it presses the button.
    runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void ProgramSession::doubleClickAt(int x, int y)
{
    // Two presses of button 1, 80 ms apart, as one double click.
    runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay", "80", "1"});
}

void ProgramSession::pointAt(const ScreenRect& place)
{
    runTool({"xdotool", "mousemove", std::to_string(place.centreX()), std::to_string(place.centreY())});
}

void ProgramSession::focus(const ShownWindow& window)
{
    // The window id is the X id the probe reported for it.
    runTool({"xdotool", "windowfocus", std::to_string(window.xid)});
    const unsigned long xid = window.xid;
    // Focus changes come later than the request, so the call returns only once the probe reports
    // the window active. It also returns once the window no longer appears, or once waitFor gives
    // up.
    waitFor(
        [xid](const Screen& shown) {
            for (const ShownWindow& candidate : shown.windows)
                if (candidate.xid == xid)
                    return candidate.active;
            return true;   // gone meanwhile
        });
}

void ProgramSession::moveWindow(const ShownWindow& window, int x, int y)
{
    // The request moves the window itself; its frame goes with it, as far above and left as the
    // window manager's decorations reach.
    const auto extents = toolOutput({"xprop", "-id", std::to_string(window.xid), "_NET_FRAME_EXTENTS"});
    // Frame extents are left, right, top, bottom, and a window without a frame gets zeros. Moving
    // to (100, 50) with extents 1, 1, 20, 5 asks for (101, 70), which puts the frame's corner at
    // (100, 50).
    std::vector<unsigned long> frame = extents ? propertyNumbers(*extents) : std::vector<unsigned long>{};
    frame.resize(4, 0);
    runTool({"xdotool", "windowmove", std::to_string(window.xid), std::to_string(x + int(frame[0])),
             std::to_string(y + int(frame[2]))});
}

void ProgramSession::minimise(const ShownWindow& window)
{
    runTool({"xdotool", "windowminimize", std::to_string(window.xid)});
}

void ProgramSession::resize(const ShownWindow& window, int width, int height)
{
    runTool({"xdotool", "windowsize", std::to_string(window.xid), std::to_string(width), std::to_string(height)});
}

void ProgramSession::activate(const ShownWindow& window)
{
    runTool({"xdotool", "windowactivate", std::to_string(window.xid)});
}

void ProgramSession::closeWindow(const ShownWindow& window)
{
    // Closed through the probe rather than the window manager; the answer is not used.
    askProbe("close " + std::to_string(window.xid));
}

std::optional<std::string> ProgramSession::toolOutput(const std::vector<std::string>& arguments)
{
    // The counter gives every call a file name of its own; it is shared by every session in this
    // process.
    static int calls = 0;
    const fs::path answer = work / ("tool-" + std::to_string(++calls) + ".txt");
    std::vector<std::string> environment{"DISPLAY=" + display,
                                         "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    // Only the standard output is captured and returned; the errors go to the shared tools.log.
    pid_t tool = spawn(arguments, environment, work, answer, work / "tools.log");
    const auto deadline = Clock::now() + 20s;
    std::optional<int> code;
    while (!(code = reap(tool, false)) && Clock::now() < deadline)
        std::this_thread::sleep_for(pollInterval / 5);
    if (!code)
        endChild(tool);
    std::string text = readFile(answer);
    std::error_code ignored;
    fs::remove(answer, ignored);
    // A tool that timed out has no code, and that also compares unequal to 0, so it gives nullopt
    // like a failing tool.
    if (code != 0)
        return std::nullopt;
    return text;
}


std::optional<ScreenRect> ProgramSession::placeOnScreen(const ShownWindow& window)
{
    const std::string id = std::to_string(window.xid);
    const auto inner = toolOutput({"xwininfo", "-id", id});
    const auto extents = toolOutput({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
    if (!inner || !extents)
        return std::nullopt;
    // "  Absolute upper-left X:  1", "  Width: 640" and so on: the client area.
    std::map<std::string, int> values;
    std::istringstream in(*inner);
    std::string line;
    while (std::getline(in, line))
        if (const auto colon = line.find(':'); colon != std::string::npos) {
            const auto first = line.find_first_not_of(' ');
            values[line.substr(first, colon - first)] = std::atoi(line.c_str() + colon + 1);
        }
    if (!values.count("Absolute upper-left X") || !values.count("Width") || !values.count("Height"))
        return std::nullopt;
    // Left, right, top, bottom; a window the window manager has not framed (yet) has none.
    std::vector<unsigned long> frame = propertyNumbers(*extents);
    // Padded to four, so a window without a frame adds nothing on any side.
    frame.resize(4, 0);
    const int left = int(frame[0]), right = int(frame[1]), top = int(frame[2]), bottom = int(frame[3]);
    // Client area plus frame. A client at (101, 70) that is 640 by 400, with extents 1, 1, 20, 5,
    // gives an outer rectangle at (100, 50) that is 642 by 425.
    return ScreenRect{values["Absolute upper-left X"] - left, values["Absolute upper-left Y"] - top,
                      values["Width"] + left + right, values["Height"] + top + bottom};
}

std::vector<unsigned long> ProgramSession::stackingOrder()
{
    // The whole tree, each child a little further in than its parent, the root window's children
    // topmost first: "     0x600006 "Orvan Kin": (...)  642x424+0+0  +0+0".
    const auto tree = toolOutput({"xwininfo", "-root", "-tree"});
    // The toolkits' and the window manager's own small windows that nobody sees (a pixel or three)
    // are left out.
    std::vector<std::vector<unsigned long>> frames;   // topmost first
    // The indent of the shallowest window seen so far. A line at that depth or shallower starts a
    // new top-level group; deeper lines join the current one.
    std::size_t topLevel = std::string::npos;
    bool seen = false;
    std::istringstream in(tree ? *tree : std::string());
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line.compare(indent, 2, "0x") != 0 || line.find("(the root window)") != std::string::npos)
            continue;
        if (topLevel == std::string::npos || indent <= topLevel) {
            topLevel = indent;
            frames.emplace_back();
            int width = 0, height = 0;
            // The size follows the first double blank after the first ')': in the example line
            // this reads 642 and 424.
            const std::size_t size = line.find("  ", line.find(')', indent));
            // Only a group whose top-level window is larger than 3 by 3 in both directions is
            // kept.
            seen = size != std::string::npos && std::sscanf(line.c_str() + size, " %dx%d", &width, &height) == 2 &&
                   width > 3 && height > 3;
        }
        // Within a kept group only named windows count, the top-level one included if it has a
        // name.
        if (seen && line.find("(has no name)") == std::string::npos)
            frames.back().push_back(std::strtoul(line.c_str() + indent, nullptr, 16));
    }
    std::vector<unsigned long> order;
    // The groups are reversed, so the result runs from the bottom of the stack to the top; within
    // a group the windows keep their listed order.
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        order.insert(order.end(), frame->begin(), frame->end());
    return order;
}

unsigned long ProgramSession::otherProgram(const ScreenRect& place)
{
    // The number in the title keeps each window's name unique, so xwininfo -name finds this one
    // and no earlier one.
    const std::string title = "other program " + std::to_string(otherPrograms.size() + 1);
    // The geometry is WIDTHxHEIGHT+X+Y: a 300 by 200 place at (50, 60) gives "300x200+50+60".
    otherPrograms.push_back(spawn({"xmessage", "-title", title, "-geometry",
                                   std::to_string(place.width) + "x" + std::to_string(place.height) + "+" +
                                       std::to_string(place.x) + "+" + std::to_string(place.y),
                                   "another program's window"},
                                  {"DISPLAY=" + display, "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")},
                                  work, work / "other.log", work / "other.log"));
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        const auto found = toolOutput({"xwininfo", "-name", title});
        const std::size_t at = found ? found->find("Window id: ") : std::string::npos;
        if (at != std::string::npos) {
            const unsigned long xid = std::strtoul(found->c_str() + at + 11, nullptr, 16);
            // A window that exists but has no frame extents yet is not yet managed, so the search
            // goes on.
            if (toolOutput({"xprop", "-id", std::to_string(xid), "_NET_FRAME_EXTENTS"}).value_or("").find('=') != std::string::npos)
                return xid;   // framed: the window manager shows it
        }
        std::this_thread::sleep_for(pollInterval);
    }
    // 0 when no framed window turned up within 30 s.
    return 0;
}

std::optional<int> ProgramSession::childWindowCount(const ShownWindow& window)
{
    const auto tree = toolOutput({"xwininfo", "-children", "-id", std::to_string(window.xid)});
    if (!tree)
        return std::nullopt;
    // "     2 children:", "     1 child:" or "     0 children."
    std::istringstream in(*tree);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int count = 0;
        std::string word;
        // The first line that starts with a number followed by a word beginning with "child" gives
        // the count, so both "1 child:" and "0 children." match.
        if (words >> count >> word && word.starts_with("child"))
            return count;
    }
    return std::nullopt;
}

unsigned long ProgramSession::ownerOf(const ShownWindow& window)
{
    const auto owner = toolOutput({"xprop", "-id", std::to_string(window.xid), "WM_TRANSIENT_FOR"});
    const auto numbers = owner ? propertyNumbers(*owner) : std::vector<unsigned long>{};
    // 0 when the window has no owner or xprop fails.
    return numbers.empty() ? 0 : numbers.front();
}

unsigned long ProgramSession::activeWindow()
{
    const auto active = toolOutput({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
    const auto numbers = active ? propertyNumbers(*active) : std::vector<unsigned long>{};
    // 0 when no window is active or xprop fails.
    return numbers.empty() ? 0 : numbers.front();
}

std::string ProgramSession::property(const ShownWindow& window, const std::string& name)
{
    const auto printed = toolOutput({"xprop", "-id", std::to_string(window.xid), name});
    // The whole xprop line, name included; empty when the property is not set or xprop fails.
    return printed && printed->find("not found") == std::string::npos ? *printed : std::string();
}

bool ProgramSession::isMinimised(const ShownWindow& window)
{
    const auto state = toolOutput({"xprop", "-id", std::to_string(window.xid), "_NET_WM_STATE"});
    // The window counts as minimised while the window manager marks it hidden.
    return state && state->find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

bool ProgramSession::isMaximised(const ShownWindow& window)
{
    const auto state = toolOutput({"xprop", "-id", std::to_string(window.xid), "_NET_WM_STATE"});
    // Both directions are needed; a window maximised only vertically or only horizontally does not
    // count.
    return state && state->find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state->find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}
