/*
 * Fills every image and sound handle from the asset lists. An image entry with zero cells gets one
 * handle; any other is cut into a grid of cells.
 */
#include "shell/LoadAssets.h"

#include "play/Assets.h"
#include "platform/Kit.h"

void LoadAssets() {
    for (std::size_t i = 0; i < kImageAssetCount; ++i) {
        const ImageAsset& a = kImageAssets[i];
        if (a.cells == 0) {
            *a.handles = LoadImageFile(a.path);
        } else {
            LoadImageCells(a.path, a.cells, a.columns, a.rows, a.cellW, a.cellH, a.handles);
        }
    }
    for (std::size_t i = 0; i < kSoundAssetCount; ++i) {
        *kSoundAssets[i].handle = LoadSoundFile(kSoundAssets[i].path, 3);
    }
}
