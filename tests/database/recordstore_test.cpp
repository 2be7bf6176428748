#include "database/grecordslab.h"
#include "database/grecordpool.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

TEST(GRecordPool, StoresZeroTerminatedCopiesCutAtTheFirstZeroByte)
{
    GRecordPool pool;
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string longText(5000, 'm');
    const std::vector<Case> cases = {
        {"", ""},
        {"a", "a"},
        {"seven77", "seven77"},          // 7 bytes and its 0 fill one grain exactly
        {"eight888", "eight888"},        // one more byte needs a second grain
        {std::string("cut\0here", 8), "cut"},
        {std::string(511, 'x'), std::string(511, 'x')},
        {longText, longText},
        {"Ärger über Öfen", "Ärger über Öfen"},
    };
    std::vector<const char*> stored;
    for (const Case& c : cases)
        stored.push_back(pool.store(c.text));
    for (std::size_t k = 0; k < cases.size(); ++k)  // none of the later stores overwrote an earlier text
        EXPECT_EQ(GRecordPool::view(stored[k]), cases[k].expected) << "case " << k;
    EXPECT_EQ(stored[0], GRecordPool::empty());
    for (const char* text : stored)
        pool.release(text);
    pool.release(nullptr);
}

TEST(GRecordPool, CutsAtTheFirstZeroByteWhereverItIs)
{
    // Short texts are searched a word at a time, the last word overlapping: every length around the
    // word sizes, a 0 byte at every place, and a second one after it that must not win.
    GRecordPool pool;
    for (std::size_t size = 1; size <= 40; ++size) {
        const std::string whole(size, 'q');
        EXPECT_EQ(GRecordPool::view(pool.store(whole)), whole) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string text = whole;
            text[at] = '\0';
            if (at + 3 < size)
                text[at + 3] = '\0';
            EXPECT_EQ(GRecordPool::view(pool.store(text)), whole.substr(0, at)) << size << " " << at;
        }
    }
}

TEST(GRecordPool, ReusesTheSpaceOfAReplacedTextSoThatChurnDoesNotGrowIt)
{
    GRecordPool pool;
    const char* first = pool.store("Hildebrandt");
    pool.release(first);
    EXPECT_EQ(pool.store("Meyerhofer!"), first);  // same size class: same place
    first = pool.replace(first, GRecordPool::view(first));  // a text set to itself survives
    EXPECT_EQ(GRecordPool::view(first), "Meyerhofer!");

    const char* memo = pool.store(std::string(2000, 'm'));
    for (int k = 0; k < 100000; ++k) {
        const char* name = pool.store("Name " + std::to_string(k % 1000));
        pool.release(name);
        pool.release(memo);
        memo = pool.store(std::string(2000 + k % 7, 'm'));
    }
    EXPECT_LT(pool.allocatedBytes(), 300u * 1024);
    pool.clear();
    EXPECT_EQ(pool.allocatedBytes(), 0u);
}

TEST(GRecordPool, ABlockSizedForTheWorstCaseKeepsOnlyWhatWasUsedAfterTrimming)
{
    GRecordPool pool;
    pool.reserve(8 * 1024 * 1024);
    const char* first = pool.store("Hildebrandt");
    EXPECT_GE(pool.allocatedBytes(), 8u * 1024 * 1024);
    pool.trim();
    EXPECT_LE(pool.allocatedBytes(), 256u * 1024);
    std::vector<const char*> stored;
    for (int k = 0; k < 2000; ++k)  // past the trimmed block
        stored.push_back(pool.store("Name " + std::to_string(k)));
    EXPECT_EQ(GRecordPool::view(first), "Hildebrandt");
    for (int k = 0; k < 2000; ++k)
        ASSERT_EQ(GRecordPool::view(stored[std::size_t(k)]), "Name " + std::to_string(k));
}

TEST(GRecordPool, TheStandalonePoolTakesEachTextFromTheHeap)
{
    GRecordPool& pool = GRecordPool::standalone();
    const char* a = pool.store("Weber");
    const char* b = pool.store("Weber");
    EXPECT_NE(a, b);
    EXPECT_EQ(GRecordPool::view(a), "Weber");
    pool.release(a);
    pool.release(b);
    EXPECT_EQ(pool.allocatedBytes(), 0u);
}

namespace {

struct Counted {
    static inline int alive = 0;
    explicit Counted(int value) : value(value) { ++alive; }
    ~Counted() { --alive; }
    int value;
    char padding[40] = {};
};

}  // namespace

TEST(GRecordSlab, RecordsKeepTheirAddressAndFreedPlacesAreReused)
{
    GRecordPool pool;
    GRecordSlab<Counted> slab(pool);
    slab.reserve(1000);
    std::vector<Counted*> records;
    for (int k = 0; k < 3000; ++k)  // past the reserved block: more blocks, earlier records stay put
        records.push_back(slab.create(k));
    for (int k = 0; k < 3000; ++k)
        ASSERT_EQ(records[std::size_t(k)]->value, k);
    EXPECT_EQ(Counted::alive, 3000);
    EXPECT_EQ(slab.liveCount(), 3000u);

    const std::size_t before = slab.allocatedBytes();
    Counted* gone = records[1500];
    slab.destroy(gone);
    EXPECT_EQ(Counted::alive, 2999);
    records[1500] = slab.create(-1);
    EXPECT_EQ(records[1500], gone);
    EXPECT_EQ(slab.allocatedBytes(), before);

    for (Counted* record : records)
        slab.destroy(record);
    EXPECT_EQ(Counted::alive, 0);
    slab.clear();
    EXPECT_EQ(slab.allocatedBytes(), 0u);
    Counted* again = slab.create(7);  // usable again after clearing
    EXPECT_EQ(again->value, 7);
    EXPECT_EQ(slab.liveCount(), 1u);
    slab.destroy(again);
}

#ifdef ORVAN_ASAN
// The record store's memory is not the heap's: without its own marks, a view kept past its text's
// change or a pointer kept past its record's deletion would read old bytes unnoticed.
TEST(GRecordStoreSanitizer, StaleTextsAndRecordsAreReported)
{
    GRecordPool pool;
    const char* text = pool.store("Hildebrandt");
    const std::string_view stale = GRecordPool::view(text);
    pool.release(text);
    EXPECT_DEATH(static_cast<void>(*static_cast<const volatile char*>(stale.data())), "use-after-poison");

    GRecordSlab<Counted> slab(pool);
    Counted* record = slab.create(1);
    slab.destroy(record);
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile int*>(&record->value)), "use-after-poison");
}
#endif
