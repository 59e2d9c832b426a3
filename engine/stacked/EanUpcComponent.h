#pragma once

#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/CompositePairing.h"

// Whether an EAN/UPC read is the linear part of a composite. An EAN/UPC
// carries no flag announcing a component, as a DataBar's linkage flag or a
// GS1-128's link character do: its CC-A or CC-B announces itself only by
// what a component prints and other print does not, where its composite
// type puts one.

struct EanUpcRead {
    int symbology;
    // Read right to left: the frame shows it upside down, and its component
    // stands beyond its last line.
    bool upsideDown;
    // Where the search read it, and the same on the lines now stored.
    LinearExtent read;
    LinearExtent bars;
    // Lines the reading nearest the component may lie further from it than
    // where its bars begin.
    int lineSlack;
};

enum class EanUpcComponent {
    // Nothing a component prints stands beside it: a plain EAN/UPC.
    None,
    // Its component read whole and joins it.
    Joined,
    // Its component stands beside it unread, or read as one that does not
    // join it: a failed composite.
    Unread,
};

// What stands beside the EAN/UPC on the lines now stored (along its side,
// cut to the window over it), its component's rows sought and read as
// `walk` asks from the edge of its bars on.
EanUpcComponent ean_upc_component(const EanUpcRead &symbol, RowsWalk walk);
