#pragma once

#include "database/gdate.h"

// Sets the program's date display format for one test and puts the old one back.
class DateFormatScope {
public:
    explicit DateFormatScope(char order, char separator = dateSeparator)
        : savedOrder(dateOrder), savedSeparator(dateSeparator)
    {
        dateOrder = order;
        dateSeparator = separator;
    }
    ~DateFormatScope()
    {
        dateOrder = savedOrder;
        dateSeparator = savedSeparator;
    }
    DateFormatScope(const DateFormatScope&) = delete;
    DateFormatScope& operator=(const DateFormatScope&) = delete;

private:
    char savedOrder;
    char savedSeparator;
};
