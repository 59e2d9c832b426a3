/*
 * Tests the SRP store, in which a manager built with an area count holds one profile vector and
 * one property block per area, each reachable by index. Free functions act on whichever area was
 * last selected through SetCurrAreaSRPVectorPtr and SetCurrSRPAreaPropertiesPtr. The fixture
 * selects area 0 before each test, so calls such as AddNewSRPToCurrVector and
 * SetCurrentSRPAreaModulationValueToRow land there. The global srpAreaVector reflects the live
 * manager, and deleting the manager empties it and nulls currentAreaSRPVector. With no selection,
 * the free functions record nothing.
 */
#include "SRP_Files/SRPMgr.h"

#include <gtest/gtest.h>

#include "SRP_Files/SRPExp.h"

namespace {

class SRPStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new SRPMgr(1);
        // Both pointers must be set, because the free setters write through them; a test that
        // replaces the manager has to select an area again, as the clearing test does.
        SetCurrAreaSRPVectorPtr(manager->GetPtrToAreaSRPVector(0));
        SetCurrSRPAreaPropertiesPtr(manager->GetSRPAreaProperties(0));
    }
    void TearDown() override { delete manager; }

    // Reads area 0's grid from the global srpAreaVector rather than through the manager, so the
    // checks also show what the globals hold.
    const ModulationCell &cell(int row, int column) const { return srpAreaVector[0]->modulation[row][column]; }

    SRPMgr *manager = nullptr;
};

TEST_F(SRPStoreTest, ANewAreaStartsUnset)
{
    const SRPAreaProperties *p = manager->GetSRPAreaProperties(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->top, -1);
    EXPECT_EQ(p->bottom, -1);
    EXPECT_EQ(p->zeroScanIndex, -1);
    EXPECT_EQ(p->grades[0].letter, 'Z');
    EXPECT_EQ(cell(10, 10).used, 0);
}

TEST_F(SRPStoreTest, IndexesOutOfRangeAnswerNull)
{
    EXPECT_EQ(manager->GetPtrToAreaSRPVector(1), nullptr);
    EXPECT_EQ(manager->GetSRPAreaProperties(-1), nullptr);
}

TEST_F(SRPStoreTest, ModulationValuesAreShiftedByTheirLayout)
{
    // Layout 0 shifts the cell by one: column 52, row 0 is stored in cell row 1, column 53, and
    // the area's modulationOffset becomes 1. The cell keeps the unshifted coordinates, and the
    // argument 5 reads back as marked 1.
    SetCurrentSRPAreaModulationValueToRow(52, 0, 77, 5, 9, 0);
    const ModulationCell &stored = cell(1, 53);
    EXPECT_EQ(stored.used, 1);
    EXPECT_EQ(stored.value, 77);
    EXPECT_EQ(stored.marked, 1);
    EXPECT_EQ(stored.extra, 9);
    EXPECT_EQ(stored.column, 52);
    EXPECT_EQ(stored.row, 0);
    EXPECT_EQ(manager->GetSRPAreaProperties(0)->modulationOffset, 1);

    // The value 66 must appear in no row of column 53, where the previous value already sits.
    SetCurrentSRPAreaModulationValueToRow(53, 0, 66, 0, 0, 0);
    for (int r = 0; r < SRP_MODULATION_GRID; ++r)
        EXPECT_NE(cell(r, 53).value, 66);

    // Layout 1 shifts by 27: position (0,0) is stored in cell (27,27), and the offset becomes 27.
    SetCurrentSRPAreaModulationValueToRow(0, 0, 55, 0, 0, 1);
    EXPECT_EQ(cell(27, 27).value, 55);
    EXPECT_EQ(manager->GetSRPAreaProperties(0)->modulationOffset, 27);
    // Layout 7 leaves the offset at 27 from the previous call, and cell (0,0) stays unused, so the
    // value is not written unshifted.
    SetCurrentSRPAreaModulationValueToRow(0, 0, 44, 0, 0, 7);
    EXPECT_EQ(manager->GetSRPAreaProperties(0)->modulationOffset, 27);
    EXPECT_EQ(cell(0, 0).used, 0);
}

TEST_F(SRPStoreTest, ScanGradesGoToTheLastProfile)
{
    // Two profiles are added so the grade can be seen to reach the second, last-added one.
    AddNewSRPToCurrVector();
    ScanRP *last = AddNewSRPToCurrVector();
    // Grade number 2 reads back as letter 'C', and the slot index 3 is also stored as the grade's
    // type.
    SetCurrentSRPScanGrade(3, 45, 2);
    EXPECT_EQ(last->properties.scanGrades[3].value, 45);
    EXPECT_EQ(last->properties.scanGrades[3].gradeNumber, 2);
    EXPECT_EQ(last->properties.scanGrades[3].letter, 'C');
    EXPECT_EQ(last->properties.scanGrades[3].type, 3);
    // Slot 10 adds no profile; the vector still holds exactly the two added above.
    SetCurrentSRPScanGrade(10, 1, 1);
    EXPECT_EQ(manager->GetPtrToAreaSRPVector(0)->size(), 2u);
}

// Emptying the area leaves the other areas' profiles and takes new ones.
TEST_F(SRPStoreTest, ClearingTheAreaEmptiesItsProfiles)
{
    // The area is rebuilt with two areas, and area 1 is given one profile first, so clearing area
    // 0 can be seen to leave it alone.
    delete manager;
    manager = new SRPMgr(2);
    SetCurrAreaSRPVectorPtr(manager->GetPtrToAreaSRPVector(1));
    AddNewSRPToCurrVector();
    SetCurrAreaSRPVectorPtr(manager->GetPtrToAreaSRPVector(0));
    AddNewSRPToCurrVector();
    AddNewSRPToCurrVector();
    ClearCurrAreaSRP();
    EXPECT_EQ(manager->GetPtrToAreaSRPVector(0)->size(), 0u);
    EXPECT_EQ(manager->GetPtrToAreaSRPVector(1)->size(), 1u);
    ScanRP *next = AddNewSRPToCurrVector();
    ASSERT_EQ(manager->GetPtrToAreaSRPVector(0)->size(), 1u);
    EXPECT_EQ(manager->GetPtrToAreaSRPVector(0)->front(), next);
}

TEST_F(SRPStoreTest, AreaFields)
{
    SetCurrentSRPAreaTLRB(10, 20, 300, 400);
    SetCurrentSRPAreaZeroScanIndex(7);
    // Any nonzero flag reads back as 1, so 5 gives 1.
    SetSRPShouldWrite(5);
    const SRPAreaProperties *p = manager->GetSRPAreaProperties(0);
    EXPECT_EQ(p->top, 10);
    EXPECT_EQ(p->left, 20);
    EXPECT_EQ(p->right, 300);
    EXPECT_EQ(p->bottom, 400);
    EXPECT_EQ(p->zeroScanIndex, 7);
    EXPECT_EQ(GetSRPShouldWrite(), 1);
}

TEST_F(SRPStoreTest, ANewManagerAfterOneWithThreeAreasHasItsOwnAreasOnly)
{
    // Deleting the manager empties the global area list and the current selection, so a following
    // manager with one area starts from one area rather than four.
    delete manager;
    manager = new SRPMgr(3);
    EXPECT_EQ(srpAreaVector.size(), 3u);
    delete manager;
    EXPECT_TRUE(srpAreaVector.empty());
    EXPECT_EQ(currentAreaSRPVector, nullptr);
    manager = new SRPMgr(1);
    EXPECT_EQ(srpAreaVector.size(), 1u);
}

TEST(SRPLetters, LetterOfAGradeNumber)
{
    // Both 0 and 5 give 'F'; taken with 2 giving 'C' in the grade test, 4 is the only number here
    // that gives 'A'.
    EXPECT_EQ(letterGrade(-1), '-');
    EXPECT_EQ(letterGrade(5), 'F');
    EXPECT_EQ(letterGrade(4), 'A');
    EXPECT_EQ(letterGrade(0), 'F');
}

TEST(SRPLetters, WithoutASelectionNothingIsRecorded)
{
    // With both selections null, AddNewSRPToCurrVector answers nullptr, clearing and setting
    // bounds change nothing, and the write flag reads 0.
    SetCurrAreaSRPVectorPtr(nullptr);
    SetCurrSRPAreaPropertiesPtr(nullptr);
    EXPECT_EQ(AddNewSRPToCurrVector(), nullptr);
    ClearCurrAreaSRP();
    SetCurrentSRPAreaTLRB(1, 2, 3, 4);
    EXPECT_EQ(GetSRPShouldWrite(), 0);
}

}  // namespace
