// Loading a data file while the settings window is open on its user-field page, which follows
// every definition the load adds: a file with 32,767 user fields (the most a file holds) beside one
// with 10, the same three persons in both. The load runs on a worker thread as the program's does,
// while the GUI thread carries out the windows' queued work as it comes; a load is timed until the
// last of that work is done. The time should grow in step with the number of fields, not with its
// square.
#include "database/gmankind.h"
#include "platform/iresourcelibrary.h"
#include "windows/goptionsnotebook.h"
#include "windows/goptionswindow.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace {

void setUpApplication()
{
    static bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "windows_userfield_bench";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        static auto module = IResourceLibrary::fromFile(std::filesystem::path(ORVAN_SOURCE_FOLDER) / "resources/ORVAN/ORVAN.rc");
        resourceLibrary = module.get();
        return true;
    }();
    static_cast<void>(ready);
}

// A data file, magic included, with `fields` user fields of all four types.
const std::string& fileWithFields(int fields)
{
    static std::map<int, std::string> files;
    auto& file = files[fields];
    if (file.empty()) {
        GMankind database;
        for (int i = 1; i <= fields; ++i)
            database.addUserField("Field " + std::to_string(i), 1 + i % 4);
        std::ostringstream out;
        out << GMankind::magic;
        if (!database.writeFile(out))
            std::abort();
        file = out.str();
    }
    return file;
}

void BM_LoadWithTheSettingsWindowOpen(benchmark::State& state)
{
    setUpApplication();
    const std::string& file = fileWithFields(int(state.range(0)));
    GMankind database;
    new GOptionsWindow(nullptr, database);
    optionsWindow->notebook()->setCurrentIndex(4);   // the user-field page
    optionsWindow->show();
    optionsWindow->setBusy();       // as the program is around a load
    QApplication::processEvents();
    for (auto _ : state) {
        QEventLoop loop;
        bool loaded = false;
        std::thread worker([&] {
            std::istringstream in(file);
            loaded = GMankind::checkMagic(in) && database.readFile(in);
            // Queued behind every piece of widget work the load queued.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        if (!loaded || database.userFieldCount() != state.range(0))
            state.SkipWithError("the file did not load");
    }
    optionsWindow->clearBusy();
    delete optionsWindow;
    state.SetLabel(std::to_string(state.range(0)) + " user fields");
}
BENCHMARK(BM_LoadWithTheSettingsWindowOpen)->Arg(10)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
