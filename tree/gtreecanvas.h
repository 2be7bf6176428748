#pragma once

#include <QWidget>

class GManTree;

// The tree view's canvas: the scrollable area the chart is drawn on, as large as the view port
// plus the zoomed chart. It hands its paint, mouse and menu events to the tree view.
class GTreeCanvas : public QWidget {
    Q_OBJECT
public:
    GTreeCanvas(GManTree& view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GManTree& view;
};
