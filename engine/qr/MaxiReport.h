#pragma once

// The MaxiCode report routines: printed body, serial record, XML entry
// (MaxiDecoder::XMLreport), and the texts they share.

#include "engine/qr/MaxiDecoder.h"

void print_maxi_report();
void send_maxi_results();

// The overall grade as the printed report leaves it: the grade block's
// overall grade lowered by the reference decode, the print growth and the
// ring-continuity bounds of the report's lines.
int maxiReportedGrade(const MaxiDecoder &d);
// The letter of a grade 0 (F) to 4 (A).
char maxiLetter(int grade);
// The letter of the grade block's overall grade (the printed report's, once
// it has run).
char maxiOverallLetter(const MaxiDecoder &d);
// The aperture the reports name: MaxiAperture, or ImageAperture when that
// is -1.
int maxiReportAperture();

// The axis dimensions and sizes in the units MetricSystem asks for, without
// their labels.
struct MaxiTexts {
    char axis[3][32];
    char horizontal[64];
    char vertical[64];
    char ratio[32];
};
MaxiTexts maxiTexts(const MaxiDecoder &d);

// The modulation values of module row row as three-character cells: 100 m
// truncated, 0 when m <= 0, " **" from 1 on, a blank tens digit as '0';
// bull's-eye positions blank, the centre module its grey's share of the
// light range times centreScale. Returns the row's module count (30 or 29).
int maxiModulationCells(const MaxiDecoder &d, int row, double centreScale, char (*cells)[4]);
