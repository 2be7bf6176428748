#pragma once

class GJobHost;
class GMankind;

// The commands of the person pop-up menu that change the family graph around the current person.
// Adding asks nothing; removing, deleting and detaching ask first, with the program busy (so the
// other windows are locked) while the question is open; linking the remembered person as a child
// asks when that person has parents already and says so when the database refuses. Each refreshes
// the status line, since the counts change. GUI thread only.
class GPersonCommands {
public:
    GPersonCommands(GMankind& database, GJobHost& host) : database(database), host(host) {}

    // A new person, or the remembered one, as partner of the current person.
    void addPartner(bool remembered);
    void addParents();
    void addNewChild(int partnership);
    void addRememberedChild(int partnership);
    void removePartnership(int partnership);
    void removeChildren(int partnership);
    void deleteCurrentPerson();
    void cutFromParents();

private:
    // Busy, the question (first text, the current person, second text), the edit on Yes.
    template <class Edit>
    void confirmAndRun(unsigned long firstText, unsigned long secondText, Edit edit);

    GMankind& database;
    GJobHost& host;
};
