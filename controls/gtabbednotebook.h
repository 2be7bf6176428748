#pragma once

#include <QTabWidget>

// The notebook under the settings, search, event and person windows: pages chosen by tabs, each
// tab with a bitmap and a text (QTabWidget::addTab).
class GTabbedNotebook : public QTabWidget {
    Q_OBJECT
public:
    GTabbedNotebook(unsigned long windowId, QWidget* parent);
};
