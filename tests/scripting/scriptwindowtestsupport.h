#pragma once

#include "database/gmankind.h"
#include "platform/iresourcelibrary.h"
#include "scripting/engine/gscriptmanager.h"
#include "tests/support/dialoganswer.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"

#include <QApplication>

#include <memory>
#include <ostream>
#include <string>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The offscreen platform warns on stderr each time a window is shown; during a run that warning
// would show in the script's output like anything else the program writes there.
inline void silenceOffscreenWarnings()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QStringLiteral("This plugin does not support")))
                previous(type, context, message);
        });
}

// A script folder of its own with a manager for it (which becomes scriptManagerPointer), a new
// database, the English texts, and the output window's saved placement reset.
class ScriptFolderFixture {
public:
    ScriptFolderFixture() : manager(scripts.path())
    {
        useProgramResources();
        silenceOffscreenWarnings();
        scriptWindowRect = {};
        scriptWindowFont = {};
    }

    void writeScript(const std::string& name, const std::string& text) const
    {
        writeWholeFile(scripts / name, text);
    }

    TemporaryFolder scripts;
    GScriptManager manager;
    GMankind database;
};
