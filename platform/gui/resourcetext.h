#pragma once

#include <QString>

// The resource module's numbered texts as widgets take them. Every window asks here, so that the
// texts reach Qt converted one way (UTF-8).

// The program's name: the title of its message boxes.
constexpr unsigned long programTitleText = 2000;

// Text `id` of the resource module; empty when the module has none by that number.
QString text(unsigned long id);
