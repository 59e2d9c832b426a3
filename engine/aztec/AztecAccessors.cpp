/*
 * Read-only getters over an Aztec result record, each returning one field unchanged with no
 * checks, so s must not be null. The buffer getters hand back the stored pointers themselves, not
 * copies.
 */
#include "engine/aztec/AztecAccessors.h"

#include "engine/aztec/AztecSymbol.h"

int GetMsgLen(const AZTEC_SYMBOL *s)
{
    return s->msgLen;
}

char *GetMsgBuff(const AZTEC_SYMBOL *s)
{
    return s->msgBuff;
}

int GetFPDGrade(const AZTEC_SYMBOL *s)
{
    return s->fpdGrade;
}

int GetSegmentAGrade(const AZTEC_SYMBOL *s)
{
    return s->segmentAGrade;
}

int GetSegmentBGrade(const AZTEC_SYMBOL *s)
{
    return s->segmentBGrade;
}

int GetAztecSize(const AZTEC_SYMBOL *s)
{
    return s->size;
}

int GetAztecCwds(const AZTEC_SYMBOL *s)
{
    // Converted to int for the caller, as with the data codeword count and the erasures.
    return static_cast<int>(s->aztecCwds);
}

int GetAztecDataCwds(const AZTEC_SYMBOL *s)
{
    return static_cast<int>(s->aztecDataCwds);
}

int GetAztecEccCwds(const AZTEC_SYMBOL *s)
{
    return s->aztecEccCwds;
}

int GetAztecErrorsCorrected(const AZTEC_SYMBOL *s)
{
    return s->errorsCorrected;
}

int GetAztecErasuresCorrected(const AZTEC_SYMBOL *s)
{
    return static_cast<int>(s->erasuresCorrected);
}

int GetModeAztecEccCwds(const AZTEC_SYMBOL *s)
{
    return s->modeEccCwds;
}

int GetModeAztecErrorsCorrected(const AZTEC_SYMBOL *s)
{
    return s->modeErrorsCorrected;
}

int AztecInverted(const AZTEC_SYMBOL *s)
{
    return s->inverted;
}

int GetAppendMsgLen(const AZTEC_SYMBOL *s)
{
    return s->appendMsgLen;
}

char *GetAppendMsgBuff(const AZTEC_SYMBOL *s)
{
    return s->appendMsgBuff;
}
