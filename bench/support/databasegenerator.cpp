/*
 * Builds a synthetic family tree that depends only on the seed and the option counts. TreeStager
 * first stages founding couples, then adds one generation after another: a family for each couple,
 * its children, and new couples drawn from those children and from newcomers. A union-find forest
 * over PIDs tracks who is connected to PID 1, so that line never dies out. generateDatabase
 * imports the staged tree, calls finishImport a second time, then adds random events whose
 * participants are imported persons. generateDataFile writes the magic bytes and the serialized
 * database into a string, and forPersons scales the counts from a 32,000-person baseline.
 */
#include "bench/support/databasegenerator.h"

#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guserfield.h"
#include "database/guservalue.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Fixed pools that pick draws from; with the same seed and standard library the draws repeat, so
// the generated database is the same from one run to the next.
const char* const surnames[] = {
    "Meyer", "Huber", "Keller", "Brunner", "Baumann", "Fischer", "Schneider", "Zimmermann", "Gerber",
    "Moser", "Widmer", "Steiner", "Wyss", "Graf", "Frei", "Roth", "Suter", "Kaufmann", "Hofmann",
    "Bachmann", "Lehmann", "Schmid", "Weber", "Wagner", "Becker", "Schulz", "Koch", "Richter", "Wolf",
    "Schr\u00f6der", "Neumann", "Schwarz", "Braun", "Hofer", "Kr\u00fcger", "Lang", "Vogel", "Sommer",
    "Peters", "Jung", "Hahn", "Walter", "K\u00f6nig", "Haas", "Schubert", "Berger", "Ludwig", "Pfister",
};
const char* const maleNames[] = {
    "Johann", "Georg", "Friedrich", "Heinrich", "Karl", "Wilhelm", "Jakob", "Hans", "Peter", "Ulrich",
    "Christian", "Josef", "Franz", "Anton", "Ludwig", "Matthias", "Konrad", "Rudolf", "Paul", "Emil",
    "Ernst", "Otto", "Walter", "Fritz", "Albert",
};
const char* const femaleNames[] = {
    "Anna", "Maria", "Elisabeth", "Katharina", "Barbara", "Margaretha", "Magdalena", "Verena", "Susanna",
    "Regula", "Sophie", "Louise", "Emma", "Bertha", "Frieda", "Rosa", "Martha", "Elsa", "Lina", "Klara",
    "Johanna", "Theresia", "Ida", "Marie", "Helene",
};
const char* const places[] = {
    "Bern", "Basel", "Z\u00fcrich", "Luzern", "Thun", "Biel", "Solothurn", "Aarau", "Olten", "Burgdorf",
    "Langenthal", "Interlaken", "Schaffhausen", "Winterthur", "St. Gallen", "Chur", "Freiburg", "Konstanz",
    "Ulm", "Augsburg", "M\u00fcnchen", "Stuttgart", "Lindau", "Bregenz", "Feldkirch", "Innsbruck",
};
const char* const occupations[] = {
    "Farmer", "Smith", "Weaver", "Miller", "Baker", "Carpenter", "Teacher", "Merchant", "Innkeeper",
    "Tailor", "Shoemaker", "Mason", "Clerk", "Pastor", "Cooper", "Butcher", "Joiner", "Midwife",
};
const char* const roles[] = {"witness", "godparent", "bride", "groom", "child", "father", "mother", "guest"};
const char* const eventTitles[] = {"Baptism", "Wedding", "Funeral", "Confirmation", "Census", "Emigration"};

// Uniform over every entry, index 0 to N − 1 inclusive.
template <std::size_t N>
const char* pick(std::mt19937& random, const char* const (&list)[N])
{
    return list[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

// Draws from [0, 1), so a probability of 0 is never met and 1 always is.
bool chance(std::mt19937& random, double probability)
{
    return std::uniform_real_distribution<double>(0, 1)(random) < probability;
}

// Both bounds are inclusive: between(random, 0, 4) yields 0, 1, 2, 3 or 4.
int between(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

class TreeStager {
public:
    TreeStager(GMankind& database, const GeneratorOptions& options)
        : database(database), options(options), random(options.seed)
    {
    }

    void run()
    {
        // newPerson later sets user values 1 to 4 with yes/no, text, number and date values, the
        // same kinds in the same order as these four fields.
        database.addUserField("Baptised", GUserField::yesNoType);
        database.addUserField("Religion", GUserField::textType);
        database.addUserField("Height", GUserField::numberType);
        database.addUserField("Confirmed", GUserField::dateType);

        std::vector<Person> generation;
        int year = 1620;
        // All founders are born in 1620; the first husband staged gets PID 1, the person
        // inMainTree measures against.
        for (int k = 0; k < options.foundingFamilies; ++k) {
            const Person husband = newPerson(GPerson::male, pick(random, surnames), year);
            const Person wife = newPerson(GPerson::female, pick(random, surnames), year);
            generation.push_back(husband);
            generation.push_back(wife);
        }
        std::vector<std::pair<Person, Person>> couples;
        // Pairs persons k and k + 1; generation holds husband and wife alternately, so each pair
        // is a couple.
        for (std::size_t k = 0; k + 1 < generation.size(); k += 2)
            marry(couples, generation[k], generation[k + 1]);

        for (int g = 0; g < options.generations; ++g) {
            year += 30;
            std::vector<Person> children;
            std::vector<std::size_t> childFamily;  // the couple index of each child
            std::vector<GFamily*> families;
            // A child takes the surname of couples[c].first, which marry always makes the male
            // partner, and is born between year − 4 and year + 8.
            const auto addChild = [&](std::size_t c) {
                const std::uint8_t sex = chance(random, 0.5) ? GPerson::male : GPerson::female;
                const Person child = newPerson(sex, couples[c].first.surname, year + between(random, -4, 8));
                families[c]->appendChild(child.pid);
                join(child.pid, couples[c].first.pid);
                children.push_back(child);
                childFamily.push_back(c);
            };
            for (std::size_t c = 0; c < couples.size(); ++c) {
                // Every couple gets a family, even one that ends up with no children.
                families.push_back(newFamily(couples[c].first, couples[c].second, year - 5));
                // From 0 to 5 children: 0–4 uniformly, plus one more one time in ten, about 2.1
                // per couple on average.
                const int count = between(random, 0, 4) + (chance(random, 0.1) ? 1 : 0);
                for (int k = 0; k < count; ++k)
                    addChild(c);
            }
            // The line of the tree's first ancestor goes on, as the import keeps only what is
            // connected to that person: a generation of it without children gets one.
            if (std::none_of(children.begin(), children.end(), [&](const Person& child) { return inMainTree(child.pid); })) {
                // The first couple whose husband is connected to PID 1 gets one extra child;
                // addChild joins that child to the husband's group, which keeps the line going.
                for (std::size_t c = 0; c < couples.size(); ++c)
                    if (inMainTree(couples[c].first.pid)) {
                        addChild(c);
                        break;
                    }
            }
            // The last generation stays unmarried, so the loop ends before pairing it.
            if (g + 1 == options.generations)
                break;
            // Each new couple has a child of this generation as husband or wife; the other partner is
            // a child of another family or a newcomer.
            std::vector<std::size_t> order(children.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                order[k] = k;
            // A shuffled order keeps children early in the list from always being paired first.
            std::shuffle(order.begin(), order.end(), random);
            std::vector<bool> married(children.size(), false);
            std::vector<std::pair<Person, Person>> next;
            // At most as many couples as founding families come from the loop below; the rescue
            // after it can add one more.
            const std::size_t wanted = std::size_t(options.foundingFamilies);
            for (std::size_t k = 0; k < order.size() && next.size() < wanted; ++k) {
                const std::size_t a = order[k];
                // Already taken earlier as another child's partner.
                if (married[a])
                    continue;
                married[a] = true;
                const Person& first = children[a];
                const std::uint8_t otherSex = first.sex == GPerson::male ? GPerson::female : GPerson::male;
                Person other;
                bool found = false;
                // Half of the time, up to eight random draws look for an unmarried child of the
                // other sex; if none fits, a newcomer of the other sex is created.
                if (chance(random, 0.5))
                    for (int tries = 0; tries < 8 && !found; ++tries) {
                        const std::size_t b = std::size_t(between(random, 0, int(children.size()) - 1));
                        // A different couple index means siblings never marry each other.
                        if (!married[b] && childFamily[b] != childFamily[a] && children[b].sex == otherSex) {
                            married[b] = true;
                            other = children[b];
                            found = true;
                        }
                    }
                if (!found)
                    other = newPerson(otherSex, pick(random, surnames), first.born + between(random, -5, 5));
                marry(next, first, other);
            }
            // And one of its children marries, should none have found a partner above.
            const auto ofMainTree = [&](const std::pair<Person, Person>& couple) { return inMainTree(couple.first.pid); };
            // When no new couple reaches back to PID 1, the first unmarried child in that line
            // gets a newcomer as partner.
            if (std::none_of(next.begin(), next.end(), ofMainTree)) {
                for (const std::size_t a : order)
                    if (!married[a] && inMainTree(children[a].pid)) {
                        const Person& first = children[a];
                        const std::uint8_t otherSex = first.sex == GPerson::male ? GPerson::female : GPerson::male;
                        marry(next, first, newPerson(otherSex, pick(random, surnames), first.born + between(random, -5, 5)));
                        break;
                    }
            }
            couples = std::move(next);
        }
    }

private:
    // The staged fields that later steps read: PID for families and groups, sex for pairing,
    // surname for children, birth year for partners' ages.
    struct Person {
        std::uint32_t pid = 0;
        std::uint8_t sex = 0;
        std::string surname;
        int born = 0;
    };

    // Joins the two groups, then stores the male partner first, so couple.first is the husband for
    // newFamily and the children's surname.
    void marry(std::vector<std::pair<Person, Person>>& couples, const Person& first, const Person& other)
    {
        join(first.pid, other.pid);
        if (first.sex == GPerson::male)
            couples.emplace_back(first, other);
        else
            couples.emplace_back(other, first);
    }

    // The persons that births and marriages connect, by PID (a union-find forest).
    std::uint32_t group(std::uint32_t pid)
    {
        // Path halving: each step points pid at its grandparent. For the chain 4→3→2→1 it sets
        // groupOf[4] = 2 and groupOf[2] = 1, then returns 1.
        while (groupOf[pid] != pid)
            pid = groupOf[pid] = groupOf[groupOf[pid]];
        return pid;
    }
    // Hangs a's root under b's root, with no ranks.
    void join(std::uint32_t a, std::uint32_t b) { groupOf[group(a)] = group(b); }
    // Connected to the first person staged, the first founding husband.
    bool inMainTree(std::uint32_t pid) { return group(pid) == group(1); }

    // PIDs run 1, 2, 3, …; pushing pid keeps groupOf.size() == lastPid + 1 and makes each new
    // person its own root.
    Person newPerson(std::uint8_t sex, const std::string& surname, int born)
    {
        GPerson* person = database.newStagedPerson();
        const std::uint32_t pid = ++lastPid;
        groupOf.push_back(pid);
        person->setPID(pid);
        person->setName(surname);
        std::string first = pick(random, sex == GPerson::male ? maleNames : femaleNames);
        // A second given name is added after " ~", in the same form as the plain script's 'Johann
        // ~Georg'.
        if (chance(random, 0.4))
            first += std::string(" ~") + pick(random, sex == GPerson::male ? maleNames : femaleNames);
        person->setFirstName(first);
        person->setSex(sex);
        // Days run only to 28, so every month accepts them.
        if (chance(random, 0.9))
            person->setBirthDate(GDate(std::uint8_t(between(random, 1, 28)), std::uint8_t(between(random, 1, 12)),
                                       std::uint16_t(born), chance(random, 0.05) ? 3 : 0));
        if (chance(random, 0.7))
            person->setBirthPlace(pick(random, places));
        if (chance(random, 0.6)) {
            // Unlike the birth date, day and month may come out as 0 here; the person dies 1 to 90
            // years after birth.
            person->setDeathDate(GDate(std::uint8_t(between(random, 0, 28)), std::uint8_t(between(random, 0, 12)),
                                       std::uint16_t(born + between(random, 1, 90))));
            person->setDeathPlace(pick(random, places));
        }
        if (chance(random, 0.5))
            person->setOccupation(pick(random, occupations));
        if (chance(random, 0.3))
            person->setAddress(std::string("Dorfstrasse ") + std::to_string(between(random, 1, 120)) + ", "
                               + pick(random, places));
        if (chance(random, 0.1))
            person->setMemo("Mentioned in the parish register of " + std::string(pick(random, places))
                            + ";\r\nsee the copy in the family archive.");
        if (chance(random, 0.05))
            person->setPicture("pictures/" + std::to_string(pid) + ".jpg");
        if (chance(random, 0.05))
            person->addFile("documents/letter-" + std::to_string(pid) + ".pdf");
        if (chance(random, 0.3)) {
            person->setUserValue(GUserValue::yesNo(std::uint8_t(between(random, 0, 2))), 1);
            person->setUserValue(GUserValue::text(chance(random, 0.8) ? "reformed" : "catholic"), 2);
        }
        if (chance(random, 0.1))
            person->setUserValue(GUserValue::number(between(random, 150, 195)), 3);
        if (chance(random, 0.1))
            person->setUserValue(GUserValue::date(GDate(1, 4, std::uint16_t(born + 15))), 4);
        return {pid, sex, surname, born};
    }

    // The husband is added as partner first and the wife second; family IDs run 1, 2, 3, … like
    // the PIDs.
    GFamily* newFamily(const Person& husband, const Person& wife, int married)
    {
        GFamily* family = database.newStagedFamily();
        family->setFid(++lastFid);
        family->addPartner(husband.pid);
        family->addPartner(wife.pid);
        if (chance(random, 0.7))
            family->setMarriageDate(GDate(std::uint8_t(between(random, 1, 28)), std::uint8_t(between(random, 1, 12)),
                                          std::uint16_t(married)));
        if (chance(random, 0.5))
            family->setMarriagePlace(pick(random, places));
        return family;
    }

    GMankind& database;
    GeneratorOptions options;
    std::mt19937 random;
    std::uint32_t lastPid = 0;
    // Slot 0 is filler, so a PID can index groupOf directly.
    std::vector<std::uint32_t> groupOf{0};  // PIDs start at 1
    std::uint32_t lastFid = 0;
};

}  // namespace

// 1000 founding families and 5000 events per 32,000 persons. For 10,000 persons: 312 families and
// 1562 events after integer division; at least one family even for very small counts.
GeneratorOptions GeneratorOptions::forPersons(int persons)
{
    GeneratorOptions options;
    options.foundingFamilies = std::max(1, persons * 1000 / 32000);
    options.events = persons * 5000 / 32000;
    return options;
}

void stageFamilyTree(GMankind& database, const GeneratorOptions& options)
{
    TreeStager(database, options).run();
}

void generateDatabase(GMankind& database, const GeneratorOptions& options)
{
    database.newDatabase();
    stageFamilyTree(database, options);
    std::string report;
    // Imports the staged tree with a report, keeping what is connected to the first ancestor; that
    // is why the stager keeps PID 1's line alive.
    database.finishImport(&report, true, false);
    database.finishImport(nullptr, false, false);  // groups that never married into the main tree

    // Its own generator, seeded one past the stager's, so the events draw from a stream of their
    // own.
    std::mt19937 random(options.seed + 1);
    const auto& persons = database.getPersons();
    for (int k = 0; k < options.events; ++k) {
        GEvent* event = database.addEvent(pick(random, eventTitles),
                                          GDate(std::uint8_t(between(random, 1, 28)), std::uint8_t(between(random, 1, 12)),
                                                std::uint16_t(between(random, 1650, 1990))),
                                          GDate(), pick(random, places), chance(random, 0.2) ? "register p. 12" : "");
        // Participants are drawn with replacement, so one person can be drawn more than once for
        // the same event; the draw needs at least one imported person.
        const int participants = between(random, 1, 6);
        for (int p = 0; p < participants; ++p)
            event->addParticipant(persons[std::size_t(between(random, 0, int(persons.size()) - 1))],
                                  pick(random, roles));
    }
    databaseModified = 0;
}

std::string generateDataFile(const GeneratorOptions& options)
{
    GMankind database;
    generateDatabase(database, options);
    std::ostringstream out;
    // writeFile does not write the magic bytes, so they go first, as the loaders check them
    // separately with checkMagic.
    out.write(GMankind::magic.data(), std::streamsize(GMankind::magic.size()));
    // A generator asked for more than the format holds would hand over a cut file: say so instead.
    if (!database.writeFile(out))
        throw std::length_error("generated database cannot be written: " + database.fileError());
    return out.str();
}
