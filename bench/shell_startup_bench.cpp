// Start-up: the main window built and shown until its tree has painted for the first time, and on
// to the generated 32,000-person file loaded by the open command and painted. Beside them in the
// same run, their baselines: a bare Qt main window shown until it has painted, and the file loaded
// by the database alone.
#include "bench/support/databasegenerator.h"
#include "database/gmankind.h"
#include "platform/currentfilename.h"
#include "platform/iresourcelibrary.h"
#include "shell/commandids.h"
#include "shell/gmainwindow.h"
#include "shell/gmessenger.h"
#include "shell/startupmarks.h"
#include "tree/gmantree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

namespace {

// No box may wait for a user here: each is noted on stderr instead (a missing help library, say).
class SilentMessenger : public GMessenger {
public:
    void show(QWidget*, Severity, const std::string& text) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
    Answer ask(QWidget*, const std::string&, bool) override { return Answer::yes; }
    std::optional<std::string> chooseDataFile(QWidget*, FileMode, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

void setUpApplication()
{
    static bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "shell_startup_bench";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        static auto module = IResourceLibrary::fromFile(std::filesystem::path(ORVAN_SOURCE_FOLDER) / "resources/ORVAN/ORVAN.rc");
        resourceLibrary = module.get();
        static SilentMessenger silent;
        setMessenger(&silent);
        setStartupMarkSink([](std::string_view) {});
        return true;
    }();
    static_cast<void>(ready);
}

const std::string& generatedFileName()
{
    static const std::string name = [] {
        const auto path = std::filesystem::temp_directory_path() / ("orvan_startup_bench_" + std::to_string(getpid()) + ".orf");
        std::ofstream(path, std::ios::binary) << generateDataFile();
        std::atexit([] { std::filesystem::remove(generatedFileName()); });
        return path.string();
    }();
    return name;
}

// Notes each paint of a widget inside `area` (itself included), and whether `shown` held when it
// came.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(const QWidget* area, std::function<bool()> shown = {}) : area(area), shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    int paints = 0;
    bool paintedShown = false;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<const QWidget*>(receiver);
            if (widget && (widget == area || area->isAncestorOf(widget))) {
                ++paints;
                paintedShown = paintedShown || (shown && shown());
            }
        }
        return false;
    }

private:
    const QWidget* area;
    std::function<bool()> shown;
};

// Runs the event loop until `done` holds; false after 60 s.
template <class Condition>
bool waitFor(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void BM_StartupToFirstPaintedWindow(benchmark::State& state)
{
    setUpApplication();
    for (auto _ : state) {
        GMankind database;
        GMainWindow window(database);
        PaintWatcher watcher(&window.tree());
        if (!waitFor([&] { return watcher.paints > 0; }))
            state.SkipWithError("the tree never painted");
    }
}
BENCHMARK(BM_StartupToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupBaselineBareQtWindow(benchmark::State& state)
{
    setUpApplication();
    for (auto _ : state) {
        QMainWindow window;
        auto* client = new QWidget;
        window.setCentralWidget(client);
        window.resize(640, 400);
        PaintWatcher watcher(client);
        window.show();
        if (!waitFor([&] { return watcher.paints > 0; }))
            state.SkipWithError("the window never painted");
    }
}
BENCHMARK(BM_StartupBaselineBareQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupToLoadedFile(benchmark::State& state)
{
    setUpApplication();
    const std::string& file = generatedFileName();
    int persons = 0;
    for (auto _ : state) {
        GMankind database;
        GMainWindow window(database);
        // The loaded persons are painted once the tree paints after the load.
        PaintWatcher watcher(&window.tree(), [&] { return database.personCount() > 1; });
        setCurrentFileName(file);
        window.handleCommand(command::openCurrent);
        const bool shown = waitFor([&] { return watcher.paintedShown && !window.isBusy(); });
        if (!shown)
            state.SkipWithError("the file was never shown");
        persons = database.personCount();
        setCurrentFileName("");
    }
    state.counters["persons"] = persons;
}
BENCHMARK(BM_StartupToLoadedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupBaselineDatabaseLoadAlone(benchmark::State& state)
{
    setUpApplication();
    const std::string& file = generatedFileName();
    for (auto _ : state) {
        GMankind database;
        std::ifstream in(file, std::ios::binary);
        GMankind::checkMagic(in);
        if (!database.readFile(in))
            state.SkipWithError("the file did not load");
    }
}
BENCHMARK(BM_StartupBaselineDatabaseLoadAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
