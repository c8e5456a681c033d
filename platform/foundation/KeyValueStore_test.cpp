/*
 * Exercises KeyValueStore against real files in a temporary directory and, where the disk does not
 * matter, in memory. Persistence is proved by opening a second store on the same path, since the
 * first could answer from its own memory. Other tests damage, delete or add files behind an open
 * store, write from a forked child and from several threads, and swap the process-wide instances.
 * Console output is captured where a failure has to be reported.
 */
#include "foundation/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/Console.h"
#include "foundation/ProcessInfo.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace foundation {
namespace {

using testing_support::TempDir;

// Binary mode keeps every byte as stored. A file that cannot be opened reads as "", so comparing
// with expected text also shows that it exists.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned modeOf(const std::filesystem::path& p) {
    // The mask keeps the nine permission bits and drops the file type.
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// Looks for a part of a line, because the messages also hold directories and error texts that
// vary.
bool mentions(const std::vector<std::string>& lines, const std::string& needle) {
    for (const auto& l : lines) {
        if (l.find(needle) != std::string::npos) return true;
    }
    return false;
}

class KeyValueStoreTest : public testing_support::MainLoopTest {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    TempDir dir;
};

TEST_F(KeyValueStoreTest, ReadsAreExactAboutKinds) {
    auto store = KeyValueStore::inMemory();
    store->set("text", "true");
    store->set("empty", "");
    store->set("bool", false);
    store->set("int", 0);
    store->set("real", 2.5);
    store->set("date", Date(10.0));
    store->set("data", Data{1});
    store->set("array", PlistArray{"a"});
    store->set("dict", PlistDictionary{{"k", 1}});

    // Which typed read answers for each stored kind: string, boolean, integer, number, date, data, array, dict.
    struct Case {
        const char* key;
        // One fixed position for each typed read, a dot where it must give none. "int" is
        // "..in....": an integer answers `integer` and `number` but not `boolean`.
        std::string answers;
    };
    const Case cases[] = {{"text", "s......."}, {"empty", "s......."},  {"bool", ".b......"}, {"int", "..in...."},
                          {"real", "...n...."}, {"date", "....t..."},   {"data", ".....d.."}, {"array", "......a."},
                          {"dict", ".......o"}, {"missing", "........"}};
    for (const auto& c : cases) {
        std::string got = std::string(store->string(c.key) ? "s" : ".") + (store->boolean(c.key) ? "b" : ".") +
                          (store->integer(c.key) ? "i" : ".") + (store->number(c.key) ? "n" : ".") +
                          (store->date(c.key) ? "t" : ".") + (store->data(c.key) ? "d" : ".") +
                          (store->array(c.key) ? "a" : ".") + (store->dictionary(c.key) ? "o" : ".");
        EXPECT_EQ(got, c.answers) << c.key;
        EXPECT_EQ(store->object(c.key).has_value(), std::string(c.key) != "missing");
    }
    // The table only shows that some answer came. These check that false, 0 and "" arrive as
    // values and are not taken for absent.
    EXPECT_EQ(store->boolean("bool"), false);
    EXPECT_EQ(store->integer("int"), 0);
    EXPECT_EQ(store->number("int"), 0.0);
    EXPECT_EQ(store->string("empty"), "");

    // The two ways to remove a key; `remove` goes through `set` with no value.
    store->set("int", std::nullopt);
    store->remove("text");
    EXPECT_FALSE(store->object("int"));
    EXPECT_FALSE(store->object("text"));
    // Optionals of any value type: none removes.
    store->set("dismissed", std::optional<Date>(Date(5.0)));
    EXPECT_EQ(store->date("dismissed"), Date(5.0));
    // An empty optional of another type has to turn into "no value", not into a stored value.
    store->set("dismissed", std::optional<Date>());
    EXPECT_FALSE(store->object("dismissed"));
    store->reset();
    EXPECT_TRUE(store->dictionaryRepresentation().empty());
}

TEST_F(KeyValueStoreTest, SurvivesReopeningAsAPrivateXmlFile) {
    const auto storeDir = dir / "data" / "preferences";
    const PlistDictionary contents{{"flag", true},
                                   {"count", 7},
                                   {"offset", -1.25},
                                   {"when", Date(1'700'000'000.0)},
                                   {"ids", PlistArray{"a", "b"}},
                                   {"link", Data{0x62, 0x70}}};
    {
        // The inner scope destroys this store before the file is opened again, so what is read
        // later can only come from disk.
        auto store = KeyValueStore::open(storeDir, "standard");
        for (const auto& [k, v] : contents) store->set(k, v);
        ASSERT_EQ(store->filePath(), storeDir / "standard.plist");
    }
    auto reopened = KeyValueStore::open(storeDir, "standard");
    EXPECT_EQ(reopened->dictionaryRepresentation(), contents);
    // `rfind` with start position 0 can match only at the beginning, so 0 means the file starts
    // with this header.
    EXPECT_EQ(fileText(storeDir / "standard.plist").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_EQ(modeOf(storeDir / "standard.plist"), 0600u);
    EXPECT_EQ(modeOf(storeDir), 0700u);
    // The parent was missing too, and each directory that had to be created gets the private mode.
    EXPECT_EQ(modeOf(dir / "data"), 0700u);
    // Only the store file: no temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(storeDir), std::filesystem::directory_iterator()), 1);
}

TEST_F(KeyValueStoreTest, SeesAndKeepsWhatAnotherInstanceWrote) {
    // Two stores on one path share nothing in memory: each has its own values, stamp and lock
    // descriptor.
    auto app = KeyValueStore::open(dir.path(), "group.shared");
    auto topShelf = KeyValueStore::open(dir.path(), "group.shared");  // as a second process would
    app->set("env", "staging");
    EXPECT_EQ(topShelf->string("env"), "staging");
    topShelf->set("seen", true);
    app->set("env", "production");  // starts from the file: the other instance's key survives
    EXPECT_EQ(topShelf->dictionaryRepresentation(), (PlistDictionary{{"env", "production"}, {"seen", true}}));
    // `app` has a stamp from its last save, so finding no file now means it was removed, and the
    // store empties itself.
    std::filesystem::remove(dir / "group.shared.plist");
    EXPECT_FALSE(app->object("env"));
}

TEST_F(KeyValueStoreTest, AnotherProcessWritesAndThisOneSeesIt) {
    auto store = KeyValueStore::open(dir.path(), "group.shared");
    store->set("before", 1);
    // Gives the parent a loaded state before the fork, so the last checks show that it notices a
    // newer file.
    ASSERT_EQ(store->integer("before"), 1);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opens a store of its own: a directory descriptor inherited over fork would share the
        // parent's flock and exclude nobody.
        auto other = KeyValueStore::open(dir.path(), "group.shared");
        // A failed assertion in the child would not reach the parent's test result, so the exit
        // status carries the answer. `_exit` also skips the cleanup of objects that the parent
        // still uses.
        other->set("fromChild", "hello");
        ::_exit(other->string("fromChild") == "hello" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(store->string("fromChild"), "hello");
    EXPECT_EQ(store->integer("before"), 1);
}

TEST_F(KeyValueStoreTest, LeftoverTemporaryFilesFromACrashAreRemoved) {
    {
        auto store = KeyValueStore::open(dir.path(), "standard");
        store->set("kept", "yes");
    }
    // The number fits a pid but lies far above the pids Linux hands out, so the name parses and
    // the check for a running process decides.
    const auto crashed = dir / "standard.plist.tmp.999999999.3";  // no such process
    const auto junk = dir / "standard.plist.tmp.garbage";
    // The parent process is used because a store keeps files with its own pid without asking the
    // system; this one has to pass the kill check.
    const auto live = dir / ("standard.plist.tmp." + std::to_string(::getppid()) + ".1");  // a running writer
    const auto otherStore = dir / "other.plist.tmp.999999999.1";
    // Half a document in each: if one were loaded as the store, it would count as damage and
    // "kept" would be lost.
    for (const auto& p : {crashed, junk, live, otherStore}) std::ofstream(p) << "<plist><dict><key>half";

    auto store = KeyValueStore::open(dir.path(), "standard");
    EXPECT_EQ(store->dictionaryRepresentation(), (PlistDictionary{{"kept", "yes"}}));
    EXPECT_FALSE(std::filesystem::exists(crashed));
    EXPECT_FALSE(std::filesystem::exists(junk));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(otherStore));
}

TEST_F(KeyValueStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const auto file = dir / "standard.plist";
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the store opens it.
    std::ofstream(file) << "<plist><dict><key>a</key>";  // cut short by a crash of something else
    // Has to exist before `open`, which already loads the file and reports the damage.
    console::Capture capture;
    auto store = KeyValueStore::open(dir.path(), "standard");
    EXPECT_TRUE(store->dictionaryRepresentation().empty());
    // The exact name needs `dispatch::now()` to stand at 1700000000, which is 22:13:20 UTC on 14
    // November 2023.
    const auto aside = dir / "standard.plist.damaged-20231114T221320Z";
    EXPECT_EQ(fileText(aside), "<plist><dict><key>a</key>");
    EXPECT_TRUE(mentions(capture.lines(), "damaged")) << ::testing::PrintToString(capture.lines());
    store->set("fresh", 1);
    // A second store finds the key, so the empty replacement file is valid and takes new writes.
    EXPECT_EQ(KeyValueStore::open(dir.path(), "standard")->integer("fresh"), 1);

    // Damage that appears later (another writer) is caught on the next read; the set-aside name stays unique.
    std::ofstream(file, std::ios::trunc) << "bplist00 nonsense";
    EXPECT_FALSE(store->object("fresh"));
    // The clock still gives the same second, so the plain name is taken and the counter starts at
    // 2.
    EXPECT_TRUE(std::filesystem::exists(dir / "standard.plist.damaged-20231114T221320Z-2"));
    // Valid XML this time, but with an array at the top, to reach the check that follows a
    // successful parse.
    std::ofstream(file, std::ios::trunc) << PropertyList::writeXml(PlistArray{1})
                                                .map([](const Data& d) { return std::string(d.begin(), d.end()); })
                                                .value();
    EXPECT_TRUE(store->dictionaryRepresentation().empty()) << "a top level that is not a dictionary is damage";
}

TEST_F(KeyValueStoreTest, UnopenableStoreIsInMemoryWithAConsoleLine) {
    std::ofstream(dir / "file") << "x";
    console::Capture capture;
    // "file" is a regular file, so the directory "sub" cannot be made below it and opening falls
    // back.
    auto store = KeyValueStore::open(dir / "file" / "sub", "group.x");
    EXPECT_FALSE(store->filePath());
    store->set("k", "v");
    EXPECT_EQ(store->string("k"), "v");
    // Refused by the name check, although the directory itself is usable.
    auto badName = KeyValueStore::open(dir.path(), "../escape");
    EXPECT_FALSE(badName->filePath());
    // One line for each failed opening; the write and the read in between add none.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(mentions(capture.lines(), "group.x"));
}

TEST_F(KeyValueStoreTest, AValueTheFileCannotHoldIsRefusedAndLaterWritesStillSave) {
    struct Case {
        const char* what;
        std::string key;
        PlistValue value;
    };
    // The byte E9 opens a three-byte UTF-8 sequence, so text that ends there is not valid. The
    // last row hides its bad character two levels down, to show that the check goes through nested
    // values.
    const std::vector<Case> cases{
        {"control character in text", "name", PlistValue(std::string("a\x01b"))},
        {"text that is not UTF-8", "name", PlistValue(std::string("caf\xE9"))},
        {"control character in a key", std::string("na\x02me"), PlistValue("fine")},
        {"control character deep inside", "list", PlistArray{PlistDictionary{{"k", std::string("\x1F")}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each row, so that keys saved by an earlier row cannot make a later one
        // pass.
        TempDir caseDir;
        auto store = KeyValueStore::open(caseDir.path(), "standard");
        auto memory = KeyValueStore::inMemory();
        // Both kinds must refuse alike: the check in `set` comes before the point where stores
        // with and without a file part ways.
        for (auto& s : {store, memory}) {
            ASSERT_TRUE(s->set("kept", "yes"));
            console::Capture capture;
            auto refused = s->set(c.key, c.value);
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().kind, PropertyListError::Kind::UnrepresentableValue);
            EXPECT_TRUE(mentions(capture.lines(), "cannot be stored")) << ::testing::PrintToString(capture.lines());
            // The store keeps its last good state, and the next write is saved as usual.
            EXPECT_EQ(s->dictionaryRepresentation(), (PlistDictionary{{"kept", "yes"}}));
            EXPECT_TRUE(s->set("after", 2));
        }
        // Read by a new store, so it shows that the file, not just memory, missed the refused
        // value and got the later one.
        EXPECT_EQ(KeyValueStore::open(caseDir.path(), "standard")->dictionaryRepresentation(),
                  (PlistDictionary{{"kept", "yes"}, {"after", 2}}));
        // Text with tabs, line breaks and carriage returns is fine and comes back as written.
        ASSERT_TRUE(store->set("lines", "a\tb\r\nc"));
        // A standard XML reader turns a raw carriage return and line feed into a single line feed,
        // so getting both back is worth its own check.
        EXPECT_EQ(KeyValueStore::open(caseDir.path(), "standard")->string("lines"), "a\tb\r\nc");
    }
}

TEST_F(KeyValueStoreTest, ConcurrentWritersLoseNothing) {
    auto a = KeyValueStore::open(dir.path(), "standard");
    auto b = KeyValueStore::open(dir.path(), "standard");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Threads 1 and 3 share `a`, 0 and 2 share `b`. Within a store the mutex keeps writers
            // apart; between the two only the directory lock does.
            auto& store = t % 2 ? a : b;
            for (int i = 0; i < 10; ++i) store->set("k" + std::to_string(t) + "-" + std::to_string(i), i);
        });
    }
    for (auto& th : threads) th.join();
    // Four threads with ten keys each, no key used twice, make 40; a save based on an old state
    // would leave fewer.
    EXPECT_EQ(KeyValueStore::open(dir.path(), "standard")->dictionaryRepresentation().size(), 40u);
}

TEST_F(KeyValueStoreTest, SuitesLiveInTheDataDirectoryAndCanBeReplaced) {
    auto info = ProcessInfo::make();
    // Has to come before the first `suite` call for the group, which reads the data directory when
    // it opens the store and then keeps that store.
    info->setDataDirectory(dir / "data");
    auto scoped = ProcessInfo::overrideForTest(info);
    static int run = 0;  // suites are process-wide: each run of this test needs a group of its own
    const std::string group = "group.test." + std::to_string(::getpid()) + "." + std::to_string(++run);

    auto suite = KeyValueStore::suite(group);
    // Compares pointers: the second call must give the same instance, not a second store on the
    // same file.
    EXPECT_EQ(suite, KeyValueStore::suite(group));
    EXPECT_EQ(suite->filePath(), dir / "data" / "preferences" / (group + ".plist"));

    auto fake = KeyValueStore::inMemory();
    {
        auto override = KeyValueStore::overrideSuiteForTest(group, fake);
        EXPECT_EQ(KeyValueStore::suite(group), fake);
    }
    // Ending the override puts back the very instance from before, not a newly opened one.
    EXPECT_EQ(KeyValueStore::suite(group), suite);
    {
        auto override = KeyValueStore::overrideStandardForTest(fake);
        EXPECT_EQ(KeyValueStore::standard(), fake);
    }
}

}  // namespace
}  // namespace foundation
