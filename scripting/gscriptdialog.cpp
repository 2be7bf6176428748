/*
 * Builds and drives the dialog for picking a script. It lists the ".orx" files of the script
 * manager's folder, shows the header of the selected one, and on Run or Add hands that choice to
 * the script manager. The constructor lays out the widgets and fills the list. Then it either
 * connects selection changes to showHeader, or disables Run and Add and shows why nothing was
 * found. Button clicks go through sendCommand to command(), which acts on Run and Add only when
 * there are scripts and the manager pointer is set.
 */
#include "scripting/gscriptdialog.h"

#include "controls/gfieldcolouring.h"
#include "platform/dosservices.h"
#include "platform/filefaulttext.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/ownedwindow.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "platform/iresourcelibrary.h"
#include "scripting/engine/gscriptmanager.h"
#include "scripting/engine/scriptfolder.h"
#include "scripting/engine/scriptheader.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned long dialogTitleText = 2600;
constexpr unsigned long scriptLabelText = 2601;
constexpr unsigned long titleLabelText = 2602;
constexpr unsigned long infoLabelText = 2603;
constexpr unsigned long descriptionLabelText = 2604;
constexpr unsigned long runText = 2605;
constexpr unsigned long addText = 2606;
constexpr unsigned long noScriptsText = 2607;
constexpr unsigned long unreadableText = 2608;
constexpr unsigned long noScriptsFoundText = 2619;
constexpr unsigned long cancelText = 2851;   // the dialogs' Cancel; 2612 is the output window's Stop


QLabel* label(unsigned long id, unsigned long textId, QWidget* parent)
{
    auto* label = new QLabel(text(textId), parent);
    setWindowId(label, id);
    return label;
}

QPushButton* pushButton(unsigned long id, unsigned long textId, QWidget* parent)
{
    auto* button = new QPushButton(text(textId), parent);
    setWindowId(button, id);
    return button;
}

}  // namespace

GScriptDialog::GScriptDialog(QWidget* owner)
    : QDialog(owner), folder(scriptManagerPointer ? scriptManagerPointer->folder() : std::filesystem::path())
{
    OwnedWindow::attach(this, true);
    setWindowId(this, frameId);
    setWindowTitle(text(dialogTitleText));
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());
    buildLayout();
    fillList();
    // This is counted before the placeholder entry is added, so the placeholder is never taken for
    // a script.
    hasScripts = scripts->count() > 0;
    if (hasScripts) {
        // Connected only when there are scripts, so the placeholder entry never leads to a header
        // read.
        connect(scripts, &QComboBox::currentIndexChanged, this, &GScriptDialog::showHeader);
    } else {
        run->setEnabled(false);
        add->setEnabled(false);
        // The single placeholder entry tells the user the list is empty. Its text is not a file
        // name, and hasScripts keeps command() and showHeader from using it.
        scripts->addItem(text(noScriptsText));
        description->setPlainText(emptyFolderText);
    }
    scripts->setCurrentIndex(0);
    if (hasScripts)
        showHeader(0);   // setCurrentIndex(0) on a fresh list signals nothing
    adjustSize();
    ScreenPlacement::centreOver(*this, owner);
    scripts->setFocus();
}

void GScriptDialog::buildLayout()
{
    // The dialog's spacing rests on the shared default cell size of the canvases.
    IMultiCellCanvas::setDefaultCell({3, 2});
    auto* canvas = new IMultiCellCanvas(this);
    setWindowId(canvas, canvasId);

    scripts = new QComboBox(canvas);
    setWindowId(scripts, 175);
    scripts->setMaxVisibleItems(10);
    // The desktop style drops a list down as a menu of all its entries, whatever the limit; dropped
    // down as a list it shows ten rows and scrolls to the others.
    scripts->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    title = new QLineEdit(canvas);
    setWindowId(title, 175);
    info = new QLineEdit(canvas);
    setWindowId(info, 185);
    for (QLineEdit* field : {title, info}) {
        field->setReadOnly(true);
        GFieldColouring::setBackgroundColour(*field, GFieldColouring::controlGrey);
    }
    description = new QPlainTextEdit(canvas);
    setWindowId(description, 195);
    description->setReadOnly(true);
    description->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description->setTabChangesFocus(true);
    GFieldColouring::setBackgroundColour(*description, GFieldColouring::controlGrey);
    // Doubling the hint gives the description room for several lines, since the dialog cannot be
    // resized later.
    description->setMinimumSize(2 * description->minimumSizeHint());

    // Labels sit in column 2 and their fields in column 3, each field spanning two columns, on
    // rows 2, 4, 6 and 8.
    canvas->addToCell(label(174, scriptLabelText, canvas), 2, 2);
    canvas->addToCell(scripts, 3, 2, 2);
    canvas->addToCell(label(174, titleLabelText, canvas), 2, 4);
    canvas->addToCell(title, 3, 4, 2);
    canvas->addToCell(label(184, infoLabelText, canvas), 2, 6);
    canvas->addToCell(info, 3, 6, 2);
    canvas->addToCell(label(194, descriptionLabelText, canvas), 2, 8);
    canvas->addToCell(description, 3, 8, 2);

    run = pushButton(runButton, runText, canvas);
    run->setDefault(true);
    add = pushButton(addButton, addText, canvas);
    add->setFocusPolicy(Qt::TabFocus);   // a click leaves the focus where it was
    cancel = pushButton(cancelButton, cancelText, canvas);
    canvas->addToCell(run, 2, 10);
    canvas->addToCell(add, 3, 10);
    canvas->addToCell(cancel, 4, 10);
    for (QPushButton* button : {run, add, cancel})
        connect(button, &QPushButton::clicked, this,
                [this, id = windowId(button)] { sendCommand(this, id, CommandSource::pushButton); });

    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSizeConstraint(QLayout::SetFixedSize);   // a dialog border: the user cannot size it
    frameLayout->addWidget(canvas);
}

void GScriptDialog::fillList()
{
    std::error_code error;
    // DosFindFiles sets `error` when the folder cannot be searched. The names it returns are still
    // filtered, so a name with a folder part or a NUL byte is not listed.
    auto names = DosFindFiles(folder, "*.orx", error);
    std::erase_if(names, [](const std::string& name) { return !isPlainScriptName(name); });
    // Sorted by byte value, so names beginning with capitals come before those beginning with
    // lower-case letters.
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        scripts->addItem(QString::fromStdString(name));
    // With nothing to offer, say where the scripts were looked for and why none was found there.
    QString whereLooked = text(noScriptsFoundText) + "\n" + QString::fromStdString(folder.string());
    // The system's reason is added only when the search itself failed; an empty but readable
    // folder shows just the message and the path.
    if (error)
        whereLooked += "\n" + QString::fromStdString(fileFaultText(error.value(), FileAccess::read));
    emptyFolderText = whereLooked;
}

QPushButton* GScriptDialog::button(unsigned long id) const
{
    switch (id) {
    case runButton: return run;
    case addButton: return add;
    case cancelButton: return cancel;
    default: return nullptr;
    }
}

std::string GScriptDialog::chosenFile() const
{
    // The entry's text is the file name exactly as fillList stored it. With no scripts it would be
    // the placeholder, which is why command() checks hasScripts first.
    return scripts->currentText().toStdString();
}

void GScriptDialog::showHeader(int index)
{
    // Guards against the placeholder and against -1, which a combo box reports when it has no
    // current item.
    if (!hasScripts || index < 0)
        return;
    const std::string file = scripts->itemText(index).toStdString();
    ScriptHeader header;
    // An unreadable file still gets a display: the info field shows the unreadable message and the
    // title falls back to the file name below.
    if (!readScriptHeader(folder, file, header))
        header.info = loadText(unreadableText);
    // A title can come back empty, for example from an empty language section, so the file name
    // stands in.
    if (header.title.empty())
        header.title = file;
    // White space, line ends included, is collapsed first, so only '^' makes a line break in the
    // shown description.
    auto shownDescription = QString::fromStdString(normalizedWhiteSpace(header.description));
    shownDescription.replace(u'^', u'\n');
    title->setText(QString::fromStdString(normalizedWhiteSpace(header.title)));
    info->setText(QString::fromStdString(normalizedWhiteSpace(header.info)));
    description->setPlainText(shownDescription);
    // Shows the beginning of a long title or info rather than its end.
    title->setCursorPosition(0);
    info->setCursorPosition(0);
    // Add is offered only for a script the manager does not already hold.
    add->setEnabled(scriptManagerPointer && !scriptManagerPointer->contains(file));
}

bool GScriptDialog::command(const ICommandEvent& event)
{
    switch (event.commandId()) {
    case runButton:
        if (hasScripts && scriptManagerPointer) {
            // The manager receives the title as shown, after white space was collapsed, along with
            // the file name.
            scriptManagerPointer->setCurrent(chosenFile(), title->text().toStdString());
            done(runResult);
        }
        break;
    case addButton:
        if (hasScripts && scriptManagerPointer) {
            scriptManagerPointer->add(chosenFile(), title->text().toStdString());
            // Disabled at once, as showHeader would show it for a script that is now in the
            // manager's list.
            add->setEnabled(false);
        }
        break;
    case cancelButton:
        done(cancelResult);
        break;
    default:
        break;
    }
    // Every command counts as handled, whether or not it is one of the three buttons.
    return true;
}

void GScriptDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through Cancel, so exec() gives cancelResult (2) rather than the rejection
        // result 0.
        cancel->click();
        return;   // the dialog's own Esc would end it once more, with another result
    }
    QDialog::keyPressEvent(event);
}
