#include "engine/datamatrix/DmxVerify.h"

#include <cstring>

#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/TdmFinder.h"

// pending: the grades of the decode angles.
void SaveDecodedInfo() {}

// pending: the decoded symbol's module rows.
int GetDMXRows()
{
    return 0;
}

// pending: the decoded symbol's module columns.
int GetDMXCols()
{
    return 0;
}

// pending: the aperture of the Data Matrix grading.
float GetDMXAperture()
{
    return 0.0f;
}

// pending: the data regions the finder recorded.
int GetDMXNumDataRegions()
{
    return 0;
}

// pending: corner points of the data regions.
MyFloatPoint GetDMXUpperLeftPoint(int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: as GetDMXUpperLeftPoint.
MyFloatPoint GetDMXUpperRightPoint(int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: as GetDMXUpperLeftPoint.
MyFloatPoint GetDMXLowerLeftPoint(int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: as GetDMXUpperLeftPoint.
MyFloatPoint GetDMXLowerRightPoint(int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: grid coordinates of the data regions.
int GetDMXAreaUpLeftCoordinate(int)
{
    return 0;
}

// pending: as GetDMXAreaUpLeftCoordinate.
int GetDMXAreaUpRightCoordinate(int)
{
    return 0;
}

// pending: as GetDMXAreaUpLeftCoordinate.
int GetDMXAreaLoLeftCoordinate(int)
{
    return 0;
}

// pending: as GetDMXAreaUpLeftCoordinate.
int GetDMXAreaLoRightCoordinate(int)
{
    return 0;
}

// pending: measured module centres.
MyFloatPoint GetDMXCenterPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: ideal module centres.
MyFloatPoint GetDMXIdealCenterPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: module overlay colours.
int GetDMXCircleColor(int, int)
{
    return 0;
}

// pending: the AS9132 dot checks.
int GetBadAS9132Modules()
{
    return 0;
}

// pending: as GetBadAS9132Modules.
int GetYAS9132BadModule(int)
{
    return 0;
}

// pending: as GetBadAS9132Modules.
int GetXAS9132BadModule(int)
{
    return 0;
}

// pending: as GetBadAS9132Modules.
float GetHeightAS9132BadModule(int)
{
    return 0.0f;
}

// pending: as GetBadAS9132Modules.
float GetWidthAS9132BadModule(int)
{
    return 0.0f;
}

// pending: as GetBadAS9132Modules.
int GetModColorAS9132BadModule(int)
{
    return 0;
}

// pending: as GetBadAS9132Modules.
MyFloatPoint GetCornerPointAS9132BadModule(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: the grey levels of the two-dimensional grading.
int GetNewRmax()
{
    return 254;
}

// pending: as GetNewRmax.
int GetNewRmin()
{
    return 1;
}

// pending: as GetNewRmax.
int GetLightMean()
{
    return 254;
}

// pending: as GetNewRmax.
int GetDarkMean()
{
    return 1;
}

// pending: as GetNewRmax.
int GetGlobalThresh()
{
    return 128;
}

void initStrFlags()
{
    std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
}

// pending: the module circles of "Data Matrix grading"; until then no circle
// colour is set and nothing is drawn.
void TdmFinder::DrawModCircles(MySignedPoint *, int, MySignedPoint *, int) {}
