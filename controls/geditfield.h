#pragma once

#include "controls/gentryfield.h"

// One line of text in the editing windows, aligned left.
class GEditField : public GEntryField {
    Q_OBJECT
public:
    explicit GEditField(QWidget* parent = nullptr);
};
