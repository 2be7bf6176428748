#pragma once

#include "database/gmankind.h"
#include "platform/iresourcelibrary.h"
#include "scripting/engine/gscriptmanager.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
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

// Runs `answer` on the first modal dialog that opens from now on (within a few seconds), from the
// event loop that the dialog runs; so a test can drive a dialog that a command opens and waits for.
template <typename Dialog>
void whenDialogOpens(std::function<void(Dialog&)> answer)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            answer(*dialog);
        } else if (++*tries > 500) {
            poll->deleteLater();   // never opened: the test's own checks fail
        }
    });
    poll->start(10);
}
