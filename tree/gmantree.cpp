#include "tree/gmantree.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/threadhandover.h"
#include "tree/gtreecanvas.h"
#include "tree/layout/gtreeviewstate.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>

#include <algorithm>

GManTree* treeView = nullptr;

namespace {

constexpr unsigned long openDroppedFileCommand = 1031;
constexpr unsigned long personEditWindowCommand = 1074;
constexpr unsigned long personMenuId = 1070;
constexpr unsigned long treeMenuId = 1040;

bool onGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

int widgetExtent(int value)
{
    return std::clamp(value, 0, QWIDGETSIZE_MAX);
}

} // namespace

GManTree::GManTree(QWidget* parent, GMankind& database)
    : QScrollArea(parent), database(database), chart(database), canvasWidget(new GTreeCanvas(*this, this))
{
    setObjectName(QStringLiteral("treeView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(false);
    setWidget(canvasWidget);
    horizontalScrollBar()->setSingleStep(scrollStep);
    verticalScrollBar()->setSingleStep(scrollStep);
    treeView = this;
    resetGenerationLimits();
    setListener(this);
    database.addObserver(this);
    // Button 1 pans wherever it starts, on a box too; persons are dragged out with the middle button.
    enableDragFrom(canvasWidget, GDragKind::person, Qt::MiddleButton);
    // One data file per drop: each would open in turn and only the last would stay.
    enableDropOn(canvasWidget, GDragKind::file, ".orf", GFileDropOperation::copy, GFileDropCount::firstFile);
}

GManTree::~GManTree()
{
    if (treeView == this)
        treeView = nullptr;          // the settings window refreshes the tree through it
    setListener(nullptr);
    database.removeObserver(this);
}

void GManTree::setBusy()
{
    busy = true;
    choosePointer();
    takeDropsUnlessBusy();
}

void GManTree::clearBusy()
{
    busy = false;
    choosePointer();
    takeDropsUnlessBusy();
}

void GManTree::takeDropsUnlessBusy()
{
    // A data file dropped while busy could not be opened: the drag shows the no-drop pointer.
    const auto apply = [this, takes = !busy] { canvasWidget->setAcceptDrops(takes); };
    if (onGuiThread())
        apply();
    else
        QMetaObject::invokeMethod(canvasWidget, handedOver(apply), Qt::QueuedConnection);
}

void GManTree::setMenuPreparers(std::function<void(QMenu&)> personMenu, std::function<void(QMenu&)> treeMenu)
{
    preparePersonMenu = std::move(personMenu);
    prepareTreeMenu = std::move(treeMenu);
}

IPoint GManTree::canvasPointOf(QPoint position) const
{
    return {position.x(), canvasWidget->height() - 1 - position.y()};
}

QPoint GManTree::positionOf(IPoint canvasPoint) const
{
    return {canvasPoint.x, canvasWidget->height() - 1 - canvasPoint.y};
}

QRect GManTree::positionsOf(const IRectangle& canvasArea) const
{
    // The top of a y-up rectangle is Qt's top edge; QRect(a, b).normalized() with a below b would
    // lose a row at each end.
    return QRect(positionOf({canvasArea.minX, canvasArea.maxY}), positionOf({canvasArea.maxX, canvasArea.minY}));
}

// --- Layout and canvas ---------------------------------------------------------------------------

void GManTree::rebuild()
{
    chart.rebuild();
    if (onGuiThread())
        fitCanvasToChart();
    else
        QMetaObject::invokeMethod(this, handedOver([this] { fitCanvasToChart(); }), Qt::QueuedConnection);
}

void GManTree::setCanvasSize(ISize size)
{
    canvasWidget->resize(widgetExtent(size.width), widgetExtent(size.height));
}

void GManTree::fitCanvasToChart()
{
    const QSize port = viewport()->size();
    chart.setChartOrigin({port.width() / 2, port.height() / 2});
    setCanvasSize(chart.canvasSize({port.width(), port.height()}));
    // The current person (or the anchor of the chart) in the middle of the view.
    const QPoint centre = positionOf(chart.centringPoint());
    horizontalScrollBar()->setValue(centre.x() - port.width() / 2);
    verticalScrollBar()->setValue(centre.y() - port.height() / 2);
    canvasWidget->update();
}

void GManTree::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    const QSize port = viewport()->size();
    if (port.width() <= 0 && port.height() <= 0)
        return;
    // The scroll position stays; nothing is laid out again.
    chart.setChartOrigin({port.width() / 2, port.height() / 2});
    setCanvasSize(chart.canvasSize({port.width(), port.height()}));
}

void GManTree::setZoom(double factor)
{
    const QSize port = viewport()->size();
    const auto fraction = [](int position, int range) { return range > 0 ? std::clamp(double(position) / range, 0.0, 1.0) : 0.5; };
    const double fromLeft = fraction(horizontalScrollBar()->value(), canvasWidget->width() - port.width());
    const double fromTop = fraction(verticalScrollBar()->value(), canvasWidget->height() - port.height());
    chart.setZoom(factor);
    setUpdatesEnabled(false);
    setCanvasSize(chart.canvasSize({port.width(), port.height()}));
    // The point in the middle stays there, unless that would cut the chart at one side while the
    // other side shows nothing: a chart that fits is centred, a larger one fills the view.
    const auto settled = [](double fraction, int range, int port) {
        const int kept = int(range * fraction);
        if (range <= port)
            return range / 2;
        return std::clamp(kept, port / 2, range - port / 2);
    };
    horizontalScrollBar()->setValue(settled(fromLeft, canvasWidget->width() - port.width(), port.width()));
    verticalScrollBar()->setValue(settled(fromTop, canvasWidget->height() - port.height(), port.height()));
    setUpdatesEnabled(true);
    canvasWidget->update();
}

void GManTree::paintCanvas(const QRect& area)
{
    QPainter painter(canvasWidget);
    tilePainter.paint(painter, chart, canvasWidget->height(), area, canvasWidget->devicePixelRatioF());
}

void GManTree::repaintAreas(std::vector<IRectangle> areas)
{
    const auto repaint = [this, areas = std::move(areas)] {
        for (const IRectangle& area : areas) {
            if (area.isEmpty())
                continue;
            canvasWidget->update(positionsOf(area));
        }
    };
    if (onGuiThread())
        repaint();
    else
        QMetaObject::invokeMethod(this, handedOver(repaint), Qt::QueuedConnection);
}

void GManTree::treeSettingsNeedRepaint()
{
    QMetaObject::invokeMethod(canvasWidget, handedOver([canvas = canvasWidget] { canvas->update(); }), Qt::QueuedConnection);
}

// --- Database notifications ----------------------------------------------------------------------

void GManTree::writeViewState(std::string& state)
{
    state += formatTreeViewState(viewState(chart.getZoom()));
}

void GManTree::readViewState(const std::string& state)
{
    if (const auto section = parseTreeViewState(state)) {
        applyViewState(*section);
        chart.setZoom(section->zoom);
    }
}

void GManTree::personsChanged(GMankindObserver*)
{
    std::vector<IRectangle> areas;
    {
        std::scoped_lock lock(chart.lock());
        for (const GTreeBox& box : chart.layout().boxes())
            if (box.person && box.person->isChangedInCurrentBatch())
                areas.push_back(chart.canvasAreaOf(box.person));
    }
    repaintAreas(std::move(areas));
}

void GManTree::currentPersonChanged(GPerson* oldPerson, GPerson* newPerson)
{
    repaintAreas({chart.canvasAreaOf(oldPerson), chart.canvasAreaOf(newPerson)});
}

void GManTree::structureChanged()
{
    rebuild();
}

void GManTree::rootPersonChanged(GPerson*, GPerson*)
{
    rebuild();
}

void GManTree::personsCleared()
{
    rebuild();
}

void GManTree::personAdded(GPerson*, bool more)
{
    if (!more)
        rebuild();
}

void GManTree::personsReloaded(const GPersonSequence&)
{
    rebuild();
}

// --- Mouse, menus, drag and drop -----------------------------------------------------------------

void GManTree::mouseClicked(const QMouseEvent& event, bool doubleClick)
{
    lastClickHit = false;
    if (busy)
        return;
    if (GPerson* person = chart.hitTest(canvasPointOf(event.position().toPoint()))) {
        database.setCurrentPerson(person);
        if (doubleClick) {
            if (event.modifiers() & Qt::ShiftModifier)
                postCommand(this, personEditWindowCommand);
            else
                database.makeCurrentRoot();
        }
        lastClickHit = true;
    }
    if (event.button() == Qt::LeftButton) {
        panning = false;
        lastMousePosition = event.globalPosition().toPoint();
    }
}

void GManTree::mouseReleased(const QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton) {
        panning = false;
        choosePointer();
    }
}

void GManTree::mouseMoved(const QMouseEvent& event)
{
    const QPoint position = event.globalPosition().toPoint();
    if (position == lastMousePosition)
        return;
    if (event.buttons() & Qt::LeftButton) {
        // The chart follows the pointer; the scroll bars keep the positions at 0 and above.
        panning = true;
        const QPoint moved = lastMousePosition - position;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
    } else {
        panning = false;
    }
    lastMousePosition = position;
    choosePointer();
}

void GManTree::choosePointer()
{
    const Qt::CursorShape shape = busy ? Qt::WaitCursor : panning ? Qt::SizeAllCursor : Qt::ArrowCursor;
    const auto apply = [this, shape] { canvasWidget->setCursor(shape); };
    if (onGuiThread())
        apply();
    else
        QMetaObject::invokeMethod(canvasWidget, handedOver(apply), Qt::QueuedConnection);
}

bool GManTree::showPopupMenu(const QPoint& globalPosition)
{
    return showPopupMenu(globalPosition, lastClickHit);
}

bool GManTree::showPopupMenu(const QPoint& globalPosition, bool personMenu)
{
    if (busy)
        return false;
    auto* menu = new IPopupMenu(personMenu ? personMenuId : treeMenuId, this);
    const auto& prepare = personMenu ? preparePersonMenu : prepareTreeMenu;
    if (prepare)
        prepare(*menu);
    menu->showAt(globalPosition);
    return true;
}

void GManTree::showKeyboardMenu()
{
    if (busy)
        return;
    // The current person's menu at its box, brought into view; without a box on the chart, the
    // tree menu in the middle of the view, as a click on empty space gives.
    const IRectangle box = chart.canvasBoxOf(database.getCurrentPerson());
    if (box.isEmpty()) {
        showPopupMenu(viewport()->mapToGlobal(viewport()->rect().center()), false);
        return;
    }
    const QRect shown = positionsOf(box);
    ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 1, shown.height() / 2 + 1);
    showPopupMenu(canvasWidget->mapToGlobal(shown.center()), true);
}

void GManTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The canvas takes the mouse's requests; those of the keyboard (the menu key) reach the view,
    // which has the focus.
    if (event->reason() == QContextMenuEvent::Keyboard && !busy)
        showKeyboardMenu();
    else
        event->ignore();
}

void GManTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        showKeyboardMenu();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

GPerson* GManTree::personAt(QPoint point)
{
    if (busy)
        return nullptr;  // a load or an import may be replacing the chart
    GPerson* person = chart.hitTest(canvasPointOf(point));
    if (person)
        database.setCurrentPerson(person);
    return person;
}

void GManTree::fileDropped(const std::string& path)
{
    droppedFileName = path;
    postCommand(this, openDroppedFileCommand);
}
