#include "windows/guserfieldlist.h"

#include "controls/gfieldcolouring.h"
#include "database/gmankind.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iwindowid.h"
#include "platform/iresourcelibrary.h"
#include "windows/listcelltext.h"
#include "windows/widgetwork.h"

namespace {

constexpr unsigned long nameTitle = 2822;
constexpr unsigned long typeTitle = 2823;
constexpr unsigned long firstTypeText = 2824;   // to 2827 for types 1 to 4
constexpr unsigned long emptyTextId = 2828;

} // namespace

GUserFieldList::GUserFieldList(unsigned long windowId, QWidget* parent, GMankind& database)
    : GListControl(parent, Grid::on), database(database), selected(database.userFieldCount())
{
    copyDefinitions();
    setWindowId(this, windowId);
    setEmptyText(loadText(emptyTextId));
    addColumn(loadText(nameTitle), 0);
    addColumn(loadText(typeTitle), 0);
    database.addObserver(this);
}

GUserFieldList::~GUserFieldList()
{
    database.removeObserver(this);
}

std::string GUserFieldList::typeText(int type)
{
    return type >= 1 && type <= 4 ? loadText(firstTypeText + unsigned(type - 1)) : std::string("?");
}

void GUserFieldList::copyDefinitions()
{
    const int count = database.userFieldCount();
    {
        // A load adds its definitions one at a time, each at the end and each with a notification:
        // copying them all again for every one would take time growing with the square of their
        // number. Every change notifies, so a count one above the copy's is that one addition.
        std::scoped_lock lock(copyLock);
        if (std::size_t(count) == definitions.size() + 1) {
            definitions.push_back({database.userFieldName(count), database.userFieldType(count)});
            return;
        }
    }
    std::vector<Definition> copy;
    copy.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i)
        copy.push_back({database.userFieldName(i), database.userFieldType(i)});
    std::scoped_lock lock(copyLock);
    definitions = std::move(copy);
}

int GUserFieldList::definitionCount() const
{
    std::scoped_lock lock(copyLock);
    return int(definitions.size());
}

void GUserFieldList::userFieldsChanged()
{
    copyDefinitions();
    const int count = definitionCount();
    int row = selected;
    if (row == 0)
        row = 1;
    if (row >= count)
        row = count;
    selected = row;
    // One refresh for all the notifications of a load: the rest find one already waiting.
    if (!refreshWaiting.exchange(true))
        doWidgetWork(this, [this] {
            refreshWaiting = false;
            refresh();
        });
}

int GUserFieldList::rowCount() const
{
    return definitionCount();
}

bool GUserFieldList::beginRows(int)
{
    {
        std::scoped_lock lock(copyLock);
        painted = definitions;
    }
    return !painted.empty();
}

void GUserFieldList::endRows()
{
    painted.clear();
}

void GUserFieldList::drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row, bool before)
{
    if (!before || row != selected)
        return;
    context.setPenColor(GFieldColouring::paleGrey);
    context.drawRectangle(rowRectangle);
    context.setPenColor(Qt::black);
}

void GUserFieldList::drawCell(IGraphicContext& context, const IRectangle& cell, int column, int row, const IFont& font)
{
    if (row < 1 || row > int(painted.size()))
        return;
    const Definition& definition = painted[std::size_t(row - 1)];
    ListCellText::draw(context, cell, font, column == 1 ? definition.name : typeText(definition.type));
}

void GUserFieldList::rowClicked(int row)
{
    const int old = selected.exchange(row);
    if (old == row)
        return;
    redrawRow(old);
    redrawRow(row);
}
