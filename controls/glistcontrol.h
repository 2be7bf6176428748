#pragma once

#include "controls/glistcolumns.h"
#include "controls/glistlayout.h"
#include "platform/igeometry.h"

#include <QWidget>

#include <string>

class IFont;
class IGraphicContext;
class QMenu;
class QScrollBar;

// The owner-drawn list with a row of column titles on which every list of the program is built.
// The control owns the geometry, the scrolling, the titles and their resizing by the mouse, the
// keys and the painting frame; it holds no rows and no selection. A subclass supplies the rows
// through the virtual hooks below and hears of clicks and menu requests through them.
// Rows and columns are numbered from 1; the top row is the first row shown.
//
// Keys: the list acts on the cursor keys that reach it and then gives the row area the focus. A
// window that a subclass places over the rows (a cell editor, directly or inside a canvas) gets
// every key first; the keys it leaves unused stop there, so none of them scrolls the list or takes
// the focus from it; only Tab, Enter and Escape go on to the window.
//
// Drawing: the hooks get a graphic context of the row area with y growing upward from its bottom
// edge; rectangles handed to them cover both corners. When the hooks are called the context's fill
// colour is the background (white), its pen black and its draw operation fill and frame, so drawing
// a row rectangle in another pen colour frames the row; a hook that changes the context sets it back.
//
// Threads: every function, and every hook, runs on the GUI thread. A subclass whose rows change on
// other threads (database notifications) keeps them under its own lock, takes it in beginRows and
// releases it in endRows, which the control calls around every painting pass that beginRows
// accepted; it asks for repaints (refresh, redrawRow) through a queued call to the GUI thread.
class GListControl : public QWidget {
    Q_OBJECT
public:
    enum class Grid { off, on };   // vertical lines between the columns
    // The states of the title row under the mouse.
    enum class HeaderState { idle, onBorder, draggingBorder, onTitle, titlePressed };

    explicit GListControl(QWidget* parent = nullptr, Grid grid = Grid::off);
    ~GListControl() override;

    // Appends a column; a width of 0 or less gives three times the title's width plus 6. False (and
    // nothing added) when the list has its ten columns. No layout: call refresh() when done.
    bool addColumn(const std::string& title, int width);
    int columnCount() const { return columns.count(); }
    // "" and 0 for a column outside 1..count; the width as the user may have dragged it.
    std::string columnTitle(int column) const { return columns.title(column); }
    int columnWidth(int column) const { return columns.width(column); }
    int totalWidth() const { return columns.totalWidth(); }

    // Shown centred when beginRows answers that there is nothing to draw.
    void setEmptyText(const std::string& text);

    // The window that shows the rows: windows make it a drag source or a drop target.
    QWidget* rowArea() const;
    QWidget* header() const;
    QScrollBar* horizontalBar() const { return horizontal; }
    QScrollBar* verticalBar() const { return vertical; }

    // Lays out again and repaints every row: after the rows or the columns changed.
    void refresh();
    // Repaints one row when it is shown.
    void redrawRow(int row);

    int topRow() const;
    int visibleRowCount() const { return layoutNow.visibleRows; }
    // The content pixel at the row area's left edge, from 1; 1 while the horizontal bar is hidden.
    int horizontalOffset() const;
    // Scrolls by n rows or n pixels, kept within the bars' ranges.
    void scrollRows(int n);
    void scrollPixels(int n);

    // While disabled (the program is busy) the list takes no clicks, keys, drags or drops, shows the
    // wait pointer, and keeps painting.
    void disable();
    void enable();
    bool isDisabled() const { return disabled; }

    // Geometry shared by painting, hit tests and tests.
    // The row under a point of the row area (Qt coordinates); it may lie past the last row.
    int rowAtPoint(QPoint rowAreaPoint) const;
    // The rectangle of the p-th shown row (from 1) and of its cell in a column, in the row area's
    // y-up coordinates.
    IRectangle rowRectangle(int position) const;
    IRectangle cellRectangle(int position, int column) const;
    // The title button of a column in the header's y-up coordinates; empty outside 1..count.
    IRectangle titleRectangle(int column) const;
    int headerHeight() const;
    HeaderState headerState() const { return state; }
    int headerColumn() const { return stateColumn; }
    // The header x of the line shown while a border is dragged; -1 when none is shown.
    int trackingLine() const { return tracking; }

    QSize minimumSizeHint() const override;

protected:
    // The hooks, in the order the list calls on them.
    virtual int rowCount() const;
    // Pixels per row; the row area's character height unless overridden. Below 1 counts as 1.
    virtual int rowHeight() const;
    // The narrowest a dragged border may make a column (never below 4).
    virtual int minimumColumnWidth(int column) const;
    // Before rows are painted: prepare the data from the top row on (take the lock); false when
    // there is nothing to draw (the empty text is shown then, and endRows is not called).
    virtual bool beginRows(int topRow);
    // Once before a row's cells (before = true) and once after them.
    virtual void drawRowBackground(IGraphicContext& context, const IRectangle& rowRectangle, int row,
                                   bool before);
    // Draws one cell: by default the text "column/row" on the cell's baseline, clipped to the cell.
    virtual void drawCell(IGraphicContext& context, const IRectangle& cellRectangle, int column, int row,
                          const IFont& font);
    // After the rows of a pass that beginRows accepted (release the lock).
    virtual void endRows();
    // After every layout and every scroll.
    virtual void viewChanged();
    // A title was pressed and released on the same column's title.
    virtual void headerClicked(int column);
    // Button 1 pressed or double-clicked on an existing row.
    virtual void rowClicked(int row);
    virtual void rowDoubleClicked(int row);
    // The pop-up menu for an existing row, or for anywhere else; null shows nothing. The list takes
    // the menu, shows it at the pointer and lets it delete itself when it closes.
    virtual QMenu* rowMenu(int row);
    virtual QMenu* emptyAreaMenu();
    // The row whose menu the keyboard asks for (the menu key, Shift+F10): the list's current row;
    // 0 when it has none, which offers the menu for anywhere else.
    virtual int currentRow() const;

    // Lays out the header, row area and bars for the current size, rows and columns.
    void layoutParts();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Pane;
    friend class Pane;

    int safeRowHeight() const;
    IFont listFont() const;

    void paintHeader(QPainter& painter, const QRect& area);
    void paintRows(QPainter& painter, const QRect& area);
    void drawRow(IGraphicContext& context, int position, const IFont& font);
    void drawGrid(IGraphicContext& context);

    void headerMouseMove(QPoint point);
    void headerMousePress(QMouseEvent* event);
    void headerMouseRelease(QMouseEvent* event);
    void findHeaderState(int x);
    void updateTitle(int column);
    void moveTrackingLine(int x);
    void updatePointerShapes();

    void rowAreaMousePress(QMouseEvent* event);
    void rowAreaDoubleClick(QMouseEvent* event);
    void showMenu(QMenu* menu, const QPoint& globalPosition);
    void contextMenuRequest(QWidget* from, QContextMenuEvent* event);
    // The current row's menu beside that row, brought into view; the menu for anywhere else at the
    // rows' top left corner when there is no current row.
    void keyboardMenuRequest();
    bool handleKey(QKeyEvent* event);
    void horizontalAction(int action);
    void scrolled();

    GListColumns columns;
    GListLayout layoutNow;
    HeaderState state = HeaderState::idle;
    int stateColumn = 0;
    int tracking = -1;
    bool disabled = false;
    bool grid = false;
    std::string emptyText;

    Pane* headerPane;
    Pane* rowPane;
    QWidget* trackingMark;
    QScrollBar* horizontal;
    QScrollBar* vertical;
};
