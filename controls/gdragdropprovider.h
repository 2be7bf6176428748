#pragma once

#include "controls/gdropcheck.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class GEvent;
class GPerson;
class QDropEvent;
class QMimeData;

// Drag and drop of persons, events and files for one window. A window class mixes it in, makes one
// of its child windows a drag source of persons or events (enableDragFrom) and/or one a drop target
// of persons, events or files (enableDropOn), and overrides the hooks: personAt or eventAt for a
// source; personDropped, eventDropped or fileDropped for a target.
//
// Persons and events are dragged only within this process: a drag carries where the record was and
// who made the drag, and the record is looked up in the database (`mankind`) again when it is
// dropped; a drag of another process, or of a record that is gone, is refused. Files come from the
// file manager as local paths. A disabled target (the program is busy) refuses every drag.
// GUI thread only.
class GDragDropProvider {
public:
    GDragDropProvider();
    virtual ~GDragDropProvider();
    GDragDropProvider(const GDragDropProvider&) = delete;
    GDragDropProvider& operator=(const GDragDropProvider&) = delete;

    // Drags persons or events from `window`, which the provider watches for a press of `button`
    // and a move with it held.
    void enableDragFrom(QWidget* window, GDragKind kind, Qt::MouseButton button = Qt::LeftButton);
    // Takes drops of `kind` on `window` while the window is enabled and accepts drops (a window that
    // must stay enabled while the program is busy turns drops off meanwhile). Files only: the
    // lower-cased file name must contain `filter` (empty takes every file), `operation` is what the
    // target does with the file (a copy or a link target takes the other as well), and `count` says
    // whether a drop of several files hands over the first that passes or every one.
    void enableDropOn(QWidget* window, GDragKind kind, const std::string& filter = {},
                      GFileDropOperation operation = GFileDropOperation::copy,
                      GFileDropCount count = GFileDropCount::everyFile);

    // The drag data for a drag that begins at `point` of the source window (Qt coordinates); null
    // when there is nothing there, and then no drag starts.
    std::unique_ptr<QMimeData> offerDragItems(QPoint point);
    // Whether a drag over the target would be taken, and with which operation.
    std::optional<Qt::DropAction> checkDropTarget(const QMimeData& data, Qt::DropActions possible,
                                                  Qt::DropAction proposed,
                                                  Qt::KeyboardModifiers modifiers) const;
    // Hands a drop to the hooks; false when it was refused (nothing was handed over).
    bool drop(const QMimeData& data, Qt::DropActions possible, Qt::DropAction proposed,
              Qt::KeyboardModifiers modifiers);

protected:
    // The record under a point of the source window (Qt coordinates), or null.
    virtual GPerson* personAt(QPoint point);
    virtual GEvent* eventAt(QPoint point);
    // A drop on the target: a person or an event of the database, or a file's full path (the first
    // dropped file that passes the filter, or each in the drag's order; see enableDropOn).
    virtual void personDropped(GPerson* person);
    virtual void eventDropped(GEvent* event);
    virtual void fileDropped(const std::string& path);

private:
    class Filter;
    friend class Filter;

    bool sourceEvent(QEvent* event);
    bool targetEvent(QEvent* event);
    void startDrag(QPoint point);

    GDragKind sourceKind = GDragKind::person;
    Qt::MouseButton dragButton = Qt::LeftButton;
    GDropCheck check;
    GFileDropCount fileCount = GFileDropCount::everyFile;
    QPointer<QWidget> source;
    QPointer<QWidget> target;
    std::optional<QPoint> pressedAt;   // where the drag button went down in the source, until a drag starts
    std::unique_ptr<Filter> filter;
};
