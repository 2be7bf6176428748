#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/database/databasetestsupport.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

TEST(GMankind, ANewDatabaseHasOneUnmodifiedPersonWhoIsRootAndCurrent)
{
    GMankind db;
    EXPECT_EQ(mankind, &db);
    ASSERT_EQ(db.personCount(), 1);
    GPerson* first = db.getPersons().front();
    EXPECT_EQ(first->getName(), "Adam");
    EXPECT_EQ(first->getPID(), 1u);
    EXPECT_EQ(db.getRootPerson(), first);
    EXPECT_EQ(db.getCurrentPerson(), first);
    EXPECT_FALSE(databaseModified);
    EXPECT_EQ(changeBatch, 0);
}

TEST(GMankind, ANewViewIsFilledAndNoOtherViewHearsOfIt)
{
    GMankind db;
    RecordingView first, second;
    db.addObserver(&first);
    first.calls.clear();
    db.addEvent("Baptism", GDate(), GDate(), "", "");
    db.addObserver(&second);
    EXPECT_EQ(second.calls, (Calls{"personsCleared", "eventsCleared", "personsReloaded 1", "eventsReloaded 1"}));
    EXPECT_EQ(first.calls, (Calls{"eventAdded"}));
    db.removeObserver(&first);
    db.removeObserver(&second);
}
