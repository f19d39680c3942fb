// Page S: DOS's memory control blocks, conventional memory first, then the
// upper memory blocks.
#pragma once

void MemoryBlocksPage();
