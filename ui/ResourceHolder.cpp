/*
 * Loads the shared tab image on the first call only; loaded_ is set even when the file fails to
 * load.
 */
#include "ui/ResourceHolder.h"

#include "ui/Images.h"

void ResourceHolder::load() {
    if (loaded_) {
        return;
    }
    inactiveTabImage_ = loadPng("Data/Graphics/ButtonIA.png");
    loaded_ = true;
}
