#pragma once
// A small PDF made in the test, as a drawing program makes one: cairo's PDF surface, a page of
// each given size (points), each filled grey inside a margin.

#include <cairo-pdf.h>

#include <string>
#include <utility>
#include <vector>

namespace quellon::test {

inline std::string pdfOfPages(const std::vector<std::pair<double, double>>& pages) {
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes, pages.front().first, pages.front().second);
    cairo_t* cr = cairo_create(surface);
    for (auto [width, height] : pages) {
        cairo_pdf_surface_set_size(surface, width, height);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_rectangle(cr, 10, 10, width - 20, height - 20);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

}  // namespace quellon::test
