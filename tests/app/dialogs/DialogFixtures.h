#pragma once

#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"

#include "tests/app/shell/SimulatedDeviceWindow.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Settings changed for one test and put back when the guard goes.
class SettingsGuard
{
public:
    SettingsGuard() = default;
    SettingsGuard(const SettingsGuard &) = delete;
    SettingsGuard &operator=(const SettingsGuard &) = delete;
    ~SettingsGuard() { restore(); }

    template <typename T, typename V>
    void set(T &field, const V &value)
    {
        const T old = field;
        undo.push_back([&field, old] { field = old; });
        field = value;
    }

    void restore()
    {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
        undo.clear();
    }

private:
    std::vector<std::function<void()>> undo;
};

// A main window on a simulated device whose folder camera serves the frames
// the test writes; the settings the window and the camera dialogs read set
// here, the working folder the test's own.
class DialogWindowTest : public SimulatedDeviceWindowTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceWindowTest::SetUp();
        Configuration &config = Configuration::getInstance();
        const QString working = QString::fromStdString(work.path());
        set(config.WorkingDir, working);
        set(config.ConfigDir, working);
        set(config.CameraLoopInt, 60000);
        set(config.CameraLoopTimeout, 600);
        set(config.CameraTimeoutEnabled, false);
        set(config.BatteryLoopInt, 5000);
        set(config.LimitVerify, false);
        set(config.AutoPrint, false);
        set(config.DebugMode, false);
        set(config.AimDpmReportOptsMask, 1);
        set(config.AdvancedCalibrationEnabled, false);
        set(config.DotPeenEnabled, false);
        set(config.UseSelectedArea, false);
        set(config.CameraFlippedVertical, false);
        set(config.FrameRate, 33);
        set(config.ShutterSpeed, 15.0);
        set(config.CalibratedShutterSpeed, 15.0);
    }

    void TearDown() override
    {
        window.reset();
        settings.restore();
        SimulatedDeviceWindowTest::TearDown();
    }

    template <typename T, typename V>
    void set(T &field, const V &value)
    {
        settings.set(field, value);
    }

    // The main window shown, its lights settling at once.
    void startWindow()
    {
        window = std::make_unique<MainWindow>();
        window->captureSettleMs = 0;
        window->show();
        QCoreApplication::processEvents();
    }

    SettingsGuard settings;
    std::unique_ptr<MainWindow> window;
};
