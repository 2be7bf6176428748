#pragma once

#include "database/gmankindobserver.h"

#include <string>
#include <vector>

class GMankind;

// A view that writes down every notification it gets, one short line each.
class RecordingView : public GMankindObserver {
public:
    std::vector<std::string> calls;
    std::string stateToWrite;
    std::string stateRead;

    void writeViewState(std::string& state) override;
    void readViewState(const std::string& state) override;
    void personsChanged(GMankindObserver* source) override;
    void eventsChanged(GMankindObserver* source) override;
    void commitEdits() override { calls.push_back("commitEdits"); }
    void structureChanged() override { calls.push_back("structureChanged"); }
    void currentPersonChanged(GPerson*, GPerson*) override { calls.push_back("currentPersonChanged"); }
    void rootPersonChanged(GPerson*, GPerson*) override { calls.push_back("rootPersonChanged"); }
    void currentEventChanged(GEvent*, GEvent*) override { calls.push_back("currentEventChanged"); }
    void personsCleared() override { calls.push_back("personsCleared"); }
    void personAdded(GPerson*, bool more) override;
    void personsReloaded(const GPersonSequence& persons) override;
    void eventsCleared() override { calls.push_back("eventsCleared"); }
    void eventAdded(GEvent*, bool) override { calls.push_back("eventAdded"); }
    void eventsReloaded(const GEventSequence& events) override;
    void userFieldsChanged() override { calls.push_back("userFieldsChanged"); }
    void showStatus(const std::string& text) override { calls.push_back("showStatus " + text); }

    // The calls without the progress texts.
    std::vector<std::string> withoutStatus() const;
};

// A database with the test texts loaded and no views.
void useTestTexts();
