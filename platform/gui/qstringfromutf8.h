#pragma once

#include <QString>

#include <string_view>

// Record texts and other UTF-8 views as Qt takes them. A view need not end in a 0 byte, so the
// length always goes along.
QString qStringFromUtf8(std::string_view text);
