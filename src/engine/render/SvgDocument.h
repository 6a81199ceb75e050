// An SVG document parsed and drawn by librsvg, which is loaded on first use rather than linked into the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SvgDocument {
public:
    // The shared library that draws SVGs; loaded when the first document is parsed.
    static constexpr const char* kLibrary = "librsvg-2.so.2";

    // None, with the reason in pError, when the library is missing or the text is not an SVG document.
    static std::unique_ptr<SvgDocument> Parse(std::string_view pText, std::string& pError);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The intrinsic size in pixels (else the view box's size); false when the document has neither.
    bool IntrinsicSize(double& pWidth, double& pHeight) const;
    // Draws the whole document scaled to pWidth x pHeight into pArgb (transparent on entry, rows of pWidth values,
    // top first), leaving straight-alpha ARGB8888. Usable from a worker thread while no other thread uses this
    // document. False, with pError set, when nothing could be drawn; a drawing error after the canvas was made is
    // reported in pError with true returned (the pixels hold what was drawn).
    bool Render(uint32_t* pArgb, int pWidth, int pHeight, const std::string& pName, std::string& pError) const;

private:
    explicit SvgDocument(void* pHandle) : mHandle(pHandle) {}
    void* mHandle; // RsvgHandle
};

} // namespace engine
