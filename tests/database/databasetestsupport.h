#pragma once

#include "database/gmankindobserver.h"

#include <string>
#include <vector>

class GMankind;

// A view that writes down every notification it gets, one short line each.
class RecordingView : public GMankindObserver {
public:
    RecordingView() = default;
    // Also writes each notification but the progress texts, after its name, into a log that other
    // views share, so that the log keeps the order across the views.
    RecordingView(std::string name, std::vector<std::string>& sharedLog) : name(std::move(name)), sharedLog(&sharedLog) {}

    std::vector<std::string> calls;
    std::string stateToWrite;
    std::string stateRead;

    void writeViewState(std::string& state) override;
    void readViewState(const std::string& state) override;
    void personsChanged(GMankindObserver* source) override;
    void eventsChanged(GMankindObserver* source) override;
    void commitEdits() override { record("commitEdits"); }
    void structureChanged() override { record("structureChanged"); }
    void currentPersonChanged(GPerson*, GPerson*) override { record("currentPersonChanged"); }
    void rootPersonChanged(GPerson*, GPerson*) override { record("rootPersonChanged"); }
    void currentEventChanged(GEvent*, GEvent*) override { record("currentEventChanged"); }
    void personsCleared() override { record("personsCleared"); }
    void personAdded(GPerson*, bool more) override;
    void personsReloaded(const GPersonSequence& persons) override;
    void eventsCleared() override { record("eventsCleared"); }
    void eventAdded(GEvent*, bool) override { record("eventAdded"); }
    void eventsReloaded(const GEventSequence& events) override;
    void userFieldsChanged() override { record("userFieldsChanged"); }
    void showStatus(const std::string& text) override { calls.push_back("showStatus " + text); }

    // The calls without the progress texts.
    std::vector<std::string> withoutStatus() const;

private:
    void record(std::string call);

    std::string name;
    std::vector<std::string>* sharedLog = nullptr;
};

// A database with the test texts loaded and no views.
void useTestTexts();
