#pragma once

#include <QTabWidget>

#include <vector>

class QLabel;

// The notebook under the settings, search, event and person windows: pages chosen by tabs, each
// tab with a bitmap and a text (QTabWidget::addTab). A page may carry a status text, shown in a
// line under the page while it is on top.
class GTabbedNotebook : public QTabWidget {
    Q_OBJECT
public:
    GTabbedNotebook(unsigned long windowId, QWidget* parent);

    // Appends a page; with a status text the page shares its room with the status line. Answers
    // the page's index.
    int addPage(QWidget* page, const QString& tabText, const QString& statusText = {});
    // The page as addPage took it (widget() gives the frame around a page with a status text); null
    // for an index that addPage did not give.
    QWidget* page(int index) const;
    // "" for a page without one.
    QString statusText(int index) const;
    // The status line of a page, or null when it has none.
    QLabel* statusLine(int index) const;

private:
    struct Page {
        QWidget* page;
        QLabel* status;
    };
    std::vector<Page> pages;
};
