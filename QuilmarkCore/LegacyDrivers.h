#pragma once

// Sends the legacy serial report of the decoded symbology.
void SendResults();
