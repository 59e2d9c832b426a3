#include "engine/aztec/AztecModuleSource.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "engine/aztec/AztecModuleCentre.h"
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
};

ImageModules imageModules;

}  // namespace

AztecModuleSource *aztecModules = &imageModules;
