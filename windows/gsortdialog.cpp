/*
 * Builds and runs the sort-key dialog. The constructor lays out two lists, four tool buttons and
 * OK and Cancel on a cell canvas, then splits the list control's columns: the key's columns go
 * into the key list in key order and the rest into the available list. A selection in one list
 * clears the other and enables only the buttons that apply to it. The tool buttons, double-clicks,
 * OK and Cancel all go through handleCommand. The adjusting flag is set around every selection the
 * dialog changes itself, so those signals do not re-enter the handlers.
 */
#include "windows/gsortdialog.h"

#include "controls/glistcontrol.h"
#include "controls/gtoolbutton.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "windows/groupboxcells.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr unsigned long titleText = 2660;


// Each item carries its column number in UserRole, so moving or reordering an item keeps the
// number with its title.
void appendColumn(QListWidget* list, const QString& title, int column)
{
    auto* item = new QListWidgetItem(title, list);
    item->setData(Qt::UserRole, column);
}

int columnOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toInt();
}

} // namespace

GSortDialog::GSortDialog(unsigned long windowId, QWidget* owner, const GListControl& list, const std::string& givenKey)
    : QDialog(owner)
{
    setWindowId(this, windowId);
    setWindowTitle(text(titleText));
    setModal(true);
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());

    IMultiCellCanvas::setDefaultCell({7, 7});
    auto* client = new IMultiCellCanvas(this);
    setWindowId(client, 1);
    auto* availableGroup = new QGroupBox(text(2661), client);
    setWindowId(availableGroup, 2);
    auto* keyGroup = new QGroupBox(text(2662), client);
    setWindowId(keyGroup, 3);

    const int characterWidth = fontMetrics().averageCharWidth();
    available = new QListWidget(client);
    setWindowId(available, availableListId);
    available->setMinimumSize(16 * characterWidth, 8 * (fontMetrics().height() + 2));
    keyColumns = new QListWidget(client);
    setWindowId(keyColumns, keyListId);
    keyColumns->setMinimumWidth(16 * characterWidth);
    for (QListWidget* box : {available, keyColumns})
        box->setSelectionMode(QAbstractItemView::SingleSelection);

    // Bitmaps in command order (toAvailable, toKey, moveUp, moveDown); every button starts
    // disabled until a selection shows which ones apply.
    const unsigned long bitmaps[4] = {3035, 3036, 3033, 3034};
    for (int k = 0; k < 4; ++k) {
        // A button's command is toAvailable plus its index, so button() maps an id back by
        // subtracting toAvailable.
        buttons[k] = new GToolButton(toAvailable + unsigned(k), client, this);
        buttons[k]->setBitmap(bitmaps[k]);
        buttons[k]->disable();
    }
    ok = new QPushButton(text(2850), client);
    setWindowId(ok, okButtonId);
    ok->setDefault(true);
    cancel = new QPushButton(text(2851), client);
    setWindowId(cancel, cancelButtonId);
    cancel->setAutoDefault(false);

    addGroupBox(*client, availableGroup, 2, 2, 6, 7);
    addGroupBox(*client, keyGroup, 11, 2, 7, 7);
    client->addToCell(available, 3, 4, 4, 4);
    client->addToCell(keyColumns, 12, 4, 5, 2);
    client->addToCell(buttons[0], 9, 5);
    client->addToCell(buttons[1], 9, 7);
    client->addToCell(buttons[2], 13, 7);
    client->addToCell(buttons[3], 15, 7);
    for (GToolButton* toolButton : buttons) {
        toolButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        client->gridLayout()->setAlignment(toolButton, Qt::AlignCenter);
    }
    const ISize margin = IMultiCellCanvas::defaultCell();
    client->setRowHeight(6, margin.height);    // between the key and the buttons under it
    client->addToCell(ok, 3, 10);
    client->addToCell(cancel, 5, 10);
    client->setColumnWidth(18, margin.width);
    client->setRowHeight(11, margin.height);

    // Each byte of the given key is a column number, read unsigned so that numbers above 127 stay
    // positive. For example, the key bytes 3 then 1 list column 3 above column 1.
    for (const char byte : givenKey) {
        const int column = static_cast<unsigned char>(byte);
        appendColumn(keyColumns, QString::fromStdString(list.columnTitle(column)), column);
    }
    // Columns 1 to columnCount that are not in the key fill the available list in column order.
    for (int column = 1; column <= list.columnCount(); ++column)
        if (givenKey.find(char(column)) == std::string::npos)
            appendColumn(available, QString::fromStdString(list.columnTitle(column)), column);
    ok->setEnabled(keyColumns->count() > 0);

    // Selections made while adjusting are ignored, and so are selections cleared to nothing.
    connect(available, &QListWidget::itemSelectionChanged, this, [this] {
        if (!adjusting && !available->selectedItems().isEmpty())
            availableSelected();
    });
    connect(keyColumns, &QListWidget::itemSelectionChanged, this, [this] {
        if (!adjusting && !keyColumns->selectedItems().isEmpty())
            keySelected();
    });
    connect(available, &QListWidget::itemDoubleClicked, this, [this] { handleEnter(available); });
    connect(keyColumns, &QListWidget::itemDoubleClicked, this, [this] { handleEnter(keyColumns); });
    connect(ok, &QPushButton::clicked, this, [this] { handleCommand(okButtonId); });
    connect(cancel, &QPushButton::clicked, this, [this] { handleCommand(cancelButtonId); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    ScreenPlacement::centreOver(*this, owner);
    available->setFocus();
}

GToolButton* GSortDialog::button(unsigned long id) const
{
    // Ids 6 to 9 map to buttons[0] to buttons[3], so moveUp (8) gives buttons[2]; any other id
    // gives null.
    return id >= toAvailable && id <= moveDown ? buttons[id - toAvailable] : nullptr;
}

int GSortDialog::showModally()
{
    available->setFocus();
    // Any result other than okResult counts as cancel, including closing the frame.
    return exec() == okResult ? okResult : cancelResult;
}

bool GSortDialog::command(const ICommandEvent& event)
{
    handleCommand(event.commandId());
    return true;                 // never on to the window behind, which passes commands to the main window
}

void GSortDialog::handleCommand(unsigned long commandId)
{
    switch (commandId) {
    case toKey:
        moveSelected(available, keyColumns);
        break;
    case toAvailable:
        moveSelected(keyColumns, available);
        break;
    case moveUp:
        swapSelected(-1);
        break;
    case moveDown:
        swapSelected(1);
        break;
    case okButtonId:
        if (keyColumns->count() == 0)
            return;              // an empty key is never given back
        // The key is rebuilt in the key list's row order, one char per column number.
        key.clear();
        for (int row = 0; row < keyColumns->count(); ++row)
            key.push_back(char(columnOf(keyColumns->item(row))));
        done(okResult);
        break;
    case cancelButtonId:
        done(cancelResult);
        break;
    default:
        break;
    }
}

void GSortDialog::moveSelected(QListWidget* from, QListWidget* to)
{
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (selected.isEmpty())
        return;
    adjusting = true;
    // Only the first selected item moves. It goes to the end of the target list, unselected.
    QListWidgetItem* item = from->takeItem(from->row(selected.front()));
    to->addItem(item);
    item->setSelected(false);
    // The source's first row is selected under adjusting, so no handler changes the buttons here.
    if (from->count() > 0) {
        from->setCurrentRow(0);
        from->item(0)->setSelected(true);
    }
    adjusting = false;

    // Buttons that would act on an empty list are disabled; the other buttons keep the state the
    // last selection gave them.
    const bool keyEmpty = keyColumns->count() == 0;
    ok->setEnabled(!keyEmpty);
    if (keyEmpty)
        button(toAvailable)->disable();
    if (available->count() == 0)
        button(toKey)->disable();
}

void GSortDialog::swapSelected(int step)
{
    const QList<QListWidgetItem*> selected = keyColumns->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = keyColumns->row(selected.front());
    // For example, row 0 with step -1 gives -1, which is out of range, so nothing moves.
    const int target = row + step;
    if (target < 0 || target >= keyColumns->count())
        return;
    adjusting = true;
    QListWidgetItem* item = keyColumns->takeItem(row);
    keyColumns->insertItem(target, item);
    keyColumns->setCurrentItem(item);
    item->setSelected(true);
    adjusting = false;
    // The swap happened under adjusting, so keySelected is called by hand to update up and down.
    keySelected();               // up and down follow the item's new place
}

void GSortDialog::availableSelected()
{
    adjusting = true;
    // Clearing the other list under adjusting keeps its signal from calling keySelected, which
    // would clear this list in turn.
    keyColumns->clearSelection();
    adjusting = false;
    button(toKey)->enable();
    button(toAvailable)->disable();
    button(moveUp)->disable();
    button(moveDown)->disable();
}

void GSortDialog::keySelected()
{
    adjusting = true;
    available->clearSelection();
    adjusting = false;
    const QList<QListWidgetItem*> selected = keyColumns->selectedItems();
    // Up is allowed on any row but the first and down on any row but the last. With three key
    // columns and row 2 selected, only up is enabled.
    const int row = selected.isEmpty() ? -1 : keyColumns->row(selected.front());
    button(toAvailable)->enable();
    button(toKey)->disable();
    if (row > 0)
        button(moveUp)->enable();
    else
        button(moveUp)->disable();
    if (row >= 0 && row < keyColumns->count() - 1)
        button(moveDown)->enable();
    else
        button(moveDown)->disable();
}

void GSortDialog::handleEnter(QListWidget* list)
{
    // A double-click acts as a click on the button that moves the item out of its list: toKey from
    // the available list, toAvailable from the key list.
    button(list == available ? toKey : toAvailable)->click();
}
