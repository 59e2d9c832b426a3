#pragma once

// The shipped codeword and row address pattern tables installed in a fresh
// working folder and loaded, with the GF(929) tables, for each test; the
// table is released afterwards, as the engine starts without one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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
