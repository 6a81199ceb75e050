// Gets a view ready before it shows: its images rasterised on workers and its texts rendered, a few per frame.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class Text;

// Prepares the images (Image::PrepareAhead) and texts (Text::PrepareAhead) under pRoot, inactive ones included and
// pExcept left out, one a frame from the end of this frame on, so that the view's first frame finds them ready
// without one frame taking all of them on. Those destroyed meanwhile are passed over.
void PrepareViewAhead(SceneObject& pRoot, const Component* pExcept = nullptr);

// Renders pTexts as pLabel would show them (Text::PrepareAheadAs), one a frame from the end of this frame on: texts
// a label is given only when it shows. Nothing more once the label is destroyed.
void PrepareTextsAhead(Text& pLabel, std::vector<std::string> pTexts);

} // namespace engine
