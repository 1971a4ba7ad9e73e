#include "ui/ResourceHolder.h"

#include "ui/Images.h"

ResourceHolder& ResourceHolder::instance() {
    // Never destroyed: windows may draw with its images until the process ends.
    static ResourceHolder* holder = new ResourceHolder;
    return *holder;
}

void ResourceHolder::load() {
    if (loaded_) {
        return;
    }
    inactiveTabImage_ = loadPng("Data/Graphics/ButtonIA.png");
    loaded_ = true;
}
