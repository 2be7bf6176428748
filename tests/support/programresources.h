#pragma once

#include "platform/iresourcelibrary.h"
#include "tests/support/testsupport.h"

#include <memory>

// The program's English resource module from the source tree, loaded once for the tests that need
// its texts and menus.
inline void useProgramResources()
{
    static std::unique_ptr<IResourceLibrary> module =
        IResourceLibrary::fromFile(sourceFolder() / "resources/ORVAN/ORVAN.rc");
    resourceLibrary = module.get();
}
