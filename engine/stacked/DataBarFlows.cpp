#include "engine/stacked/DataBarFlows.h"

RssItem rssItems[RSS_ITEMS_LEN];

// pending: set by the DataBar verification over the stored scans.
int stacked;
