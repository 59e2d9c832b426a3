/*
 * Releases each level of the profile store together with what it owns, zeroes a new area's
 * modulation grid, and maps grade numbers to letters.
 */
#include "SRP_Files/SRPArea.h"

#include <cstring>

SRPElement::~SRPElement()
{
    for (GradeParameter *g : grades)
        delete g;
}

ScanRP::~ScanRP()
{
    for (SRPElement *e : elements)
        delete e;
    delete[] properties.samples;
}

SRPArea::SRPArea()
{
    std::memset(modulation, 0, sizeof modulation);
}

SRPArea::~SRPArea()
{
    for (ScanRP *p : profiles)
        delete p;
}

char letterGrade(int grade)
{
    switch (grade) {
    case 4:
        return 'A';
    case 3:
        return 'B';
    case 2:
        return 'C';
    case 1:
        return 'D';
    case -1:
        return '-';
    default:
        return 'F';
    }
}
