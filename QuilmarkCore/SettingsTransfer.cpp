#include "QuilmarkCore/QuilmarkCore.h"

#include <cstdio>

namespace {

// The largest factor the record's 16-bit field holds.
constexpr uint32_t kMaxMilFactor = 65535;

}  // namespace

void QuilmarkCore::SetQuilmarkSettings(unsigned char context)
{
    const QuilmarkSystemSettings* SystemSource = settingsHolder->systemSettings;
    const QuilmarkContextSettings* ContextSource = settingsHolder->context(context);
    Settings* record = currentSystemSetup;
    const uint16_t lastMilFactor = record->MilFactor();

#define QM_COPY_SETTING(SOURCE, T, NAME, OFFSET) \
    record->Set##NAME(static_cast<T>(SOURCE##Source->Get##SOURCE##NAME()));
    QM_SETTINGS_FIELDS(QM_COPY_SETTING)
#undef QM_COPY_SETTING

    // The mil factor is the camera's scale: apertures, X dimensions and
    // heights are divided by it. A factor the record's 16 bits cannot hold,
    // or 0, is refused here and the record keeps its last factor (the
    // settings' default when it had none): with 0 the blurs would take
    // apertures many times too wide, and a factor narrowed into the field
    // would be another scale than the one asked for. The settings take the
    // kept factor too, so the refusal is said once and not again at every
    // pass.
    const uint32_t requested = SystemSource->GetSystemMilFactor();
    if (requested == 0 || requested > kMaxMilFactor) {
        const uint16_t kept = lastMilFactor != 0 ? lastMilFactor
                                                 : static_cast<uint16_t>(QuilmarkSystemSettings{}.GetSystemMilFactor());
        std::fprintf(stderr, "MilFactor %u refused: the camera's scale needs a factor from 1 to %u; %u is kept\n",
                     static_cast<unsigned>(requested), static_cast<unsigned>(kMaxMilFactor), static_cast<unsigned>(kept));
        record->SetMilFactor(kept);
        settingsHolder->systemSettings->SetSystemMilFactor(kept);
    }

    // The engine keeps no password: whatever the settings objects hold, the
    // record (and so every settings file written from it) carries zeros there.
    record->ClearPasswords();

    // The numeric pass grade is set last, so it decides both fields.
    SetSettingPassGrade(static_cast<char>(ContextSource->GetContextPassGrade()));
    SetSettingNumericPassGrade(ContextSource->GetContextNumericPassGrade());

    SetNumSteps(ContextSource->GetContextNumScans());
}
