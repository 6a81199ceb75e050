// An image drawn everywhere except the area of its enclosing mask: a dark overlay with a hole where the mask is.
#pragma once

#include "engine/ui/Image.h"

// Outside any mask it draws like a plain image.
class HoleImage : public engine::Image {
    QB_COMPONENT(HoleImage, "HoleImage")
public:
    HoleImage() { SetMaskInverted(true); }

    void Reflect(engine::FieldVisitor& pVisitor) override {
        Image::Reflect(pVisitor);
        SetMaskInverted(true);
    }
};
