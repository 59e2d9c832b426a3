#pragma once

// Whether the last verification decoded a linear, stacked or composite symbol.
bool Is1DDecoded();
