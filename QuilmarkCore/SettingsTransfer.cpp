#include "QuilmarkCore/QuilmarkCore.h"

void QuilmarkCore::SetQuilmarkSettings(unsigned char context)
{
    const QuilmarkSystemSettings* SystemSource = settingsHolder->systemSettings;
    const QuilmarkContextSettings* ContextSource = settingsHolder->context(context);
    Settings* record = currentSystemSetup;

#define QM_COPY_SETTING(SOURCE, T, NAME, OFFSET) \
    record->Set##NAME(static_cast<T>(SOURCE##Source->Get##SOURCE##NAME()));
    QM_SETTINGS_FIELDS(QM_COPY_SETTING)
#undef QM_COPY_SETTING

    // The engine keeps no password: whatever the settings objects hold, the
    // record (and so every settings file written from it) carries zeros there.
    record->ClearPasswords();

    // The numeric pass grade is set last, so it decides both fields.
    SetSettingPassGrade(static_cast<char>(ContextSource->GetContextPassGrade()));
    SetSettingNumericPassGrade(ContextSource->GetContextNumericPassGrade());

    SetNumSteps(ContextSource->GetContextNumScans());
}
