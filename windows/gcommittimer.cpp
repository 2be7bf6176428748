#include "windows/gcommittimer.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The user's input reaches the fields of an editor, whichever field it is and whatever it does
// there (typing, pasting, a click on a button or a menu, a drop): one filter on the application
// sees it for every open editor, and only while one is open.
class UserInputWatch : public QObject {
public:
    // Made with the first editor; it goes with the application.
    static UserInputWatch& instance()
    {
        if (!watch)
            watch = new UserInputWatch;
        return *watch;
    }
    static UserInputWatch* existing() { return watch; }

    // The timer starts on the user's input in the editor.
    void add(QWidget* editor, QTimer* timer)
    {
        if (editors.empty())
            qApp->installEventFilter(this);
        editors.push_back({editor, timer});
    }

    void remove(const QTimer* timer)
    {
        std::erase_if(editors, [timer](const Editor& entry) { return entry.timer == timer; });
        if (editors.empty())
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()) || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<const QWidget*>(watched);
        for (const Editor& entry : editors)
            if (!entry.timer->isActive() && (widget == entry.editor || entry.editor->isAncestorOf(widget)))
                entry.timer->start();
        return false;
    }

private:
    struct Editor {
        const QWidget* editor;
        QTimer* timer;
    };

    UserInputWatch() : QObject(qApp) {}

    static inline QPointer<UserInputWatch> watch;

    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    std::vector<Editor> editors;
};

} // namespace

GCommitTimer::GCommitTimer(QWidget* editor, int interval, std::function<bool()> tick) : tick(std::move(tick))
{
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] { ticked(); });
    UserInputWatch::instance().add(editor, &timer);
}

GCommitTimer::~GCommitTimer()
{
    if (UserInputWatch* watch = UserInputWatch::existing())
        watch->remove(&timer);
}

void GCommitTimer::ticked()
{
    if (!tick() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        timer.stop();
}
