/*
 * Turns the corrected data codewords into message text. AztecDataDecode unstuffs the codewords
 * into s->bits. Decoder::run then reads groups of width_ bits and passes each to handle, which
 * dispatches on mode_. Latches and shifts set mode_ and width_ for the next read. Text goes
 * through store, either to msgBuff or, while the structured-append identifier is open, to
 * appendMsgBuff. Binary Shift bytes and FNC1 always go to msgBuff. decodeState records an opening
 * M/L U/L, which allows the append header before any text.
 */
#include "engine/aztec/AztecHighLevel.h"

#include "QuilmarkCore/EngineStartup.h"
#include "engine/aztec/AztecDataBits.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/report/ReportText.h"

namespace {

enum Mode { UPPER = 1, LOWER, MIXED, PUNCT, DIGIT, BINARY, FLG_ARG };

constexpr char kGroupSeparator = 29;

class Decoder {
public:
    explicit Decoder(AZTEC_SYMBOL *s) : s_(s), flags_(dm_outFlags()) {}

    bool run()
    {
        const uint32_t limit = s_->bitCount;
        uint32_t pos = 0;
        while (pos < limit && !overflow_) {
            const unsigned v = getbits(s_->bits, pos, width_, limit);
            pos += width_;
            handle(v);
            // Fewer than width_ bits left are padding, so the loop ends instead of reading past
            // limit.
            if (pos + width_ > limit) pos = limit;
        }
        // On overflow the partial text is discarded, and false makes AztecDataDecode return 0.
        if (overflow_) {
            s_->msgLen = 0;
            s_->msgBuff[0] = '\0';
            return false;
        }
        s_->msgBuff[s_->msgLen] = '\0';
        if (s_->appendMsgLen != 0 && s_->decodeState == 3) s_->appendMsgBuff[s_->appendMsgLen] = '\0';
        return true;
    }

private:
    AZTEC_SYMBOL *s_;
    unsigned char *flags_;
    int mode_ = UPPER;
    unsigned width_ = 5;
    // shiftPending_ and returnMode_ make a shift last exactly one codeword, because handle
    // restores returnMode_ before that codeword's table routine runs.
    bool shiftPending_ = false;
    int returnMode_ = UPPER;
    bool idMode_ = false;
    // headerStep_ is 0 before the header, 1 after the identifier closed, 2 once the position
    // letter is read, and 3 once the total is read.
    int headerStep_ = 0;
    int byteCount_ = 0;
    int bytesRead_ = 0;
    int eciLeft_ = 0;
    int flgReturn_ = PUNCT;
    bool overflow_ = false;

    static unsigned widthOf(int mode) { return mode == DIGIT ? 4 : 5; }

    void setMode(int mode)
    {
        mode_ = mode;
        width_ = widthOf(mode);
    }

    void shiftTo(int mode)
    {
        returnMode_ = mode_;
        shiftPending_ = true;
        setMode(mode);
    }

    void toMessage(char c)
    {
        if (s_->msgLen >= OUT_MSG_BUF_SIZE - 1) {
            overflow_ = true;
            return;
        }
        s_->msgBuff[s_->msgLen++] = c;
    }

    void store(char c)
    {
        if (!idMode_) {
            toMessage(c);
        } else if (s_->appendMsgLen < AZTEC_APPEND_ID_SIZE - 1) {
            s_->appendMsgBuff[s_->appendMsgLen++] = c;
        }
    }

    bool headerMayStart() const { return s_->msgLen == 0 && s_->appendMsgLen == 0 && s_->decodeState == 3; }

    // At the header's start a space opens the identifier and the next space closes it; every other
    // space is text.
    void space()
    {
        if (!idMode_ && headerStep_ == 0 && headerMayStart()) {
            idMode_ = true;
        } else if (idMode_) {
            idMode_ = false;
            headerStep_ = 1;
        } else {
            store(' ');
        }
    }

    void letter(char c)
    {
        // Without an identifier the first letter is the position; after one, step 1 waits for it.
        // For example, 'A' then 'C' give appendPosition 65 and appendTotal 67.
        if (!idMode_ && headerStep_ == 0 && headerMayStart()) {
            s_->appendPosition = static_cast<uint8_t>(c);
            headerStep_ = 2;
        } else if (headerStep_ == 1) {
            s_->appendPosition = static_cast<uint8_t>(c);
            headerStep_ = 2;
        } else if (headerStep_ == 2) {
            s_->appendTotal = static_cast<uint8_t>(c);
            s_->appendTerm = 0;
            headerStep_ = 3;
        } else {
            store(c);
        }
    }

    void handle(unsigned v)
    {
        if (mode_ == BINARY) return binary(v);
        if (mode_ == FLG_ARG) return flag(v);
        // table is read before the shift is undone, so the shifted table decodes this codeword
        // while mode_ already holds the mode to return to. A latch inside the routine still
        // overrides it.
        const int table = mode_;
        if (shiftPending_) {
            setMode(returnMode_);
            shiftPending_ = false;
        }
        switch (table) {
        case UPPER: return upper(v);
        case LOWER: return lower(v);
        case MIXED: return mixed(v);
        case PUNCT: return punct(v);
        default: return digit(v);
        }
    }

    // Values 0, 1, 29 (M/L), 30 and 31 of Upper and Lower; false for the others.
    bool common(unsigned v, int table)
    {
        switch (v) {
        case 0: shiftTo(PUNCT); return true;
        case 1: space(); return true;
        case 29: setMode(MIXED); return true;
        case 30: setMode(DIGIT); return true;
        case 31: binaryShift(table); return true;
        default: return false;
        }
    }

    void upper(unsigned v)
    {
        // M/L as the very first codeword sets bit 1 of decodeState, and mixed then completes the
        // marker.
        if (v == 29 && s_->msgLen == 0) s_->decodeState |= 1;
        if (common(v, UPPER)) return;
        if (v == 28) return setMode(LOWER);
        letter(static_cast<char>(v + 63));
    }

    void lower(unsigned v)
    {
        if (common(v, LOWER)) return;
        if (v == 28) return shiftTo(UPPER);
        // Lower v = 2 gives 97 (Upper gives 65); 28 shifts to Upper for one codeword.
        letter(static_cast<char>(v + 95));
    }

    void mixed(unsigned v)
    {
        static constexpr char kSymbols[] = {64, 92, 94, 95, 96, 124, 126, 127};
        if (v == 0) return shiftTo(PUNCT);
        if (v == 1) return space();
        // Mixed 2 to 14 give codes 1 to 13, 15 to 19 give 27 to 31, and 20 to 27 index kSymbols.
        if (v <= 14) return store(static_cast<char>(v - 1));
        if (v <= 19) return store(static_cast<char>(v + 12));
        if (v <= 27) return store(kSymbols[v - 20]);
        if (v == 28) return setMode(LOWER);
        if (v == 29) {
            // M/L followed directly by U/L, with nothing decoded yet, sets decodeState to 3, which
            // headerMayStart requires.
            if (s_->msgLen == 0 && s_->decodeState == 1) s_->decodeState = 3;
            return setMode(UPPER);
        }
        if (v == 30) return setMode(PUNCT);
        binaryShift(MIXED);
    }

    void punct(unsigned v)
    {
        static constexpr char kPairs[] = {'.', ',', ':'};
        static constexpr char kBrackets[] = {'[', ']', '{', '}'};
        if (v == 0) {
            // After a P/S, mode_ already holds the mode to return to, so FLG(n) resumes there; the
            // 3-bit n is read next.
            flgReturn_ = mode_;
            mode_ = FLG_ARG;
            width_ = 3;
            return;
        }
        if (v == 1) return store('\r');
        if (v == 2) {
            store('\r');
            return store('\n');
        }
        if (v <= 5) {
            store(kPairs[v - 3]);
            return space();
        }
        if (v <= 20) return store(static_cast<char>(v + 27));
        if (v <= 26) return store(static_cast<char>(v + 37));
        if (v <= 30) return store(kBrackets[v - 27]);
        setMode(UPPER);
    }

    void digit(unsigned v)
    {
        if (eciLeft_ > 0) {
            // The ECI designator names the data's character set; it is no
            // data itself.
            if (--eciLeft_ == 0) setMode(flgReturn_);
            return;
        }
        if (v == 0) return shiftTo(PUNCT);
        if (v == 1) return space();
        if (v <= 11) return store(static_cast<char>(v + 46));
        if (v <= 13) return store(v == 12 ? ',' : '.');
        if (v == 14) return setMode(UPPER);
        shiftTo(UPPER);
    }

    // The bytes end in the mode the Binary Shift was read in: after U/S B/S
    // that is Upper, the shift being spent on the Binary Shift.
    void binaryShift(int table)
    {
        returnMode_ = table;
        mode_ = BINARY;
        width_ = 5;
    }

    void binary(unsigned v)
    {
        // A 5-bit count of 0 means an 11-bit count follows, increased by 31: an 11-bit 5 reads 36
        // bytes, so the count is never 0.
        if (width_ == 5 && v == 0) {
            width_ = 11;
            return;
        }
        if (width_ == 5 || width_ == 11) {
            byteCount_ = width_ == 5 ? static_cast<int>(v) : static_cast<int>(v) + 31;
            bytesRead_ = 0;
            width_ = 8;
            return;
        }
        // Bytes bypass store, so an open identifier receives none of them.
        toMessage(static_cast<char>(v));
        if (++bytesRead_ >= byteCount_) setMode(returnMode_);
    }

    void flag(unsigned n)
    {
        if (n == 0) {
            if (s_->msgLen == 0) gs1FuncFlag = 1;
            // flags_ holds DM_OUT_FLAGS_SIZE entries, and a position past it ends the decode like
            // a full message.
            if (s_->msgLen >= DM_OUT_FLAGS_SIZE) {
                overflow_ = true;
                return;
            }
            const int at = s_->msgLen;
            toMessage(kGroupSeparator);
            // The flag distinguishes this FNC1 separator from a data byte of the same value.
            if (!overflow_) flags_[at] = 1;
            return setMode(flgReturn_);
        }
        // n from 1 to 7 reads n digit codewords that are not output.
        eciLeft_ = static_cast<int>(n);
        setMode(DIGIT);
    }
};

}  // namespace

int AztecDataDecode(AZTEC_SYMBOL *s)
{
    s->msgLen = 0;
    s->bitCount = 0;
    s->appendMsgLen = 0;
    s->decodeState = 0;
    const uint32_t count = s->aztecDataCwds <= AZTEC_MAX_CODEWORDS ? s->aztecDataCwds : AZTEC_MAX_CODEWORDS;
    const int b = s->cwBits;
    const int32_t stuffedOnes = (1 << b) - 2;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t v = s->cwds[i];
        // A codeword of value 1 or 2^b - 2 carries a stuffed last bit, which is dropped: with b =
        // 6, 62 (111110) yields 11111.
        const int kept = (v == 1 || v == stuffedOnes) ? b - 1 : b;
        for (int k = b - 1; k >= b - kept; --k) s->bits[s->bitCount++] = static_cast<uint8_t>((v >> k) & 1);
    }
    s->appendPosition = 0;
    s->msgBuff = reinterpret_cast<char *>(outMsgBuf);
    gs1FuncFlag = 0;
    return Decoder(s).run() ? 1 : 0;
}
