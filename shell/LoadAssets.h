#pragma once

// Loads every image and sound of the game into its handle table, in the
// order of the one asset list. A load that fails leaves -1 behind and stops
// nothing: the game runs with whatever loaded.
void LoadAssets();
