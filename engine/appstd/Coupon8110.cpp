// The North American coupon code of GS1 AI 8110.

#include "engine/appstd/DataParserBase.h"

// pending: the coupon's elements and their checks; until then the data is
// taken whole as one field that fails, so a coupon never passes unchecked.
void DataParserBase::Verify_ai_8110()
{
    InitDataField();
    while (!AtEnd()) {
        fieldBuffer.push_back(static_cast<char>(Cur()));
        IncreaseDataStr(1);
    }
    AddField(TranslateString(current->description), fieldBuffer, APPSTD_ERR_PARSE);
    CloseIdentifier(PARSE_END);
}

// pending: the offer sentence; until then it is empty.
void DataParserBase::CouponInterpretation(unsigned char *out, size_t size)
{
    if (size > 0)
        out[0] = 0;
}
