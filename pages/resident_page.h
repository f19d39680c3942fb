// Page L: which resident programs and drivers are loaded.
#pragma once

void ResidentProgramsPage();
