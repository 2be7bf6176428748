/*
 * Samples the field's text on every event the application dispatches and keeps a text only when it
 * differs from the last one kept.
 */
#pragma once

#include "controls/gbartextpanel.h"

#include <QApplication>
#include <QObject>

#include <string>
#include <vector>

// Notes every text the main window's status field shows, whichever thread set it.
class StatusTexts : public QObject {
public:
    explicit StatusTexts(const GBarTextPanel& field) : field(field) { qApp->installEventFilter(this); }
    ~StatusTexts() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent*) override
    {
        note();
        // Returning false lets each event go on to its receiver unchanged.
        return false;
    }
    const std::vector<std::string>& seen()
    {
        // Samples once more, so a text set after the last event still counts.
        note();
        return texts;
    }

private:
    void note()
    {
        const std::string text = field.text().toStdString();
        if (texts.empty() || texts.back() != text)
            texts.push_back(text);
    }

    const GBarTextPanel& field;
    std::vector<std::string> texts;
};
