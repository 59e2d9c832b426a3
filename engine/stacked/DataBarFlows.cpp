#include "engine/stacked/DataBarFlows.h"

RssItem rssItems[RSS_ITEMS_LEN];
