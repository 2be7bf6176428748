#include "scripting/gscriptwindow.h"


#include "platform/busystate.h"
#include "platform/dosservices.h"
#include "platform/filefaulttext.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/ownedwindow.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/literaltext.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "platform/tempfilebeside.h"
#include "platform/threadhandover.h"
#include "scripting/engine/gscriptmanager.h"
#include "scripting/engine/gscriptrun.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned long titlePrefixText = 2609;
constexpr unsigned long endedText = 2610;
constexpr unsigned long closeText = 2611;
constexpr unsigned long stopText = 2612;
constexpr unsigned long idleText = 2613;
constexpr unsigned long saveText = 2614;
constexpr unsigned long saveDialogTitleText = 2615;
constexpr unsigned long saveFailedText = 2616;
constexpr unsigned long readOnlyFileText = 2310;
constexpr unsigned long frameIcon = 3002;

// Separates the title's object part from the view part that the end of the run adds.
constexpr const char* titleSeparator = " - ";

// The output list gives every line the size of its widest one. A list whose lines all have one
// size lays out fast however long the output grows, but it takes that size from a single line (the
// last), so a longer line before it would be cut at the window's edge with no way to scroll to its
// end.
class WidestLineSize : public QStyledItemDelegate {
public:
    explicit WidestLineSize(QListWidget& list) : QStyledItemDelegate(&list), list(list) {}

    // Notes the lines added from `first` on.
    void linesAdded(int first)
    {
        const QFontMetrics metrics(list.font());
        for (int row = first; row < list.count(); ++row) {
            const int width = metrics.horizontalAdvance(list.item(row)->text());
            if (width > widestWidth) {
                widestWidth = width;
                widestRow = row;
            }
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool known = widestRow >= 0 && widestRow < list.count();
        return QStyledItemDelegate::sizeHint(option, known ? index.siblingAtRow(widestRow) : index);
    }

private:
    QListWidget& list;
    int widestRow = -1;
    int widestWidth = -1;
};

}  // namespace

GScriptWindow::GScriptWindow(QWidget* owner, const std::filesystem::path& folder, const std::string& file,
                             const std::string& title, Links links)
    : QWidget(owner, OwnedWindow::framedFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowCloseButtonHint)),
      objectTitle(text(titlePrefixText) + literalWindowTitle(QString::fromStdString(title)) + " ("
                  + literalWindowTitle(QString::fromStdString(file)) + ")"),
      listFont(QString::fromStdString(scriptWindowFont.faceName), scriptWindowFont.pointSize),
      programLinks(std::move(links)),
      host(this, programLinks.keepsImportLeftoversWithoutAsking)
{
    // An ordinary window with an entry of its own in the task bar: a desktop shows a dialog that
    // belongs to another window, or any window transient for another, under that window's entry.
    OwnedWindow::adopt(this, true, true);
    setWindowId(this, frameId);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(objectTitle);
    if (IGBitmap::exists(frameIcon))
        setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
    buildLayout();
    placeWindow(owner);
    startScript(folder / file);
}

GScriptWindow::~GScriptWindow()
{
    // Normally the run has ended long before; when the window goes with its owner while the script
    // still runs, a question the script waits for is answered "cancelled" so the halt can go through.
    host.abandon();
    if (run) {
        run->stop();
        run->wait();
    }
}

void GScriptWindow::buildLayout()
{
    auto* canvas = new IMultiCellCanvas(this);
    setWindowId(canvas, canvasId);
    lines = new QListWidget(canvas);
    setWindowId(lines, listId);
    lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines->setUniformItemSizes(true);   // long outputs stay fast to lay out
    lines->setTextElideMode(Qt::ElideNone);
    lines->setFont(listFont.qFont());
    lineSize = new WidestLineSize(*lines);
    lines->setItemDelegate(lineSize);
    // The buttons keep their natural width in columns 1 to 5; the empty column 6 takes the spare
    // width, under the list that spans all six.
    constexpr int spareColumn = 6;
    canvas->addToCell(lines, 1, 1, spareColumn, 1);

    struct ButtonEntry {
        unsigned long id;
        QString label;
        bool enabled;
    };
    const ButtonEntry entries[] = {
        {closeButton, text(closeText), false},
        {stopButton, text(stopText), true},
        {saveButton, text(saveText), false},
        {idleButton, text(idleText), false},
        {copyButton, QStringLiteral("Copy"), false},
    };
    int column = 1;
    for (const auto& entry : entries) {
        auto* pushButton = new QPushButton(entry.label, canvas);
        setWindowId(pushButton, entry.id);
        pushButton->setEnabled(entry.enabled);
        if (entry.id == stopButton)
            pushButton->setFocusPolicy(Qt::ClickFocus);   // the one button without a tab stop
        pushButton->setAutoDefault(true);                 // Enter presses the button that has the focus
        connect(pushButton, &QPushButton::clicked, this,
                [this, id = entry.id] { sendCommand(this, id, CommandSource::pushButton); });
        canvas->addToCell(pushButton, column++, 2);
        buttons.push_back(pushButton);
    }
    button(closeButton)->setDefault(true);
    canvas->setColumnWidth(spareColumn, 0, true);
    canvas->setRowHeight(1, 0, true);

    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(canvas);
}

void GScriptWindow::placeWindow(QWidget* owner)
{
    resize(640, 480);
    const IRectangle ownerPlace = owner ? IWindowPlacement::frameRectangle(owner->window()) : IRectangle();
    ScreenPlacement::place(this, scriptWindowRect, ownerPlace, owner);
}

QPushButton* GScriptWindow::button(unsigned long id) const
{
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [id](const QPushButton* candidate) { return windowId(candidate) == id; });
    return found == buttons.end() ? nullptr : *found;
}

void GScriptWindow::startScript(const std::filesystem::path& script)
{
    if (!programLinks.database)
        return;
    run = std::make_unique<GScriptRun>(*programLinks.database, host);
    GRexxThread::Callbacks callbacks;
    // Both on the reader thread: the splitter is its own, the window is reached only by queued calls.
    callbacks.output = [this](std::string_view chunk) {
        auto completed = splitter.take(chunk);
        if (!completed.empty())
            QMetaObject::invokeMethod(
                this, handedOver([this, completed = std::move(completed)] { showLines(completed); }),
                Qt::QueuedConnection);
    };
    callbacks.ended = [this](const GRexxRunResult& result) {
        std::vector<std::string> last;
        if (auto line = splitter.finish())
            last.push_back(std::move(*line));
        QMetaObject::invokeMethod(
            this,
            handedOver([this, last = std::move(last), result] {
                showLines(last);
                endOutput(result);
            }),
            Qt::QueuedConnection);
    };
    started = run->start(script, std::string(), std::move(callbacks));
    outputRunning = started;
    button(stopButton)->setEnabled(started);
}

void GScriptWindow::showLines(const std::vector<std::string>& text)
{
    if (text.empty())
        return;
    const QScrollBar* bar = lines->verticalScrollBar();
    const bool followingTheEnd = bar->value() == bar->maximum();
    QStringList items;
    items.reserve(static_cast<qsizetype>(text.size()));
    for (const auto& line : text)
        items.push_back(QString::fromStdString(line));
    const int first = lines->count();
    lines->addItems(items);
    static_cast<WidestLineSize*>(lineSize)->linesAdded(first);
    if (followingTheEnd)
        lines->scrollToBottom();
}

void GScriptWindow::endOutput(const GRexxRunResult& result)
{
    setWindowTitle(objectTitle + titleSeparator + text(endedText) + "(rc=" + QString::number(result.interpreterCode) +
                   "/" + QString::number(result.scriptCode) + ")");
    button(stopButton)->setEnabled(false);
    for (const auto id : {closeButton, saveButton, copyButton})
        button(id)->setEnabled(true);
    outputRunning = false;
    if (programLinks.outputEnded)
        programLinks.outputEnded();
    else
        leaveBusyState();
    emit outputFinished();
}

bool GScriptWindow::command(const ICommandEvent& event)
{
    switch (event.commandId()) {
    case closeButton:
        close();
        break;
    case stopButton:
        stopScript();
        break;
    case saveButton:
        saveOutput();
        break;
    case copyButton:
        copyOutput();
        break;
    default:
        break;
    }
    return true;
}

void GScriptWindow::stopScript()
{
    button(stopButton)->setEnabled(false);
    if (run)
        run->stop();   // the script halts at its next clause
}

void GScriptWindow::saveOutput()
{
    const QPointer<QFileDialog> dialog = new QFileDialog(this, text(saveDialogTitleText));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // "*.out" is where the choice starts, not a suffix: the file is the one the user names.
    dialog->setNameFilter(QStringLiteral("*.out"));
    const bool chosen = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    const QString file = chosen ? dialog->selectedFiles().front() : QString();
    delete dialog.data();
    if (!chosen)
        return;
    const OutputSave result = saveOutputTo(std::filesystem::path(file.toStdString()));
    if (result)
        return;
    QMessageBox box(result.readOnly ? QMessageBox::Warning : QMessageBox::Information, text(programTitleText),
                    result.message, QMessageBox::Ok, this);
    box.exec();
}

GScriptWindow::OutputSave GScriptWindow::saveOutputTo(const std::filesystem::path& file) const
{
    const QString name = QString::fromStdString(file.string());
    // A rename replaces a file whatever its mode; its owner made it read-only to keep it.
    if (isReadOnlyFile(file))
        return {false, true, text(readOnlyFileText) + name};
    std::string output;
    for (int row = 0; row < lines->count(); ++row)
        output += lines->item(row)->text().toStdString() + "\r\n";
    const WriteResult written = replaceFile(file, output, LinkRule::follow);
    if (written)
        return {true, false, {}};
    std::fprintf(stderr, "%s: %s\n", file.c_str(), std::strerror(written.error));
    return {false, false, text(saveFailedText) + "\n" + name + "\n" + QString::fromStdString(fileFaultText(written.error))};
}

QString GScriptWindow::textToCopy() const
{
    QString copied;
    const auto selected = lines->selectedItems();
    if (selected.isEmpty()) {
        for (int row = 0; row < lines->count(); ++row)
            copied += lines->item(row)->text() + "\r\n";
        return copied;
    }
    for (int row = 0; row < lines->count(); ++row)
        if (lines->item(row)->isSelected())
            copied += lines->item(row)->text() + "\n";
    return copied;
}

void GScriptWindow::copyOutput()
{
    const QString copied = textToCopy();
    if (!copied.isEmpty())
        QGuiApplication::clipboard()->setText(copied);
}

void GScriptWindow::closeEvent(QCloseEvent* event)
{
    if (outputRunning) {
        DosBeep(200, 200);
        event->ignore();
        return;
    }
    scriptWindowRect = IWindowPlacement::frameRectangle(this);
    scriptWindowFont = {listFont.name().toStdString(), listFont.pointSize()};
    event->accept();
}

void GScriptWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter reaches the window when no button has the focus: it presses the default button, as in
    // a dialog (a disabled one stays up: the output is still running).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || (enter && !(event->modifiers() & ~Qt::KeypadModifier)))
        button(closeButton)->click();
    QWidget::keyPressEvent(event);
}
