#pragma once

// The short text about VELKOR and the warning about the interrupt call page.
void ShowInformation();
