// Registers the component types that draw level files name, so that they can be loaded by type name.
#pragma once

// The draw puzzle's own components, and the platform's (which its level objects hold). Safe to call again.
void RegisterDrawComponents();
