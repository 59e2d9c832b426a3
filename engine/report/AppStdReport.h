#pragma once

// Application-standard, application-check and coupon sections of the
// printed report.

struct Quilmark;

// Prints the application-standard section from the standards checker's
// results.
void CreateApplicationStandardReport();
// Prints the result lines of the application checks of the symbol's data.
void print_application_specification_report();
// Prints the coupon explanation when the decoded symbol is a coupon.
void print_coupon_report(Quilmark *record);
