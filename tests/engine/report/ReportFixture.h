#pragma once

// A report sink in a fresh working directory: default settings with a chosen
// printer type, the printer object, and "tsp.dat", "print.txt" and
// "report.html" open as the pre-scan opens them.

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/report/BitImage.h"
#include "engine/report/GuiResults.h"
#include "engine/report/HtmlReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/PagePrinter.h"
#include "engine/report/ReportText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Base: the test class the sink is added to (another fixture's state first).
template <class Base = ::testing::Test>
class ReportSink : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        alloc_printer_mem();
        error_status = 144;
        laser_display_flag = 0;
        print_flag = display_flag = send_flag = xmlReport = 0;
        gs1FuncFlag = 0;
        page_printer_reset();
        ResetForNewCode();
        // State that opening files and frames keeps, as at program start.
        htmlPrinterSetHeight(10);
        frame_origin(0, 0);
        frame_logical(0, 0);
    }

    void TearDown() override
    {
        closeFiles();
        free_printer_mem();
        Base::TearDown();
    }

    void setPrinterType(int type) { op_settings1.SetPrinterType(static_cast<int8_t>(type)); }

    // Opens the three report files as a verification pass does.
    void openFiles(const char *subtitle = "Jan 01 2024 10:00:00")
    {
        htmlPrinterInit("report.html", subtitle);
        printerOutFile = std::fopen("print.txt", "wb");
        starPrinterFile = std::fopen("tsp.dat", "wb");
    }

    void closeFiles()
    {
        if (printerOutFile != nullptr)
            std::fclose(printerOutFile);
        if (starPrinterFile != nullptr)
            std::fclose(starPrinterFile);
        printerOutFile = nullptr;
        starPrinterFile = nullptr;
        htmlPrinterFileClose("none");
    }

    std::string tsp() const { return qmtest::readFile(dir.file("tsp.dat")); }
    std::string printTxt() const { return qmtest::readFile(dir.file("print.txt")); }
    std::string html() const { return qmtest::readFile(dir.file("report.html")); }

    qmtest::TempDir dir;
};

using ReportSinkTest = ReportSink<>;
