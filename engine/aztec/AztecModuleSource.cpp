#include "engine/aztec/AztecModuleSource.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "engine/aztec/AztecModuleCentre.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"

namespace {

// The camera frame: centres from the module-centre search at the symbol's
// module size, values from the black/white plane and the symbol's polarity.
class ImageModules : public AztecModuleSource {
public:
    MyFloatPoint Centre(MyFloatPoint predicted, const Aline &a, const Aline &b) override
    {
        return FindCenter(predicted, AztecSymbol.moduleSize, a, b);
    }
    int Dark(MyFloatPoint p) override
    {
        const bool below = bmp->Getpixelthresh(static_cast<unsigned>(p.x + 0.5f), static_cast<unsigned>(p.y + 0.5f)) <
                           static_cast<int>(bmp->GetThresh());
        return below != (AztecSymbol.inverted != 0) ? 1 : 0;
    }
    MyFloatPoint GridCentre(MyFloatPoint predicted, MyFloatPoint along, MyFloatPoint across, float pitch, int dark,
                            bool crossing) override
    {
        const bool imageDark = (dark != 0) != (AztecSymbol.inverted != 0);
        if (!crossing) return CentreBetweenEdges(predicted, along, pitch, imageDark);
        return withNeighbours(withNeighbours(predicted, along, pitch, imageDark), across, pitch, imageDark);
    }

private:
    // Where grid lines cross, the module has the other colour on all four
    // sides: blurred, it shows narrow and faint, its neighbours clearer. Its
    // middle along u is the mean of its own and of its two neighbours'.
    static MyFloatPoint withNeighbours(MyFloatPoint p, MyFloatPoint u, float pitch, bool dark)
    {
        const MyFloatPoint own = CentreBetweenEdges(p, u, pitch, dark);
        const MyFloatPoint before =
            CentreBetweenEdges(MyFloatPoint{p.x - pitch * u.x, p.y - pitch * u.y}, u, pitch, !dark);
        const MyFloatPoint after =
            CentreBetweenEdges(MyFloatPoint{p.x + pitch * u.x, p.y + pitch * u.y}, u, pitch, !dark);
        return MyFloatPoint{(own.x + (before.x + after.x) / 2.0f) / 2.0f, (own.y + (before.y + after.y) / 2.0f) / 2.0f};
    }
};

ImageModules imageModules;

}  // namespace

MyFloatPoint AztecModuleSource::GridCentre(MyFloatPoint predicted, MyFloatPoint along, MyFloatPoint across, float,
                                           int, bool)
{
    return Centre(predicted, AztecLineThrough(predicted, along), AztecLineThrough(predicted, across));
}

AztecModuleSource *aztecModules = &imageModules;
