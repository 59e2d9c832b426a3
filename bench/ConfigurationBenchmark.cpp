// The configuration file read at each start and saved before each
// verification, when another version left half a megabyte of elements this
// program does not read in it: one element of 30,000 attributes, or 4,000
// elements of 8 attributes each; and files near the largest a load takes.
// Load reads the file into the settings; Save writes them back with the
// unread elements.

#include <benchmark/benchmark.h>

#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "tests/app/shell/UnreadConfigurations.h"
#include "tests/support/TempDir.h"

#include <string>

namespace {

struct Device {
    qmtest::TempDir root;
    Device()
    {
        DeviceRoot::setRoot(QString::fromStdString(root.path()));
        gDebugMode = 0;
    }
    std::string configPath() const { return root.file("qmzelto.conf"); }
};

Device &device()
{
    static Device *made = new Device;
    return *made;
}

// The two files of another version, then two near the 1 MiB a load takes:
// empty elements one to a line, which Save's indentation makes too large to
// keep, and elements of 64 attributes, the most an element keeps, laid out
// as Save writes them, so that they are kept.
std::string fileText(int which)
{
    const size_t kFileBytes = 1040000;
    std::string elements;
    switch (which) {
    case 0:
        return unread::oneElementOfManyAttributes();
    case 1:
        return unread::manyElementsOfFewAttributes();
    case 2:
        while (elements.size() < kFileBytes)
            elements += "<E/>\n";
        return unread::configuration(elements);
    default: {
        std::string element = "        <E";
        for (char first = 'a'; first < 'e'; ++first)
            for (char second = 'a'; second < 'q'; ++second)
                element += std::string(" ") + first + second + "=\"\"";
        element += "/>\n";
        while (elements.size() < kFileBytes)
            elements += element;
        return unread::configuration(elements);
    }
    }
}

const char *fileName(int which)
{
    const char *const names[] = {"one_element_30000_attributes", "4000_elements_8_attributes",
                                 "1MB_empty_elements", "1MB_elements_64_attributes"};
    return names[which];
}

void BM_LoadConfiguration(benchmark::State &state)
{
    Device &d = device();
    const std::string text = fileText(static_cast<int>(state.range(0)));
    qmtest::writeFile(d.configPath(), text);
    Configuration &config = Configuration::getInstance();
    for (auto _ : state) {
        if (!config.load() || config.BatteryLoopInt != 2000) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetLabel(fileName(static_cast<int>(state.range(0))));
    state.counters["file_bytes"] = double(text.size());
}

void BM_SaveConfiguration(benchmark::State &state)
{
    Device &d = device();
    const std::string text = fileText(static_cast<int>(state.range(0)));
    Configuration &config = Configuration::getInstance();
    for (auto _ : state) {
        // Each save starts from the file as another version left it.
        state.PauseTiming();
        qmtest::writeFile(d.configPath(), text);
        const bool loaded = config.load();
        state.ResumeTiming();
        if (!loaded || !config.Save()) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetLabel(fileName(static_cast<int>(state.range(0))));
    state.counters["saved_bytes"] = double(qmtest::readFile(d.configPath()).size());
}

BENCHMARK(BM_LoadConfiguration)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveConfiguration)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
