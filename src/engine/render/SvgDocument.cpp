/*
 * Parses SVG text with librsvg and draws it through cairo straight into the caller's pixels. The
 * functions of both are called through one table of pointers, filled at run time and shared by all
 * documents. Parse checks that the table loaded before it creates a document, so the other methods
 * use the pointers without checking again. Render finishes by converting cairo's premultiplied
 * result to straight alpha in place.
 */
#include "engine/render/SvgDocument.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

#include "engine/core/RuntimeLibrary.h"

namespace engine {

namespace {

// The entry points used, resolved from the library (its dependencies, GLib and cairo, come with it).
struct SvgLibrary {
    // decltype takes only the type from the headers and does not evaluate its operand, so naming a
    // function here does not link against it.
    decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&cairo_format_stride_for_width) strideForWidth = nullptr;
    decltype(&cairo_image_surface_create_for_data) imageSurfaceForData = nullptr;
    decltype(&cairo_surface_status) surfaceStatus = nullptr;
    decltype(&cairo_surface_flush) surfaceFlush = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    RuntimeLibrary library{SvgDocument::kLibrary, "the SVG library"};

    SvgLibrary() {
        // The compiler cannot match a name to its pointer's type, so the two must be changed
        // together.
        library.Resolve(newFromData, "rsvg_handle_new_from_data");
        library.Resolve(intrinsicSizeInPixels, "rsvg_handle_get_intrinsic_size_in_pixels");
        library.Resolve(intrinsicDimensions, "rsvg_handle_get_intrinsic_dimensions");
        library.Resolve(renderDocument, "rsvg_handle_render_document");
        library.Resolve(objectUnref, "g_object_unref");
        library.Resolve(errorFree, "g_error_free");
        library.Resolve(strideForWidth, "cairo_format_stride_for_width");
        library.Resolve(imageSurfaceForData, "cairo_image_surface_create_for_data");
        library.Resolve(surfaceStatus, "cairo_surface_status");
        library.Resolve(surfaceFlush, "cairo_surface_flush");
        library.Resolve(surfaceDestroy, "cairo_surface_destroy");
        library.Resolve(create, "cairo_create");
        library.Resolve(destroy, "cairo_destroy");
    }
};

// Loaded once, on first use; stays loaded (documents and worker threads may use it until exit).
const SvgLibrary& Library() {
    // Initialised once even when several threads arrive first together; a failed load is therefore
    // not tried again.
    static const SvgLibrary library;
    return library;
}

// Cairo's ARGB32 is premultiplied; the pictures are straight alpha.
void Unpremultiply(uint32_t* pArgb, size_t pCount) {
    for (size_t i = 0; i < pCount; ++i) {
        uint32_t p = pArgb[i];
        uint32_t a = p >> 24;
        if (a == 0) {
            pArgb[i] = 0;
        } else if (a != 255) {
            // Divides by alpha, with a / 2 added to round to nearest: 64 at alpha 128 gives (16320
            // + 64) / 128 = 128. The cap holds a channel larger than its alpha to 255. Alpha 0 is
            // handled above, as it would divide by zero, and opaque pixels are the same in both
            // forms.
            uint32_t r = std::min(255u, (((p >> 16) & 0xFF) * 255 + a / 2) / a);
            uint32_t g = std::min(255u, (((p >> 8) & 0xFF) * 255 + a / 2) / a);
            uint32_t b = std::min(255u, ((p & 0xFF) * 255 + a / 2) / a);
            pArgb[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

} // namespace

std::unique_ptr<SvgDocument> SvgDocument::Parse(std::string_view pText, std::string& pError) {
    const SvgLibrary& svg = Library();
    if (!svg.library.Error().empty()) {
        pError = svg.library.Error();
        return nullptr;
    }
    GError* error = nullptr;
    RsvgHandle* handle = svg.newFromData(reinterpret_cast<const guint8*>(pText.data()), pText.size(), &error);
    if (!handle) {
        // The message is copied before the error that owns it is freed.
        pError = error ? error->message : "not an SVG document";
        if (error) svg.errorFree(error);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique; the document now owns the handle
    // and its destructor drops the reference.
    return std::unique_ptr<SvgDocument>(new SvgDocument(handle));
}

SvgDocument::~SvgDocument() { Library().objectUnref(static_cast<RsvgHandle*>(mHandle)); }

bool SvgDocument::IntrinsicSize(double& pWidth, double& pHeight) const {
    const SvgLibrary& svg = Library();
    auto* handle = static_cast<RsvgHandle*>(mHandle);
    pWidth = 0, pHeight = 0;
    // Fails when the size cannot be given in pixels, such as a width in percent. A view box of 0 0
    // 64 32 then yields 64 x 32.
    if (!svg.intrinsicSizeInPixels(handle, &pWidth, &pHeight)) {
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength w, h;
        RsvgRectangle viewBox{};
        svg.intrinsicDimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (hasViewBox) {
            pWidth = viewBox.width;
            pHeight = viewBox.height;
        }
    }
    return pWidth > 0 && pHeight > 0;
}

bool SvgDocument::Render(uint32_t* pArgb, int pWidth, int pHeight, const std::string& pName,
                         std::string& pError) const {
    const SvgLibrary& svg = Library();
    const int stride = svg.strideForWidth(CAIRO_FORMAT_ARGB32, pWidth);
    // The buffer has no padding between rows, so it can serve as the canvas only if cairo wants
    // exactly 4 bytes per pixel; cairo answers -1 for a width it cannot take.
    cairo_surface_t* canvas = stride == pWidth * 4
                                  ? svg.imageSurfaceForData(reinterpret_cast<unsigned char*>(pArgb),
                                                            CAIRO_FORMAT_ARGB32, pWidth, pHeight, stride)
                                  : nullptr;
    if (!canvas || svg.surfaceStatus(canvas) != CAIRO_STATUS_SUCCESS) {
        pError = "Picture cannot be rasterised: " + pName;
        // A surface in an error state is still an object that has to be destroyed.
        if (canvas) svg.surfaceDestroy(canvas);
        return false;
    }
    cairo_t* cr = svg.create(canvas);
    RsvgRectangle viewport{0, 0, static_cast<double>(pWidth), static_cast<double>(pHeight)};
    GError* error = nullptr;
    // No return on failure: the context and canvas must still be released, and what was drawn
    // still converted.
    if (!svg.renderDocument(static_cast<RsvgHandle*>(mHandle), cr, &viewport, &error)) {
        pError = "Picture cannot be drawn: " + pName + ": " + (error ? error->message : "unknown error");
        if (error) svg.errorFree(error);
    }
    svg.destroy(cr);
    // Cairo must have finished writing to the buffer before Unpremultiply changes it directly.
    svg.surfaceFlush(canvas);
    svg.surfaceDestroy(canvas);
    // Widened before multiplying, so that the pixel count cannot overflow an int.
    Unpremultiply(pArgb, static_cast<size_t>(pWidth) * static_cast<size_t>(pHeight));
    return true;
}

} // namespace engine
