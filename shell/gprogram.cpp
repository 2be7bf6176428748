#include "shell/gprogram.h"

#include "database/gmankind.h"
#include "platform/currentfilename.h"
#include "platform/dosservices.h"
#include "platform/gui/iapplication.h"
#include "platform/gui/icommandevent.h"
#include "platform/iexception.h"
#include "platform/iresourcelibrary.h"
#include "shell/commandids.h"
#include "shell/commandline.h"
#include "shell/gmainwindow.h"
#include "shell/gmessenger.h"
#include "shell/listwindowhooks.h"
#include "shell/mainsettings.h"
#include "shell/optionswindowhooks.h"
#include "shell/personeditwindowhooks.h"
#include "shell/scripthooks.h"
#include "shell/settingsmodules.h"
#include "shell/startupmarks.h"
#include "tree/gprinter.h"
#include "tree/layout/gtreesettings.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// The resource module stays for the life of the process, as every window reads its texts.
bool loadResourceModule()
{
    static std::unique_ptr<IResourceLibrary> module;
    try {
        module = std::make_unique<IResourceLibrary>("ORVAN");
    } catch (const IException&) {
        showMessage(nullptr, GMessenger::Severity::error,
                    "Sorry, please recheck your libpath for .; and run install.cmd !");
        return false;
    }
    resourceLibrary = module.get();
    return true;
}

} // namespace

void registerProgramSettings(GMankind& database)
{
    registerSettings(SettingsModule::main, loadMainSettings, saveMainSettings);
    registerSettings(
        SettingsModule::mankind, [&database](IProfile& profile) { database.loadAssistOptions(profile); },
        [&database](IProfile& profile) { database.saveAssistOptions(profile); });
    registerSettings(SettingsModule::tree, loadTreeSettings, saveTreeSettings);
    registerPersonEditWindow(database);
    registerScripts(database);
}

int runProgram(const std::optional<std::string>& firstArgument)
{
    if (!loadResourceModule())
        return 1;
    // The print queues are read once, for the whole run.
    static GPrinter printerObject;
    printer = &printerObject;
    printer->setErrorReporter([](const std::string& text) { showMessage(nullptr, GMessenger::Severity::error, text); });
    writeStartupMark("2 ");
    writeStartupMark("3 ");
    initDateFormat();

    auto database = std::make_unique<GMankind>();
    registerProgramSettings(*database);
    registerListWindows(*database);
    registerOptionsAndSearchWindows(*database);
    loadAllSettings(profileName);
    writeStartupMark("4 ");

    std::unique_ptr<GMainWindow> window;
    try {
        window = std::make_unique<GMainWindow>(*database);
        QObject::connect(window.get(), &GMainWindow::frameClosed, QCoreApplication::instance(),
                         &QCoreApplication::quit, Qt::QueuedConnection);
        writeStartupMark("5 ");
        if (firstArgument) {
            std::error_code noCurrentFolder;   // a removed current folder leaves the name as typed
            setCurrentFileName(dataFileFromArgument(*firstArgument, std::filesystem::current_path(noCurrentFolder),
                                                    programFolder()));
            postCommand(window.get(), command::openCurrent);
        }
        writeStartupMark("6 ");
        QCoreApplication::exec();
    } catch (const IException& exception) {
        IApplication::showEscapedException(exception);
    }
    window.reset();

    if (const SettingsSaved settings = saveAllSettings(profileName); !settings) {
        std::fprintf(stderr, "%s\n", settings.reason.c_str());
        showMessage(nullptr, GMessenger::Severity::information, loadText(2392) + "\n" + settings.reason);
    }
    clearSettingsRegistrations();
    forgetListWindows();
    forgetOptionsAndSearchWindows();
    forgetScripts();
#ifndef ORVAN_FREE_AT_EXIT
    // The operating system takes the whole database back at once; freeing it record by record would
    // only delay the end. The sanitizer build frees it, so that its leak check still sees every
    // block the program lost.
    static_cast<void>(database.release());
#endif
    return 0;
}
