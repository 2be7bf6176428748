#pragma once

#include "controls/gdragdropprovider.h"
#include "database/gmankindobserver.h"
#include "platform/igeometry.h"
#include "tree/gtreechart.h"
#include "tree/gtreetilepainter.h"
#include "tree/layout/gtreesettings.h"

#include <QPoint>
#include <QScrollArea>

#include <atomic>
#include <functional>
#include <string>

class GMankind;
class GTreeCanvas;
class IGraphicContext;
class QMenu;
class QMouseEvent;

// The tree view: the main window's client, a scrollable view of the chart around the root person.
// It follows the database as an observer, lets the user pick a person (click), re-root (double
// click; with Shift it asks for the person edit window instead), pan (drag with button 1, on a
// box too), zoom (keeping the point in the middle), offers the person and the tree pop-up menus,
// drags persons out (with the middle button) and takes drops of data files, one per drop. The tree settings are its static operations
// (GManTree::setVertical, ...); changing one rebuilds or repaints the view at once.
//
// Threads: database notifications arrive on whichever thread changed the database. The layout is
// rebuilt there, under the chart's lock; sizing and scrolling the canvas and repainting are queued
// to the GUI thread. Clicks, menus and drag starts are refused while the program is busy.
class GManTree : public QScrollArea,
                 public GTreeSettings,
                 public GMankindObserver,
                 public GTreeSettingsListener,
                 public GDragDropProvider {
    Q_OBJECT
public:
    static constexpr unsigned long windowId = 9999;
    static constexpr int scrollStep = 20;

    // Registers with the database (the first view of all), which builds the first layout; resets
    // the generation limits and the sibling flag. Sets `treeView`.
    GManTree(QWidget* parent, GMankind& database);
    ~GManTree() override;

    // The busy state of the program: clicks, pop-up menus, drag starts and drops do nothing
    // meanwhile; panning still works.
    void setBusy();
    void clearBusy();
    bool isBusy() const { return busy; }

    // A factor not above 0 or above 1 is taken as 1; the point in the middle of the view stays there.
    void setZoom(double factor);
    double getZoom() { return chart.getZoom(); }

    // The data file last dropped on the view (command 1031 opens it).
    const std::string& getDroppedFileName() const { return droppedFileName; }
    ISize getTreeSize() { return chart.getTreeSize(); }
    // The chart as it stands, with the look of the moment, for a print job.
    GTreePrintout printout() { return chart.printout(); }
    // The person under a point of the canvas (y upward from the canvas's bottom edge), or null.
    GPerson* hitTest(IPoint canvasPoint) { return chart.hitTest(canvasPoint); }
    // The canvas area of every box of a person with its halo; empty when the person has none.
    IRectangle personArea(const GPerson* person) { return chart.canvasAreaOf(person); }

    // Lays the chart out again; the canvas follows on the GUI thread.
    void rebuild();

    // How the pop-up menus are prepared before they are shown: the person menu (after a click on a
    // person) and the tree menu (elsewhere). The main window sets them.
    void setMenuPreparers(std::function<void(QMenu&)> personMenu, std::function<void(QMenu&)> treeMenu);

    // Database notifications.
    void writeViewState(std::string& state) override;
    void readViewState(const std::string& state) override;
    void personsChanged(GMankindObserver* source) override;
    void structureChanged() override;
    void currentPersonChanged(GPerson* oldPerson, GPerson* newPerson) override;
    void rootPersonChanged(GPerson* oldRoot, GPerson* newRoot) override;
    void personsCleared() override;
    void personAdded(GPerson* person, bool more) override;
    void personsReloaded(const GPersonSequence& persons) override;

    // Tree settings.
    void treeSettingsNeedRebuild() override { rebuild(); }
    void treeSettingsNeedRepaint() override;

    // For tests and the canvas: the canvas widget and the chart's origin on it.
    GTreeCanvas* canvas() const { return canvasWidget; }
    // A canvas point (y upward) from a Qt position on the canvas, and back.
    IPoint canvasPointOf(QPoint position) const;
    QPoint positionOf(IPoint canvasPoint) const;
    // The Qt rectangle of the same pixels as a canvas rectangle (both corners included).
    QRect positionsOf(const IRectangle& canvasArea) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The menu key and Shift+F10: the menu of the current person at its box.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Drag and drop.
    GPerson* personAt(QPoint point) override;
    void fileDropped(const std::string& path) override;

private:
    friend class GTreeCanvas;

    void paintCanvas(const QRect& area);
    void mouseClicked(const QMouseEvent& event, bool doubleClick);
    void mouseReleased(const QMouseEvent& event);
    void mouseMoved(const QMouseEvent& event);
    bool showPopupMenu(const QPoint& globalPosition);
    bool showPopupMenu(const QPoint& globalPosition, bool personMenu);
    void showKeyboardMenu();
    void choosePointer();
    void takeDropsUnlessBusy();

    // The GUI thread's part of a rebuild: canvas size, chart origin, scrolling to the current person.
    void fitCanvasToChart();
    void setCanvasSize(ISize size);
    // Repaints these canvas areas (y upward); from any thread.
    void repaintAreas(std::vector<IRectangle> areas);

    GMankind& database;
    GTreeChart chart;
    GTreeCanvas* canvasWidget;
    GTreeTilePainter tilePainter;
    std::atomic<bool> busy = false;
    bool lastClickHit = false;
    bool panning = false;
    QPoint lastMousePosition;  // global
    std::string droppedFileName;
    std::function<void(QMenu&)> preparePersonMenu;
    std::function<void(QMenu&)> prepareTreeMenu;
};

// The one tree view, once built.
extern GManTree* treeView;
