#include "resources/programbitmaps.h"

#include <QtCore/qglobal.h>

#include <mutex>

// Q_INIT_RESOURCE declares the resource's initialiser where it is used, so it stays outside any
// namespace.
static void registerBitmaps()
{
    Q_INIT_RESOURCE(bitmaps);
}

void initializeProgramBitmaps()
{
    static std::once_flag once;
    std::call_once(once, registerBitmaps);
}
