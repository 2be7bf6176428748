#include "shell/testprobe.h"

#include "controls/gbartextpanel.h"
#include "controls/glistcontrol.h"
#include "controls/gtoolbutton.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/qstringfromutf8.h"
#include "shell/gmainwindow.h"
#include "shell/gqtmessenger.h"
#include "tree/gmantree.h"
#include "tree/gtreecanvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QSlider>
#include <QWidget>
#include <QWindow>

namespace {

QString field(QString text)
{
    text.remove(u'&');
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

QString rectangle(const QRect& area)
{
    return QStringLiteral("%1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

QString screenRectangle(const QWidget* widget, const QRect& local)
{
    return rectangle(QRect(widget->mapToGlobal(local.topLeft()), local.size()));
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void describeMenu(const QMenu& menu, QStringList& out)
{
    for (QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        const unsigned long id = action->menu() ? menuItemId(action->menu()->menuAction()) : menuItemId(action);
        out << QStringList{"item", QString::number(action->isSeparator() ? 0 : id), field(action->text()),
                           flag(action->isEnabled()), flag(action->isChecked()),
                           screenRectangle(&menu, menu.actionGeometry(action)), flag(action->menu() != nullptr)}
                   .join(u'\t');
    }
}

// Entry fields, drop-down lists and multi-column lists, which a test clicks into and types in.
void describeField(const QWidget& child, const QString& place, QStringList& out)
{
    if (auto* entry = qobject_cast<const QLineEdit*>(&child)) {
        if (!qobject_cast<const QComboBox*>(entry->parentWidget()))
            out << QStringList{"field", QString::number(windowId(entry)), "entry", place, field(entry->text())}.join(u'\t');
    } else if (auto* list = qobject_cast<const QComboBox*>(&child)) {
        out << QStringList{"field", QString::number(windowId(list)), "dropdown", place, field(list->currentText())}.join(u'\t');
    } else if (auto* rows = qobject_cast<const GListControl*>(&child)) {
        QStringList widths;
        for (int column = 1; column <= rows->columnCount(); ++column)
            widths << QString::number(rows->columnWidth(column));
        out << QStringList{"list", QString::number(windowId(rows)), screenRectangle(rows->rowArea(), rows->rowArea()->rect()),
                           QString::number(rows->rowRectangle(1).height() + 1), widths.join(u' ')}
                   .join(u'\t');
    }
}

void describeChildren(const QWidget& window, QStringList& out)
{
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        const QString place = screenRectangle(child, child->rect());
        if (auto* bar = qobject_cast<QMenuBar*>(child)) {
            for (QAction* action : bar->actions())
                out << QStringList{"bar", QString::number(action->menu() ? menuItemId(action->menu()->menuAction()) : 0),
                                   field(action->text()), flag(action->isEnabled()),
                                   screenRectangle(bar, bar->actionGeometry(action))}
                           .join(u'\t');
        } else if (auto* tool = qobject_cast<GToolButton*>(child)) {
            out << QStringList{"button", QString::number(windowId(tool)), QString(), flag(!tool->isDisabled()),
                               flag(tool->isDown()), place}
                       .join(u'\t');
        } else if (auto* push = qobject_cast<QAbstractButton*>(child)) {
            out << QStringList{"button", QString::number(windowId(push)), field(push->text()),
                               flag(push->isEnabled()), flag(push->isChecked() || push->isDown()), place}
                       .join(u'\t');
        } else if (auto* list = qobject_cast<QListWidget*>(child)) {
            for (int row = 0; row < list->count(); ++row)
                out << QStringList{"line", QString::number(windowId(list)), field(list->item(row)->text())}.join(u'\t');
        } else if (auto* status = qobject_cast<GBarTextPanel*>(child)) {
            out << QStringList{"status", field(status->text()), flag(status->isCut()),
                               QString::number(status->font().pointSize()), field(status->toolTip())}
                       .join(u'\t');
        } else if (auto* slider = qobject_cast<QSlider*>(child)) {
            out << QStringList{"slider", QString::number(slider->value()), flag(slider->isEnabled())}.join(u'\t');
        } else {
            describeField(*child, place, out);
        }
    }
    if (QWidget* focus = window.focusWidget())
        out << QStringList{"focus", focus->metaObject()->className(), screenRectangle(focus, focus->rect())}.join(u'\t');
}

// The boxes of the first persons on the tree, so that a test can click one. Only while the program is
// idle: then no job or script changes the database behind the GUI thread's back.
void describePersons(QStringList& out)
{
    if (!mainWindow || mainWindow->isBusy())
        return;
    GMankind& database = mainWindow->getDatabase();
    GManTree& tree = mainWindow->tree();
    out << QStringList{"tree", screenRectangle(tree.canvas(), tree.canvas()->visibleRegion().boundingRect())}.join(u'\t');
    constexpr std::size_t shownAtMost = 40;
    std::size_t count = 0;
    for (const GPerson* person : database.getPersons()) {
        if (++count > shownAtMost)
            break;
        const IRectangle area = tree.personArea(person);
        if (area.isEmpty())
            continue;
        const QPoint corner = tree.canvas()->mapToGlobal(tree.positionOf(IPoint{area.minX, area.maxY}));
        const QPoint opposite = tree.canvas()->mapToGlobal(tree.positionOf(IPoint{area.maxX, area.minY}));
        out << QStringList{"person", QString::number(person->getPID()), field(qStringFromUtf8(person->getName())),
                           flag(person == database.getCurrentPerson()), flag(database.isRoot(person)),
                           rectangle(QRect(corner, opposite).normalized())}
                   .join(u'\t');
    }
}

QString describeScreen()
{
    QStringList out;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // From the window system's view, not the widget's: a window counts once the X server has
        // mapped it, and until the server has unmapped it. A click sent in between Qt's show() and
        // the mapping would go to whatever lies below; one sent before the unmapping of a closed
        // menu would go to that menu's pointer grab.
        const QWindow* handle = window->windowHandle();
        if (!handle || !handle->isExposed())
            continue;
        out << QStringList{"window", window->metaObject()->className(), field(window->windowTitle()),
                           rectangle(window->geometry()), flag(window->isActiveWindow()),
                           QString::number(window->winId())}
                   .join(u'\t');
        if (auto* menu = qobject_cast<QMenu*>(window))
            describeMenu(*menu, out);
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            const QVariant whole = box->property(wholeMessageProperty);
            out << QStringList{"message", field(whole.isValid() ? whole.toString() : box->text())}.join(u'\t');
        }
        describeChildren(*window, out);
        if (window == mainWindow)
            describePersons(out);
    }
    return out.join(u'\n') + u'\n';
}

} // namespace

void installTestProbe()
{
    const QString folder = qEnvironmentVariable("ORVAN_TEST_PROBE");
    if (folder.isEmpty())
        return;
    // The folder is watched, so that a program at rest stays at rest under test too; the watch
    // answers inside modal dialogs and menus as well, which run event loops of their own.
    const auto answerRequest = [folder] {
        const QDir probe(folder);
        if (!QFile::exists(probe.filePath(QStringLiteral("request"))))
            return;   // the folder changed for another reason: an answer written, a request on its way
        QFile request(probe.filePath(QStringLiteral("request")));
        const QString asked = request.open(QIODevice::ReadOnly) ? QString::fromUtf8(request.readAll()).trimmed() : QString();
        // "close <window>": what a window manager's close box does (no manager runs on the test display).
        if (asked.startsWith(QStringLiteral("close ")))
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && QString::number(window->winId()) == asked.mid(6))
                    window->close();
        QSaveFile answer(probe.filePath(QStringLiteral("answer")));
        if (!answer.open(QIODevice::WriteOnly))
            return;
        answer.write(describeScreen().toUtf8());
        QFile::remove(probe.filePath(QStringLiteral("request")));
        answer.commit();
    };
    auto* watch = new QFileSystemWatcher(QStringList{folder}, QApplication::instance());
    QObject::connect(watch, &QFileSystemWatcher::directoryChanged, watch, answerRequest);
    answerRequest();   // one that came before the watch
}
