// The user-field definitions of GMankind: a numbered list, kept in step with every person's values.

#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guserfield.h"

// Empty name, or type 0 below, when i names no field.
std::string GMankind::userFieldName(int i) const
{
    const GUserField* field = userFields.at(i);
    return field ? field->getName() : std::string();
}

int GMankind::userFieldType(int i) const
{
    const GUserField* field = userFields.at(i);
    return field ? field->getType() : 0;
}

// Refuses when the list is full; otherwise views commit their pending edits before the field list
// changes.
bool GMankind::addUserField(std::string_view name, int type)
{
    if (userFields.count() >= GPtrArray<GUserField>::maximumCount)
        return false;
    notifyViews([](GMankindObserver* view) { view->commitEdits(); });
    userFields.append(new GUserField(name, type), GRecordPool::standalone());
    databaseModified = 1;  // a definition is part of the data file
    notifyViews([](GMankindObserver* view) { view->userFieldsChanged(); });
    return true;
}

void GMankind::renameUserField(int i, std::string_view name)
{
    // Views commit their edits even when i names no field.
    notifyViews([](GMankindObserver* view) { view->commitEdits(); });
    GUserField* field = userFields.at(i);
    if (!field)
        return;
    field->setName(name);
    databaseModified = 1;
    notifyViews([](GMankindObserver* view) { view->userFieldsChanged(); });
}

void GMankind::deleteUserField(int i)
{
    // Field numbers start at 1.
    if (i < 1 || i > userFields.count())
        return;
    notifyViews([](GMankindObserver* view) { view->commitEdits(); });
    delete userFields.at(i);
    userFields.removeAt(i);
    // Value i is removed from every database and staged person, so each later value moves down
    // with its field.
    for (GPerson* person : persons)
        person->removeUserValue(i);
    for (GPerson* person : stagedPersons)
        person->removeUserValue(i);
    databaseModified = 1;
    notifyViews([](GMankindObserver* view) { view->userFieldsChanged(); });
}

void GMankind::clearUserFields()
{
    notifyViews([](GMankindObserver* view) { view->commitEdits(); });
    // Clearing an empty list does not mark the database modified.
    if (!userFields.isEmpty())
        databaseModified = 1;
    for (GPerson* person : persons)
        person->clearUserValues();
    for (GPerson* person : stagedPersons)
        person->clearUserValues();
    for (GUserField* field : userFields)
        delete field;
    userFields.removeAll(GRecordPool::standalone());
    notifyViews([](GMankindObserver* view) { view->userFieldsChanged(); });
}
