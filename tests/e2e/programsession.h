#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A place on the virtual screen, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// An entry of an open menu or of the menu bar, or a button, as the program shows it.
struct ShownControl {
    unsigned long id = 0;   // command or window id; 0 for a menu separator
    std::string text;
    bool enabled = false;
    bool on = false;        // a menu item's check mark, a button held down
    ScreenRect place;
    bool opensSubmenu = false;
};

// A person's box on the tree.
struct ShownPerson {
    unsigned long pid = 0;
    std::string surname;
    bool current = false;
    bool root = false;
    ScreenRect place;
};

// An entry field or a drop-down list.
struct ShownField {
    unsigned long id = 0;
    bool dropDown = false;
    ScreenRect place;
    std::string text;   // a drop-down list's chosen entry
};

// A multi-column list: where its rows are.
struct ShownList {
    unsigned long id = 0;
    ScreenRect rowArea;
    int rowHeight = 0;
    std::vector<int> columnWidths;
    // The middle of a cell of a shown row, counted from the top row (both from 1).
    ScreenRect cell(int position, int column) const;
};

// One top-level window the program shows, with what the tests read from it.
struct ShownWindow {
    std::string className;
    std::string title;
    ScreenRect place;
    bool active = false;
    unsigned long xid = 0;
    std::vector<ShownControl> menuItems;   // when it is an open menu
    std::vector<ShownControl> barEntries;  // its menu bar's drop-downs
    std::vector<ShownControl> buttons;
    std::vector<std::string> lines;        // of its list boxes, in order
    std::string status;
    bool statusCut = false;                // the status field shows only part of its text
    int statusPoints = 0;                  // the size of its font
    std::string statusTip;
    std::string message;                   // a message box's text
    std::vector<ShownPerson> persons;      // the main window's tree, while the program is idle
    std::optional<ScreenRect> tree;
    std::optional<int> sliderValue;
    bool sliderEnabled = false;
    std::vector<ShownField> fields;
    std::vector<ShownList> lists;
    std::string focusClass;                // the class of the window's focus widget
    ScreenRect focusPlace;

    const ShownControl* button(unsigned long id) const;
    const ShownControl* menuItem(unsigned long id) const;
    const ShownControl* barEntry(unsigned long id) const;
    const ShownPerson* person(unsigned long pid) const;
    const ShownField* field(unsigned long id) const;
    const ShownList* list(unsigned long id) const;
    // The number the status line begins with: the persons of the database.
    int personCount() const;
};

// Everything the program shows at one moment.
struct Screen {
    std::vector<ShownWindow> windows;

    // The first visible window of that class, or null.
    const ShownWindow* window(std::string_view className) const;
    bool shows(std::string_view className) const { return window(className) != nullptr; }
    const ShownWindow* mainWindow() const { return window("GMainWindow"); }
    // The menu that opened last, or null.
    const ShownWindow* openMenu() const;
};

// The real program, started on a virtual X display of its own with a window manager (openbox unless
// another is named: fluxbox or xfwm4), as a user's desktop has, and a fresh home and configuration folder,
// driven by real key presses and mouse clicks (xdotool) and read through its test probe.
// Everything it starts is ended when it goes, also when a test fails half-way: the processes are
// killed, and they die with the test program should that be killed first. Its work folder (below
// the build's tests/e2e) goes too, unless ORVAN_E2E_KEEP is set to look at it after a failure.
class ProgramSession {
public:
    explicit ProgramSession(std::string windowManager = "openbox");
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Why there is no display (the suite skips then); empty when Xvfb runs.
    const std::string& displayProblem() const { return problem; }
    // The display's name (":N"), for a connection of the test's own.
    const std::string& displayName() const { return display; }

    // The program's folder (program, resource module, help, script folder "ORXs"), a folder for
    // data files, and the configuration folder that holds the profile.
    const std::filesystem::path& programFolder() const { return app; }
    const std::filesystem::path& dataFolder() const { return data; }
    const std::filesystem::path& configFolder() const { return config; }

    void start(const std::vector<std::string>& arguments = {});
    bool isRunning();
    // The exit code, or nothing when the program has not ended within the time.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));
    void killProgram();
    // The processor time the program has used so far (user and system, all its threads).
    std::optional<std::chrono::duration<double>> processorTime() const;
    // Standard output so far.
    std::string output() const;

    // What the program shows now; an empty screen when it does not answer.
    Screen screen();
    // Waits until condition holds for what the program shows; nothing when it did not in time.
    std::optional<Screen> waitFor(const std::function<bool(const Screen&)>& condition,
                                  std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Input as a user gives it. Keys go to the window that has the keyboard focus.
    void keys(const std::string& keySequence);
    void type(const std::string& text);
    void click(const ScreenRect& place, int button = 1);
    void clickAt(int x, int y, int button = 1);
    // Two quick clicks of the left button, as one gesture.
    void doubleClickAt(int x, int y);
    // Moves the pointer to the middle of the place without a click, as a user points at a submenu's
    // entry to open it.
    void pointAt(const ScreenRect& place);
    // What a window manager does on a click into a window: it gets the keyboard focus.
    void focus(const ShownWindow& window);
    // What dragging a window by its title bar does.
    void moveWindow(const ShownWindow& window, int x, int y);
    // What a window manager's close box does.
    void closeWindow(const ShownWindow& window);
    // Where the window system has the window's frame (title bar and border included) on the screen,
    // not what the program believes; nothing when it cannot tell.
    std::optional<ScreenRect> placeOnScreen(const ShownWindow& window);
    // The top-level windows as the X server stacks them, bottom first, each named by the windows in
    // its frame that have a name (the X window ids the probe and otherProgram give).
    std::vector<unsigned long> stackingOrder();
    // How many X windows the window holds: those of widgets that Qt gave a native window of their
    // own; nothing when the window system cannot tell.
    std::optional<int> childWindowCount(const ShownWindow& window);
    // Starts another program's window (xmessage) at this place and size; its X window id once the
    // window manager shows it, 0 when it does not. It ends with the session.
    unsigned long otherProgram(const ScreenRect& place);
    // The X window ids the window is owned by (WM_TRANSIENT_FOR), 0 when it has no owner.
    unsigned long ownerOf(const ShownWindow& window);
    // The window the window manager says has the keyboard (_NET_ACTIVE_WINDOW), 0 for none.
    unsigned long activeWindow();
    // A property of the window as xprop prints it ("NAME(TYPE) = value"); "" when it has none.
    std::string property(const ShownWindow& window, const std::string& name);
    // Whether the window manager shows the window minimised, or maximised.
    bool isMinimised(const ShownWindow& window);
    bool isMaximised(const ShownWindow& window);
    // What the window manager's minimise button does, and what choosing the window in a task bar does.
    void minimise(const ShownWindow& window);
    void activate(const ShownWindow& window);
    // What dragging a window's border does: its own part (without decorations) gets this size.
    void resize(const ShownWindow& window, int width, int height);

private:
    void startDisplay();
    void startWindowManager();
    bool runTool(const std::vector<std::string>& arguments);
    // Standard output of a tool run on the display; nothing when it failed or did not end in time.
    std::optional<std::string> toolOutput(const std::vector<std::string>& arguments);
    Screen askProbe(const std::string& request);
    std::vector<std::string> programEnvironment() const;

    std::filesystem::path work;
    std::filesystem::path app;
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path probe;
    std::string display;
    std::string problem;
    pid_t xvfb = -1;
    std::string windowManagerName;
    pid_t windowManager = -1;
    std::vector<pid_t> otherPrograms;
    pid_t program = -1;
    std::optional<int> exitCode;
};
