#pragma once

#include <QObject>

struct IAcceleratorTable;

// The keys of an accelerator table of the resource module, active while the window (or one of its
// children) has the focus; each posts its command to the window as an accelerator command.
class IAccelerator : public QObject {
    Q_OBJECT
public:
    // Table tableId of the program's resource module; throws IAccessError when it has none.
    IAccelerator(unsigned long tableId, QWidget* window);
    IAccelerator(const IAcceleratorTable& table, QWidget* window);
};
