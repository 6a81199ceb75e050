// Registers the erase game's components by their declared names, for level files.
#pragma once

void RegisterEraseComponents();
