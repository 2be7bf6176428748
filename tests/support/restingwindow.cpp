#include "tests/support/restingwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace {

// Counts the layout requests and repaints of the window and everything in it.
class Requests : public QObject {
public:
    explicit Requests(QWidget& window) : window(window) { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::LayoutRequest || type == QEvent::UpdateRequest || type == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget == &window || window.isAncestorOf(widget)))
                ++count;
        return false;
    }

    int count = 0;

private:
    QWidget& window;
};

} // namespace

int requestsAtRest(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    // Showing sets off layouts and paints that run their course in a few rounds: each nested layout
    // asks the one around it in the next.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
    Requests requests(window);
    for (int round = 0; round < restingRounds; ++round)
        QCoreApplication::processEvents();
    return requests.count;
}
