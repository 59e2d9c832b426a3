#pragma once

// Edge-determination results of the GS1 DataBar and DataBar Limited scan
// decoders, which the scan grading records for their symbologies.

int rss14_edge_value();
int rss14_edge_grade();
int rssL_edge_value();
int rssL_edge_grade();
