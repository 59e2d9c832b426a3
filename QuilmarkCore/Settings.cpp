/*
 * Builds the built-in settings record, defines the four records and the active-record pointer, and
 * keeps the record's letter and numeric pass grades in step. Each global record is filled by
 * BuiltInSettings during static initialisation. The pass-grade setters write one form of the grade
 * to the active record and derive the other form from it.
 */
#include "QuilmarkCore/Settings.h"

#include "QuilmarkCore/QuilmarkCore.h"

Settings BuiltInSettings()
{
    // Value-initialisation zeroes all 293 bytes, so every field not set below reads 0, the
    // password bytes included.
    Settings s{};
    s.SetVersion(1);
    s.SetS_Size(SETTINGS_RECORD_SIZE);
    s.SetMid_Zone(500);
    s.SetNoiseThresh(8);
    s.SetElementNoiseThresh(8);
    s.SetCenter(4000);
    s.SetComPort(2);
    s.SetTraverseRamp(10);
    s.SetTraverseAccel(10);
    s.SetTraverseLength(4);
    s.SetZeroAccel(20);
    s.SetZeroRamp(400);
    s.SetZeroStopRamp(10);
    s.SetForwardSos(1);
    return s;
}

Settings op_settings1 = BuiltInSettings();
Settings op_settings2 = BuiltInSettings();
Settings op_settings3 = BuiltInSettings();
Settings op_settings4 = BuiltInSettings();
// As a global with no initialiser it starts as four null pointers until something fills it.
Settings* op_settings_array[4];
Settings* currentSystemSetup = &op_settings1;

float numeric_pass_grade_for_letter(int letterIndex)
{
    // Index 2 (C) has no case of its own and shares the default, 1.5, with every index outside
    // 0..4.
    switch (letterIndex) {
    case 0:
        return 0.0f;
    case 1:
        return 0.5f;
    case 3:
        return 2.5f;
    case 4:
        return 3.5f;
    default:
        return 1.5f;
    }
}

int8_t letter_pass_grade_for_numeric(float grade)
{
    // The thresholds are inclusive, so 2.9 gives 3. Each index 0..4 survives a round trip through
    // numeric_pass_grade_for_letter. A negative grade, or a NaN (every comparison false), gives 0.
    if (grade >= 3.5f)
        return 4;
    if (grade >= 2.5f)
        return 3;
    if (grade >= 1.5f)
        return 2;
    if (grade >= 0.5f)
        return 1;
    return 0;
}

void QuilmarkCore::SetSettingPrinterType(int32_t type)
{
    currentSystemSetup->SetPrinterType(static_cast<int8_t>(type));
    // When the active record is op_settings1, this writes the same field a second time.
    op_settings1.SetPrinterType(static_cast<int8_t>(type));
}

void QuilmarkCore::SetSettingPassGrade(char grade)
{
    currentSystemSetup->SetPassGrade(static_cast<int8_t>(grade));
    // The char is taken as an index 0..4. Any other value gets the 1.5 numeric grade, while the
    // letter field keeps the raw value.
    currentSystemSetup->SetNumericPassGrade(numeric_pass_grade_for_letter(grade));
}

void QuilmarkCore::SetSettingNumericPassGrade(float grade)
{
    currentSystemSetup->SetNumericPassGrade(grade);
    // The letter field is derived last, so after this call the two fields always agree.
    currentSystemSetup->SetPassGrade(letter_pass_grade_for_numeric(grade));
}
