#pragma once

// The outermost items of the DataBar row that setup_rss_row_contents laid
// out in rowLayout; -1 for a row without items.
int leftest_type();
int rightest_type();
