#include "tests/support/LeftOpen.h"
#include "tests/support/RepeatOrder.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <cstdlib>

// Test discovery runs the binary at build time, where no display exists.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qmtest::repeatOrderOnFailure(argv[0]);
    // No test may wait without bound on a dialog the code under test runs
    // modally, whether or not the test expects one: past the patience it is
    // closed and the test fails naming it.
    qmtest::DialogAnswers bound;
    bound.start({}, 100);
    const int result = RUN_ALL_TESTS();
    // The leak check at exit stops every thread: none of the pool's may still
    // be at work then.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
