/*
 * Builds and releases the heap parts of the station record: a zero-filled board record and two
 * accumulators, each of which is calloc'd and then initialised by Accum_Init. Quilmark_Init undoes
 * its earlier steps on any failure and returns 0. FreeQuilmark releases in reverse order.
 */
#include "QuilmarkCore/Quilmark.h"

#include <cstdlib>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/linear/Accumulator.h"

Quilmark qm;

namespace {

ANSI_Accum *new_accumulator()
{
    // The accumulator is zero-filled before Accum_Init runs.
    ANSI_Accum *accum = static_cast<ANSI_Accum *>(std::calloc(1, sizeof(ANSI_Accum)));
    if (accum == nullptr)
        return nullptr;
    if (!Accum_Init(accum)) {
        // A failed Accum_Init frees only the raw block, without calling Accum_Free.
        std::free(accum);
        return nullptr;
    }
    return accum;
}

void delete_accumulator(ANSI_Accum *accum)
{
    if (accum == nullptr)
        return;
    Accum_Free(accum);
    std::free(accum);
}

}  // namespace

int Quilmark_Init(Quilmark *q)
{
    // A failed step releases what the earlier steps obtained, so the caller
    // can stop the start-up cleanly on the 0 result.
    q->board = static_cast<Qmboard *>(std::calloc(1, sizeof(Qmboard)));
    if (q->board == nullptr)
        return 0;
    q->primary_accum = new_accumulator();
    if (q->primary_accum == nullptr) {
        std::free(q->board);
        q->board = nullptr;
        return 0;
    }
    q->component_accum = new_accumulator();
    if (q->component_accum == nullptr) {
        delete_accumulator(q->primary_accum);
        q->primary_accum = nullptr;
        std::free(q->board);
        q->board = nullptr;
        return 0;
    }
    // The primary accumulator is the current one until something else switches it.
    q->current_accum = q->primary_accum;
    q->settings[0] = &op_settings1;
    q->settings[1] = &op_settings2;
    q->settings[2] = &op_settings3;
    q->settings[3] = &op_settings4;
    return 1;
}

void FreeQuilmark(Quilmark *q)
{
    // delete_accumulator ignores null, so fields cleared by a failed Quilmark_Init are passed
    // over.
    delete_accumulator(q->component_accum);
    delete_accumulator(q->primary_accum);
    std::free(q->board);
}
