#include "engine/device/SerialOutput.h"

#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The comma count lives for the whole process and is never reset, so the
// whole rule is walked in one test, in a process of its own that has sent no
// comma whatever ran before.
TEST(SerialOutput, FileIsRecreatedUntilTheFirstCommaThenAppended)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        const Settings saved = op_settings1;
        currentSystemSetup = &op_settings1;
        const std::string file = dir.file(SERIAL_OUTPUT_FILE);

        op_settings1.SetAutoSend(1);
        rs232_send("first", -1);
        rs232_send("second", -1);
        EXPECT_EQ(qmtest::readFile(file), "second");
        rs232_send("third", 3);
        EXPECT_EQ(qmtest::readFile(file), "thi");
        rs232_send("ignored", 0);
        EXPECT_TRUE(qmtest::fileExists(file));
        EXPECT_EQ(qmtest::readFile(file), "");

        // AutoSend off: nothing is written, but the comma is counted.
        op_settings1.SetAutoSend(0);
        rs232_send("a,b", -1);
        EXPECT_EQ(qmtest::readFile(file), "");

        op_settings1.SetAutoSend(1);
        rs232_send("C", -1);
        rs232_send("D,", -1);
        rs232_send("E", -1);
        EXPECT_EQ(qmtest::readFile(file), "CD,E");

        op_settings1 = saved;
    });
}

}  // namespace
