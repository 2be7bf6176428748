#pragma once

#include "database/gdate.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/ifont.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/icommandhandler.h"
#include "tests/support/programresources.h"

#include <QApplication>
#include <QTest>

#include <mutex>
#include <string>
#include <vector>

// A window that records the commands that reach it.
class CommandRecorder : public QWidget, public ICommandHandler {
public:
    bool command(const ICommandEvent& event) override
    {
        commands.push_back(event.commandId());
        return true;
    }
    std::vector<unsigned long> commands;
};

// What a test person is made of.
struct TestPerson {
    TestPerson(std::string name, std::string firstName = {}, GDate birth = {}, std::uint8_t sex = GPerson::sexUnknown)
        : name(std::move(name)), firstName(std::move(firstName)), birth(birth), sex(sex)
    {
    }
    std::string name;
    std::string firstName;
    GDate birth;
    std::uint8_t sex;
};

// A database whose persons are exactly `persons`, in that order (PIDs 1, 2, ...): the first is the
// database's own first person, the second its partner, the others their children. The first
// person is current and root. Unmodified, no views, the program's English texts loaded.
inline std::unique_ptr<GMankind> makeDatabase(const std::vector<TestPerson>& persons)
{
    useProgramResources();
    dateOrder = 'D';
    dateSeparator = '.';
    auto database = std::make_unique<GMankind>();
    GPerson* first = database->getCurrentPerson();
    if (persons.size() > 1)
        database->addPartner();
    for (std::size_t k = 2; k < persons.size(); ++k)
        database->addChild(1);
    const GPersonSequence& all = database->getPersons();
    for (std::size_t k = 0; k < persons.size() && k < all.size(); ++k) {
        GPerson* person = all[k];
        person->setName(persons[k].name);
        person->setFirstName(persons[k].firstName);
        person->setBirthDate(persons[k].birth);
        person->setSex(persons[k].sex);
    }
    database->setCurrentPerson(first);
    databaseModified = 0;
    return database;
}

// `count` persons named "P001", "P002", ... in PID order.
inline std::unique_ptr<GMankind> makeNumberedDatabase(int count)
{
    std::vector<TestPerson> persons;
    for (int k = 1; k <= count; ++k) {
        std::string name = std::to_string(k);
        persons.push_back(TestPerson("P" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name));
    }
    return makeDatabase(persons);
}

// Lets queued work run (repaints, commands posted to windows).
inline void processEvents()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Counts the pixels of one colour in a rectangle of an image.
inline int pixelsOfColour(const QImage& image, const QRect& area, QColor colour)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (QColor(image.pixel(x, y)).rgb() == colour.rgb())
                ++count;
    return count;
}

// Counts the dark pixels (text, lines) in a rectangle of an image.
inline int inkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// Collects the warnings Qt reports while it lives: widget calls from a wrong thread show up here.
class QtWarnings {
public:
    QtWarnings() : previous(qInstallMessageHandler(&record)) { lines().clear(); }
    ~QtWarnings() { qInstallMessageHandler(previous); }
    std::vector<std::string> all() const
    {
        std::scoped_lock lock(mutex());
        return lines();
    }

private:
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> collected;
        return collected;
    }
    static std::mutex& mutex()
    {
        static std::mutex guard;
        return guard;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        std::scoped_lock lock(mutex());
        lines().push_back(text.toStdString());
    }

    QtMessageHandler previous;
};
