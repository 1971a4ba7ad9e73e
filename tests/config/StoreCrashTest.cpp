// A writer killed at any moment must leave a store that is complete: either the content before
// or after the write it was doing, never a mix, never an unreadable file.
#include "config/FileValueWriter.h"

#include "config/StoreFile.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace {

// A long text that says which generation and length it has, with the characters the file has to
// escape, so that a torn or mixed file cannot pass for a whole one.
std::string bigValue(int generation) {
    size_t length = 20000 + static_cast<size_t>(generation % 7) * 10000;
    std::string text = "gen=" + std::to_string(generation) + ";len=" + std::to_string(length) + ";";
    const std::string filler = "line\n\"quoted\" [x] a=b \\ caf\xc3\xa9\t";
    while (text.size() < length) {
        text += filler[text.size() % filler.size()];
    }
    return text;
}

bool isWholeBigValue(const std::string& text, int& generation) {
    if (std::sscanf(text.c_str(), "gen=%d;", &generation) != 1) {
        return false;
    }
    return text == bigValue(generation);
}

const int kFixedValues = 40;

[[noreturn]] void writeForever(const std::string& path) {
    FileValueWriter writer(ValueStore::PerUser, path);
    int last = 0;
    if (!writer.openKey("Horalux") || !writer.readInt("generation", last)) {
        _exit(2);
    }
    // Go on from where the killed writer before got, so that the generations tell how much
    // work all the writers together did.
    for (int generation = last + 1;; ++generation) {
        if (!writer.writeString("big", bigValue(generation)) ||
            !writer.writeInt("generation", generation)) {
            _exit(3);
        }
    }
}

} // namespace

TEST(StoreCrash, KillingAWriterNeverLeavesAHalfWrittenStore) {
    ScratchHome home;
    const std::string path = home.perUserFile();
    {
        FileValueWriter writer(ValueStore::PerUser, path);
        ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
        for (int i = 0; i < kFixedValues; ++i) {
            ASSERT_TRUE(
                writer.writeString("fixed" + std::to_string(i), "value\n" + std::to_string(i)));
        }
        ASSERT_TRUE(writer.writeString("big", bigValue(0)));
        ASSERT_TRUE(writer.writeInt("generation", 0));
    }

    std::mt19937 random(12345);
    int highestGeneration = 0;
    // 60 rounds; on a machine too busy (or too instrumented) for three whole writes in them, more
    // rounds with ever longer lives, so that the kills still land in the middle of real work.
    for (int round = 0; round < 60 || (highestGeneration < 3 && round < 160); ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForever(path);
        }
        const int extraMs = round < 60 ? 0 : std::min(2000, (round - 59) * 50);
        usleep(static_cast<useconds_t>(1000 + random() % 60000 + extraMs * 1000));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        // Each writer was killed mid-way: a temporary file may be left, never a damaged store.

        StoreParseResult store = parseStoreFile(ScratchHome::readFile(path));
        ASSERT_EQ(store.unsoundLines, 0u) << "round " << round;
        const StoreKey* key = store.document.find("Horalux");
        ASSERT_NE(key, nullptr) << "round " << round;
        for (int i = 0; i < kFixedValues; ++i) {
            const StoreValue* fixed = key->find("fixed" + std::to_string(i));
            ASSERT_NE(fixed, nullptr) << "round " << round;
            ASSERT_EQ(fixed->text, "value\n" + std::to_string(i));
        }
        const StoreValue* big = key->find("big");
        ASSERT_NE(big, nullptr);
        int generation = -1;
        ASSERT_TRUE(isWholeBigValue(big->text, generation)) << "round " << round;
        highestGeneration = std::max(highestGeneration, generation);

        // The program reads it through the writer as well.
        FileValueWriter reader(ValueStore::PerUser, path);
        ASSERT_TRUE(reader.openKeyReadOnly("Horalux"));
        std::string text;
        ASSERT_TRUE(reader.readString("big", text));
    }
    // The kills did land in the middle of real work.
    EXPECT_GE(highestGeneration, 3);
}

// Two programs saving at the same time (two sessions of one user, or the program and a tool)
// must not lose each other's values, as two writers of one registry key would not.
TEST(StoreCrash, ConcurrentWritersKeepEachOthersValues) {
    ScratchHome home;
    const std::string path = home.perUserFile();
    {
        FileValueWriter writer(ValueStore::PerUser, path);
        ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    }
    const int kWriters = 3;
    const int kValuesEach = 30;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileValueWriter writer(ValueStore::PerUser, path);
            if (!writer.openKey("Horalux")) {
                _exit(2);
            }
            for (int i = 0; i < kValuesEach; ++i) {
                if (!writer.writeInt("w" + std::to_string(w) + "_" + std::to_string(i), i)) {
                    _exit(3);
                }
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    FileValueWriter reader(ValueStore::PerUser, path);
    ASSERT_TRUE(reader.openKeyReadOnly("Horalux"));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            int value = -1;
            EXPECT_TRUE(reader.readInt("w" + std::to_string(w) + "_" + std::to_string(i), value))
                << w << " " << i;
            EXPECT_EQ(value, i);
        }
    }
}
