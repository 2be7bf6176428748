/*
 * Builds the search window's canvas: a notebook with a criteria page and a results grid, with four
 * buttons under it. The criteria page pairs four field lists (yes/no, text, number, date) with a
 * value control each. searchFor refills the lists for persons or events and renames the results
 * tab, and later calls read that tab text to skip refilling. fieldList and control look controls
 * up by window id. Of the buttons, only Done is connected; it closes the frame given to the
 * constructor.
 */
#include "windows/gsearchcanvas.h"

#include "controls/gdatefield.h"
#include "controls/geditfield.h"
#include "controls/glistcontrol.h"
#include "controls/gnumberfield.h"
#include "controls/gtabbednotebook.h"
#include "controls/gtristatebox.h"
#include "platform/gui/iwindowid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <initializer_list>

namespace {

using FieldNames = std::initializer_list<const char*>;

// The field lists in the order 9013 (yes/no), 9015 (text), 9019 (number), 9024 (date).
const FieldNames personFields[4] = {
    {"<None>"},
    {"<None>", "Name", "First name", "Birth place", "Death place", "Marriage place", "Occupation", "Address", "Memo",
     "Picture"},
    {"<None>", "Marriages", "Children", "Events involved in"},
    {"<None>", "Birth date", "Death date", "Marriage date", "Divorce date"},
};
// Same order as personFields: index k of either array fills lists[k], and each list starts with
// <None>.
const FieldNames eventFields[4] = {
    {"<None>"},
    {"<None>", "Name", "Place", "Description"},
    {"<None>", "Involved Persons"},
    {"<None>", "Date from", "Date to"},
};

// A light grey used for both the button and base colours of the four field lists.
const QColor fieldListBackground{223, 223, 223};

// Returns its argument, so each control can be created and given its id in one expression.
template <class Control>
Control* withId(Control* control, unsigned long id)
{
    setWindowId(control, id);
    return control;
}

} // namespace

GSearchCanvas::GSearchCanvas(unsigned long windowId, QWidget* parent, QWidget* frame)
    : IMultiCellCanvas(parent), frame(frame)
{
    setWindowId(this, windowId);
    pages = new GTabbedNotebook(notebookId, this);
    auto* criteria = withId(new IMultiCellCanvas, 9010);
    persons = withId(new QRadioButton(QStringLiteral("Persons"), criteria), personsButton);
    events = withId(new QRadioButton(QStringLiteral("Events"), criteria), eventsButton);
    lists[0] = withId(new QComboBox(criteria), yesNoFields);
    // The tri-state box takes its id in its constructor instead of through withId.
    auto* yesNoValue = new GTriStateBox(9014, criteria);
    lists[1] = withId(new QComboBox(criteria), textFields);
    auto* textValue = withId(new GEditField(criteria), 9016);
    auto* substring = withId(new QRadioButton(QStringLiteral("Substring"), criteria), substringButton);
    auto* regExp = withId(new QRadioButton(QStringLiteral("RegExp"), criteria), regExpButton);
    lists[2] = withId(new QComboBox(criteria), numberFields);
    auto* numberValue = withId(new GNumberField(criteria), 9023);
    auto* less = withId(new QRadioButton(QStringLiteral("<"), criteria), 9020);
    auto* equal = withId(new QRadioButton(QStringLiteral("="), criteria), equalButton);
    auto* greater = withId(new QRadioButton(QStringLiteral(">"), criteria), 9022);
    lists[3] = withId(new QComboBox(criteria), dateFields);
    auto* dateValue = withId(new GDateField(criteria), 9025);
    // The results grid belongs to the notebook and becomes its second page.
    auto* results = withId(new GListControl(pages, GListControl::Grid::on), resultList);
    auto* start = withId(new QPushButton(QStringLiteral("Start"), this), startButton);
    auto* stop = withId(new QPushButton(QStringLiteral("Stop "), this), stopButton);
    auto* clear = withId(new QPushButton(QStringLiteral("Clear"), this), clearButton);
    auto* done = withId(new QPushButton(QStringLiteral("Done "), this), doneButton);

    // Three independent groups of radio buttons; none takes the focus when clicked.
    for (const auto& group : {std::initializer_list<QRadioButton*>{persons, events}, {substring, regExp},
                              {less, equal, greater}}) {
        // Each QButtonGroup makes its buttons exclusive: checking one unchecks the others in that
        // group only.
        auto* buttons = new QButtonGroup(criteria);
        for (QRadioButton* button : group) {
            buttons->addButton(button);
            button->setFocusPolicy(Qt::TabFocus);
        }
    }
    for (QComboBox* list : lists) {
        QPalette colours = list->palette();
        colours.setColor(QPalette::Button, fieldListBackground);
        colours.setColor(QPalette::Base, fieldListBackground);
        list->setPalette(colours);
    }

    pages->addPage(criteria, QStringLiteral("Search for"));
    pages->addPage(results, QString());

    // setDefaultCell is static: it is 3 by 6 while the criteria cells are placed and 3 by 2 before
    // the outer ones below.
    IMultiCellCanvas::setDefaultCell({3, 6});
    // Column 2 holds the field lists and columns 4-6 the value controls, on rows 2, 5, 7, 9, 11,
    // 13 and 15; the rows between act as spacing.
    criteria->addToCell(persons, 2, 2);
    criteria->addToCell(events, 4, 2, 3, 1);
    criteria->addToCell(lists[0], 2, 5);
    criteria->addToCell(yesNoValue, 4, 5, 3, 1);
    criteria->addToCell(lists[1], 2, 7);
    criteria->addToCell(textValue, 4, 7, 3, 1);
    criteria->addToCell(substring, 4, 9, 2, 1);
    criteria->addToCell(regExp, 6, 9);
    criteria->addToCell(lists[2], 2, 11);
    criteria->addToCell(numberValue, 4, 11, 2, 1);
    criteria->addToCell(less, 4, 13);
    criteria->addToCell(equal, 5, 13);
    criteria->addToCell(greater, 6, 13);
    criteria->addToCell(lists[3], 2, 15);
    criteria->addToCell(dateValue, 4, 15, 3, 1);
    // Row 16 and column 7 are the bottom and right margins of the criteria page.
    criteria->setRowHeight(16, 6);
    criteria->setColumnWidth(7, 3);

    connect(persons, &QRadioButton::clicked, this, [this] { searchFor(personsButton); });
    connect(events, &QRadioButton::clicked, this, [this] { searchFor(eventsButton); });
    // The results tab text is still empty here, so it cannot match and the person lists are
    // filled.
    searchFor(personsButton);

    // Substring and = start checked, and RegExp cannot be chosen.
    substring->setChecked(true);
    regExp->setEnabled(false);
    equal->setChecked(true);

    // Both result columns start at width 0.
    results->addColumn("Person", 0);
    results->addColumn("Field", 0);

    // No search over the criteria exists yet: the buttons that would run one are not offered.
    for (QPushButton* button : {start, stop, clear})
        button->setEnabled(false);
    start->setDefault(true);
    connect(done, &QPushButton::clicked, frame, &QWidget::close);

    IMultiCellCanvas::setDefaultCell({3, 2});
    addToCell(pages, 1, 1, 8, 1);
    addToCell(start, 1, 3);
    addToCell(stop, 3, 3);
    addToCell(clear, 5, 3);
    addToCell(done, 7, 3);
    setColumnWidth(8, 0, true);
    setRowHeight(1, 16, true);
}

void GSearchCanvas::searchFor(unsigned long switchButton)
{
    // Any id other than eventsButton selects persons.
    QRadioButton* chosen = switchButton == eventsButton ? events : persons;
    // The result tab's text tells the switch the lists were last filled for.
    const QString resultTab = chosen == events ? QStringLiteral("Found Events") : QStringLiteral("Found Persons");
    // Choosing the switch that is already in effect returns early, so the field choices the user
    // made are kept.
    if (pages->tabText(1) == resultTab)
        return;
    // Checked here as well, since the constructor calls this without a click.
    chosen->setChecked(true);
    pages->setTabText(1, resultTab);
    const FieldNames* names = chosen == events ? eventFields : personFields;
    for (int k = 0; k < 4; ++k) {
        lists[k]->clear();
        for (const char* name : names[k])
            lists[k]->addItem(QString::fromLatin1(name));
        lists[k]->setCurrentIndex(0);
        // Shows up to 10 entries plus one: the person text list of 10 names gives 11, and the
        // event date list of 3 gives 4.
        lists[k]->setMaxVisibleItems(std::min(lists[k]->count(), 10) + 1);
    }
}

QComboBox* GSearchCanvas::fieldList(unsigned long id) const
{
    // Only the four field lists are searched; any other id gives null.
    for (QComboBox* list : lists)
        if (::windowId(list) == id)
            return list;
    return nullptr;
}

QWidget* GSearchCanvas::control(unsigned long id) const
{
    // Any child of the canvas with the id, or whatever childWithWindowId returns when there is
    // none.
    return childWithWindowId(this, id);
}
