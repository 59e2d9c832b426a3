#pragma once

// GS1 DataBar Limited: what the dispatcher uses of its decoder.

// Installs slot 13.
int rss14L_install();
