/*
 * Connects Qt drag and drop to the program's persons, events and files. A private Filter object
 * watches one source and one target window: on the source a press of the drag button followed by a
 * move past the platform's start distance starts a QDrag with the data offerDragItems builds; on
 * the target each enter, move and drop is put to GDropCheck as an offer, and an accepted drop is
 * resolved and handed to personDropped, eventDropped or fileDropped. The lookups personAt and
 * eventAt and the dropped handlers have empty bodies here that return nullptr or do nothing.
 */
#include "controls/gdragdropprovider.h"

#include "controls/gdragrecord.h"
#include "controls/geventdragitem.h"
#include "controls/gfiledragitem.h"
#include "controls/gpersondragitem.h"
#include "database/gmankind.h"
#include "platform/gui/igbitmap.h"
#include "platform/iexception.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Bitmap resource ids for the drag image, picked in startDrag by the source kind.
constexpr unsigned long personDragImage = 3050;
constexpr unsigned long eventDragImage = 3051;

// Any other action, such as IgnoreAction, gives none, and offerOf then falls back to copy.
std::optional<GFileDropOperation> operationOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return GFileDropOperation::copy;
    case Qt::MoveAction: return GFileDropOperation::move;
    case Qt::LinkAction: return GFileDropOperation::link;
    default: return std::nullopt;
    }
}

// A value outside the enumeration gives IgnoreAction.
Qt::DropAction actionOf(GFileDropOperation operation)
{
    switch (operation) {
    case GFileDropOperation::copy: return Qt::CopyAction;
    case GFileDropOperation::move: return Qt::MoveAction;
    case GFileDropOperation::link: return Qt::LinkAction;
    }
    return Qt::IgnoreAction;
}

// The content is decided in the order person, event, local file; data that carries none of them
// keeps the offer's default content. For files only the first one's name goes into the offer.
GDropCheck::Offer offerOf(const QMimeData& data, Qt::DropActions possible, Qt::DropAction proposed,
                          Qt::KeyboardModifiers modifiers)
{
    using Content = GDropCheck::Offer::Content;
    GDropCheck::Offer offer;
    if (GDragRecord::carries(data, GPersonDragItem::mimeType)) {
        offer.content = Content::person;
        offer.fromThisProcess = GDragRecord::takenFrom(data, GPersonDragItem::mimeType).has_value();
    } else if (GDragRecord::carries(data, GEventDragItem::mimeType)) {
        offer.content = Content::event;
        offer.fromThisProcess = GDragRecord::takenFrom(data, GEventDragItem::mimeType).has_value();
    } else if (GFileDragItem::firstIsLocalFile(data)) {
        offer.content = Content::file;
        offer.fileName = GFileDragItem::fileName(GFileDragItem::localFiles(data).front());
    }
    // The user chose an operation only by holding a modifier key; otherwise the target picks.
    offer.defaultOperation = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    offer.chosen = operationOf(proposed).value_or(GFileDropOperation::copy);
    offer.copyPossible = possible.testFlag(Qt::CopyAction);
    offer.movePossible = possible.testFlag(Qt::MoveAction);
    offer.linkPossible = possible.testFlag(Qt::LinkAction);
    return offer;
}

} // namespace


// The QObject half: watches the source and target windows. Qt forgets a destroyed filter by itself.
class GDragDropProvider::Filter : public QObject {
public:
    explicit Filter(GDragDropProvider& provider) : provider(provider) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The target is tried first; when one window is both source and target, an event the
        // target does not consume goes on to sourceEvent.
        if (watched == provider.target && provider.targetEvent(event))
            return true;
        if (watched == provider.source)
            return provider.sourceEvent(event);
        return false;
    }

private:
    GDragDropProvider& provider;
};

// The filter is owned by the provider and destroyed with it.
GDragDropProvider::GDragDropProvider() : filter(std::make_unique<Filter>(*this)) {}

GDragDropProvider::~GDragDropProvider() = default;

// One source at a time: a later call replaces source, and events from an earlier window, though
// still filtered, no longer match and pass through.
void GDragDropProvider::enableDragFrom(QWidget* window, GDragKind kind, Qt::MouseButton button)
{
    sourceKind = kind;
    dragButton = button;
    source = window;
    window->installEventFilter(filter.get());
}

void GDragDropProvider::enableDropOn(QWidget* window, GDragKind kind, const std::string& filterText,
                                     GFileDropOperation operation, GFileDropCount count)
{
    check = GDropCheck{kind, filterText, operation};
    fileCount = count;
    target = window;
    // Without setAcceptDrops Qt sends the window no drag events at all.
    window->setAcceptDrops(true);
    window->installEventFilter(filter.get());
}

// A file source offers nothing, so no drag starts; a person or event source starts none where no
// item lies under the point.
std::unique_ptr<QMimeData> GDragDropProvider::offerDragItems(QPoint point)
{
    switch (sourceKind) {
    case GDragKind::person:
        if (const GPerson* person = personAt(point))
            return GPersonDragItem::create(*person);
        return nullptr;
    case GDragKind::event:
        if (const GEvent* event = eventAt(point))
            return GEventDragItem::create(*event);
        return nullptr;
    case GDragKind::file:
        return nullptr;
    }
    return nullptr;
}

std::optional<Qt::DropAction> GDragDropProvider::checkDropTarget(const QMimeData& data,
                                                                 Qt::DropActions possible,
                                                                 Qt::DropAction proposed,
                                                                 Qt::KeyboardModifiers modifiers) const
{
    // Whether the target can take a drop now is passed to the check along with the offer, which
    // makes the decision.
    const bool enabled = target && target->isEnabled() && target->acceptDrops();
    if (const auto operation = check.accepts(offerOf(data, possible, proposed, modifiers), enabled))
        return actionOf(*operation);
    return std::nullopt;
}

bool GDragDropProvider::drop(const QMimeData& data, Qt::DropActions possible, Qt::DropAction proposed,
                             Qt::KeyboardModifiers modifiers)
{
    // The drop is checked again, so data or modifiers that changed since the last move are judged
    // afresh.
    if (!checkDropTarget(data, possible, proposed, modifiers))
        return false;
    switch (check.targetKind) {
    case GDragKind::person: {
        // Without a database no person can be resolved and the drop fails.
        GPerson* person = mankind ? GPersonDragItem::resolve(data, *mankind) : nullptr;
        if (!person)
            return false;   // deleted, or the database replaced, while the drag was under way
        personDropped(person);
        return true;
    }
    case GDragKind::event: {
        GEvent* event = mankind ? GEventDragItem::resolve(data, *mankind) : nullptr;
        if (!event)
            return false;
        eventDropped(event);
        return true;
    }
    case GDragKind::file: {
        bool any = false;
        // The name and filter are compared in lower case: a filter "abc" takes "Family.ABC". An
        // empty filter is found in every name, so every file passes.
        for (const std::string& path : GFileDragItem::localFiles(data)) {
            const std::string name = GDropCheck::lowerCase(GFileDragItem::fileName(path));
            if (name.find(GDropCheck::lowerCase(check.filter)) == std::string::npos)
                continue;   // the filter holds for every dropped file, not only the first
            fileDropped(path);
            any = true;
            // With firstFile only the first file that matches is delivered.
            if (fileCount == GFileDropCount::firstFile)
                break;
        }
        // False when no dropped file matched the filter.
        return any;
    }
    }
    return false;
}

// The default finds nothing, so no person drag starts.
GPerson* GDragDropProvider::personAt(QPoint)
{
    return nullptr;
}

// The default finds nothing, so no event drag starts.
GEvent* GDragDropProvider::eventAt(QPoint)
{
    return nullptr;
}

// The defaults ignore what was dropped.
void GDragDropProvider::personDropped(GPerson*) {}
void GDragDropProvider::eventDropped(GEvent*) {}
void GDragDropProvider::fileDropped(const std::string&) {}

bool GDragDropProvider::targetEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (const auto action = checkDropTarget(*move->mimeData(), move->possibleActions(),
                                                move->proposedAction(), move->modifiers())) {
            move->setDropAction(*action);
            move->accept();
        } else {
            move->ignore();   // the no-drop pointer
        }
        // Enter and move events are always consumed, so the window's own handlers never see them.
        return true;
    }
    case QEvent::DragLeave:
        // Leave is consumed as well; nothing is kept between moves to reset.
        return true;
    case QEvent::Drop: {
        auto* dropped = static_cast<QDropEvent*>(event);
        const auto action = checkDropTarget(*dropped->mimeData(), dropped->possibleActions(),
                                            dropped->proposedAction(), dropped->modifiers());
        // The drop is accepted, with the action found, only when drop() delivered something;
        // otherwise it is ignored.
        if (action && drop(*dropped->mimeData(), dropped->possibleActions(), dropped->proposedAction(),
                           dropped->modifiers())) {
            dropped->setDropAction(*action);
            dropped->accept();
        } else {
            dropped->ignore();
        }
        return true;
    }
    default:
        // Every other event goes on to the window.
        return false;
    }
}

bool GDragDropProvider::sourceEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // Only a press of the drag button records a starting point.
        if (press->button() == dragButton)
            pressedAt = press->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        // The drag starts once the pointer, with the button still held, has moved at least the
        // start distance measured as x plus y. With a distance of 10, a press at (5, 5) and a move
        // to (9, 12) gives 4 + 7 = 11 and starts it.
        if (pressedAt && (move->buttons() & dragButton)
            && (move->position().toPoint() - *pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            const QPoint start = *pressedAt;
            // Clearing the start point first means one press starts one drag at most.
            pressedAt.reset();
            startDrag(start);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == dragButton)
            pressedAt.reset();
        break;
    default:
        break;
    }
    return false;   // the window's own mouse handling (selection, focus) goes on
}

void GDragDropProvider::startDrag(QPoint point)
{
    std::unique_ptr<QMimeData> data = offerDragItems(point);
    if (!data)
        return;
    // The drag is parented to the source window, and the mime data is handed over to it.
    auto* drag = new QDrag(source.data());
    drag->setMimeData(data.release());
    try {
        drag->setPixmap(IGBitmap(sourceKind == GDragKind::event ? eventDragImage : personDragImage).pixmap());
    } catch (const IException&) {
        // no image: the platform's pointer shows the drag
    }
    // Move and link are offered with link as the default; exec blocks until the drop ends, and its
    // result is not used.
    drag->exec(Qt::MoveAction | Qt::LinkAction, Qt::LinkAction);
}
