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

void GUserFieldList::userFieldsChanged()
{
    const int count = database.userFieldCount();
    int row = selected;
    if (row == 0)
        row = 1;
    if (row >= count)
        row = count;
    selected = row;
    doWidgetWork(this, [this] { refresh(); });
}

int GUserFieldList::rowCount() const
{
    return database.userFieldCount();
}

bool GUserFieldList::beginRows(int)
{
    std::unique_lock lock(database.lock());
    if (database.userFieldCount() == 0)
        return false;
    paintLock = std::move(lock);
    return true;
}

void GUserFieldList::endRows()
{
    if (paintLock.owns_lock())
        paintLock.unlock();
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
    const std::string text = column == 1 ? database.userFieldName(row) : typeText(database.userFieldType(row));
    ListCellText::draw(context, cell, font, text);
}

void GUserFieldList::rowClicked(int row)
{
    const int old = selected.exchange(row);
    if (old == row)
        return;
    redrawRow(old);
    redrawRow(row);
}
