/*
 * Writes result text to the serial output file while the setup's AutoSend is on, and counts the
 * commas of every text passed in, whether or not it was written. That count picks re-creating or
 * appending.
 */
#include "engine/device/SerialOutput.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/device/EngineFiles.h"

namespace {

// Commas sent since the program started; never reset.
int count = 0;

}  // namespace

void rs232_send(const char *text, int length)
{
    if (text == nullptr)
        return;
    // A zero length or a negative length other than -1 sends nothing and counts no commas.
    const size_t n = length == -1 ? std::strlen(text) : (length > 0 ? static_cast<size_t>(length) : 0);

    if (currentSystemSetup != nullptr && currentSystemSetup->AutoSend() != 0) {
        std::FILE *f = open_engine_file(SERIAL_OUTPUT_FILE, count == 0 ? "wb" : "ab");
        if (f != nullptr) {
            std::fwrite(text, 1, n, f);
            close_engine_file(f, SERIAL_OUTPUT_FILE);
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (text[i] == ',')
            ++count;
}
