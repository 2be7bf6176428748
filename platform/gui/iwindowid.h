#pragma once

class QObject;
class QWidget;

// The number a window is known by among its siblings: a tool button's id is the command it sends,
// the colour cells of a palette are 1 to 16, a dialog's buttons say which one ended it. 0 when
// none was given.
void setWindowId(QObject* window, unsigned long id);
unsigned long windowId(const QObject* window);

// The first widget below `parent` (at any depth) with this id, or null: how a window's commands
// and its tests reach a control by the number its tables give it.
QWidget* childWithWindowId(const QWidget* parent, unsigned long id);
