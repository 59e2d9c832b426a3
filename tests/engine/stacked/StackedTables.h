#pragma once

// The shipped codeword and row address pattern tables installed in a fresh
// working folder and loaded, with the GF(929) tables, for each test; the
// table is released afterwards, as the engine starts without one.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/stacked/DecodeTables.h"
#include "engine/stacked/ReedSolomon929.h"
#include "tests/support/TempDir.h"

namespace qmtest {

// Contents of a file shipped under resources/.
inline std::string shippedResource(const std::string &name)
{
    const char *source = std::getenv("QM_SOURCE_DIR");
    if (source == nullptr) {
        ADD_FAILURE() << "QM_SOURCE_DIR is not set";
        return std::string();
    }
    return readFile(std::string(source) + "/resources/" + name);
}

inline void installShippedTables(const TempDir &dir)
{
    for (const char *name : {"DTDIST.DAT", "RTDIST.DAT"})
        writeFile(dir.file(name), shippedResource(name));
}

// The codeword table made unusable in three ways, each with the reason the
// engine gives for it: cut short, a FIFO in its place, a link to a good one
// outside the working folder (kept in outside, which must outlive them).
struct DamagedTable {
    const char *what;
    std::function<bool(const std::string &path)> make;
    const char *reason;
};

inline std::vector<DamagedTable> damagedCodewordTables(const TempDir &outside)
{
    installShippedTables(outside);
    const std::string linked = outside.file("DTDIST.DAT");
    return {
        {"cut short",
         [](const std::string &path) {
             // The first 1393 lines, each ended.
             const std::string table = shippedResource("DTDIST.DAT");
             size_t end = 0;
             for (int line = 0; line < 1393; ++line)
                 end = table.find('\n', end) + 1;
             writeFile(path, table.substr(0, end));
             return true;
         },
         "1393 records, 2787 needed"},
        {"FIFO", [](const std::string &path) { return mkfifo(path.c_str(), 0600) == 0; }, "it is a FIFO"},
        {"link out of the folder",
         [linked](const std::string &path) { return symlink(linked.c_str(), path.c_str()) == 0; },
         "it is a link that leads out of the working folder"},
    };
}

class StackedTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::make_unique<TempDir>();
        installShippedTables(*dir_);
        ASSERT_EQ(initDcdTbls(), 1);
        InitLogTables();
    }
    void TearDown() override
    {
        FreeDcdTbls();
        dir_.reset();
    }

    std::unique_ptr<TempDir> dir_;
};

}  // namespace qmtest
