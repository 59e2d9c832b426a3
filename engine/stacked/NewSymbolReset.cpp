/*
 * Empties the multi-scan store before a new symbol. Each RSS item loses its line range. line_count
 * drops to zero, and each stored line's RAP positions and indexes, marks, rows, statuses and
 * direction go back to their unset values, so the next append starts from a blank store. Then
 * initSymTbls runs and two per-symbol settings are reset.
 */
#include "engine/stacked/NewSymbolReset.h"

#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/SymbolVersions.h"

void new_image()
{
    for (RssItem &item : rssItems) {
        item.first_line = -1;
        item.last_line = -1;
    }

    MultiScanImage *store = the_image;
    store->line_count = 0;
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        store->line_len[i] = 0;
        store->left_rap_pos[i] = 0;
        store->centre_rap_pos[i] = 0;
        store->right_rap_pos[i] = 0;
        store->left_rap_index[i] = 0;
        store->right_rap_index[i] = 0;
        store->centre_rap_index[i] = 0;
        // centre_mark stays: the composite layout flow writes it for every
        // line it visits.
        store->line_reversed[i] = -1;
        store->left_status[i] = 0;
        store->left_row[i] = -1;
        store->right_row[i] = -1;
        store->left_mark[i] = -1;
        store->right_mark[i] = -1;
        store->right_status[i] = 0;
    }

    initSymTbls();
    camera_pix_per_module = -1;
    composite_on_top = 255;
}
