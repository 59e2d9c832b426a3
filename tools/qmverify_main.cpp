/*
 * Entry point that passes the command-line arguments to qmverify_main and exits with its return
 * value.
 */
#include "tools/Qmverify.h"

int main(int argc, char **argv)
{
    return qmverify_main(argc, argv);
}
