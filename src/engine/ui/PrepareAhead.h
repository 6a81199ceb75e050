// Gets a view ready before it shows: its images rasterised on workers and its texts rendered, a few per frame.
#pragma once

namespace engine {

class Component;
class SceneObject;

// Prepares the images (Image::PrepareAhead) and texts (Text::PrepareAhead) under pRoot, inactive ones included and
// pExcept left out, one a frame from the end of this frame on, so that the view's first frame finds them ready
// without one frame taking all of them on. Those destroyed meanwhile are passed over.
void PrepareViewAhead(SceneObject& pRoot, const Component* pExcept = nullptr);

} // namespace engine
