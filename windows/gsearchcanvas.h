#pragma once

#include "platform/gui/imulticellcanvas.h"

class GListControl;
class GTabbedNotebook;
class QComboBox;
class QPushButton;
class QRadioButton;

// The client of the search window: a "Search for" page on which the user composes criteria for
// persons or for events (a yes/no, a text, a number and a date criterion, each a field list beside
// a value), an empty result page, and the window's buttons. No search over the criteria exists
// yet, so Start, Stop and Clear are shown disabled; Done closes the window. GUI thread only.
class GSearchCanvas : public IMultiCellCanvas {
    Q_OBJECT
public:
    static constexpr unsigned long notebookId = 9000;
    static constexpr unsigned long personsButton = 9011;
    static constexpr unsigned long eventsButton = 9012;
    static constexpr unsigned long yesNoFields = 9013;
    static constexpr unsigned long textFields = 9015;
    static constexpr unsigned long substringButton = 9017;
    static constexpr unsigned long regExpButton = 9018;
    static constexpr unsigned long numberFields = 9019;
    static constexpr unsigned long equalButton = 9021;
    static constexpr unsigned long dateFields = 9024;
    static constexpr unsigned long resultList = 9026;
    static constexpr unsigned long startButton = 9027;
    static constexpr unsigned long stopButton = 9028;
    static constexpr unsigned long clearButton = 9029;
    static constexpr unsigned long doneButton = 9030;

    // `frame` is the window that Done closes.
    GSearchCanvas(unsigned long windowId, QWidget* parent, QWidget* frame);

    // Refills the four field lists for persons or events and names the result tab after them; a
    // click on the switch already chosen keeps the lists as they are.
    void searchFor(unsigned long switchButton);

    GTabbedNotebook* notebook() const { return pages; }
    QComboBox* fieldList(unsigned long id) const;
    QWidget* control(unsigned long id) const;

private:
    QWidget* frame;
    GTabbedNotebook* pages;
    QRadioButton* persons;
    QRadioButton* events;
    QComboBox* lists[4];
};
