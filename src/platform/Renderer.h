#pragma once
// Draws the scene graph through SDL_Renderer: into a window (the desktop) or into an offscreen
// 480 x 800 surface (headless runs, screenshots, benchmarks).
//
// The 480 x 800 content is letterboxed into the output: scaled by the largest factor that fits,
// centred, the borders black. Textures are cached: one per picture, one per text string at a
// font and pixel size (colour is applied when drawing), so a frame on which nothing changed
// uploads and rasterises nothing. Objects outside the content area or outside their masks are
// not drawn. A group cached as a layer (Group::cacheAsLayer) is drawn into a texture of its own
// and copied from it until its stamp or scale changes or it moves past what the texture holds;
// where the renderer has no target textures it is drawn as any group.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Display.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Surface;
struct SDL_Texture;

namespace quellon {

// Where the content area lies in an output of a given size (pixels).
struct Letterbox {
    int outputWidth = 480, outputHeight = 800;
    float scale = 1, offsetX = 0, offsetY = 0;

    static Letterbox fit(int outputWidth, int outputHeight);
    // The content point under an output pixel; nothing when it lies in a border.
    std::optional<Point> toContent(float px, float py) const;
    // The same without the border check (a drag that left the content area).
    Point toContentUnchecked(float px, float py) const;
    Point toOutput(Point content) const { return {offsetX + content.x * scale, offsetY + content.y * scale}; }
};

struct RenderStats {
    int drawn = 0;              // objects drawn in the last frame
    int culled = 0;             // leaves skipped as off screen or clipped away
    int64_t textRasterised = 0; // text textures made so far
    int64_t imageUploads = 0;   // picture textures made so far
    int64_t layersDrawn = 0;    // cached layers drawn into their textures so far
};

class Renderer {
public:
    // Draws into a renderer that the caller owns (a window's); output size from the renderer.
    Renderer(Display& display, SDL_Renderer* target);
    // An offscreen software renderer of width x height pixels (480 x 800 by default).
    static std::unique_ptr<Renderer> offscreen(Display& display, int width = 480, int height = 800);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame (and presents it on a window).
    void render();
    // The output size changed (window resized).
    void resize(int outputWidth, int outputHeight);
    // The system dropped what target textures held (a lost device): every cached layer is drawn
    // anew at its next frame.
    void forgetLayers();
    const Letterbox& letterbox() const { return box_; }
    // Saves what the last render drew as a PNG file.
    bool savePNG(const std::string& path, std::string* reason = nullptr);
    const RenderStats& stats() const { return stats_; }
    // One output pixel of an offscreen renderer, as last drawn (nothing on a window).
    std::optional<Color> pixel(int px, int py) const;
    size_t cachedTexts() const { return texts_.size(); }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastFrame = 0;
    };
    struct CachedImage {
        SDL_Texture* texture = nullptr;
        int version = 0;
        int64_t lastFrame = 0;
    };
    struct CachedLayer {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t stamp = 0;
        float scaleX = 0, scaleY = 0;   // output pixels per group point
        float originX = 0, originY = 0; // the group's origin in output pixels when drawn
        int left = 0, top = 0;          // the texture's top-left corner in output pixels then
        int64_t lastFrame = 0;
    };
    struct TextKey {
        bool bold;
        int pixelSize;
        uint32_t rgba;  // rasterised in its colour: a colour- or alpha-modulated blit is the slow path
        int width, height;  // the stretched size of a scaled text (xScale), 0 x 0 for its own
        std::string text;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };

    void drawObject(const DisplayObject& object, const Transform& parent, float parentAlpha, const Bounds& clip);
    void setDrawColor(Color color, float alpha);
    void drawRect(const Rect& rect, const Bounds& box, float alpha);
    void drawPolygon(const Polygon& polygon, const Transform& t, float alpha);
    bool drawTranslucentMesh(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, uint8_t alpha);
    void drawImage(const Image& image, const Transform& t, const Bounds& box, float alpha);
    void drawText(const Text& text, const Bounds& box, float alpha);
    void setClip(const Bounds& clip);
    // Copies a cached layer (drawing it anew when needed); false where it cannot be cached.
    bool drawLayer(const Group& group, const Transform& t, float alpha, const Bounds& clip);
    void redrawLayer(const Group& group, const Transform& t, CachedLayer& layer, int left, int top, int width,
                     int height);
    // The picture's texture; at the drawn size (pw x ph pixels) when that differs from its own,
    // so that a scaled picture is resampled once, not on every frame.
    SDL_Texture* imageTexture(ImageData& data, int pw = 0, int ph = 0);
    // The text's texture at its own size, or resampled once to width x height pixels.
    CachedText* textTexture(const Text& text, int width = 0, int height = 0);
    void evictUnused();
    void dropTextsOfOldFaces();

    Display& display_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    bool ownsRenderer_ = false;
    Letterbox box_;
    RenderStats stats_;
    int64_t frame_ = 0;
    std::unordered_map<TextKey, CachedText, TextKeyHash> texts_;
    uint64_t fontGeneration_ = 0;  // of the faces texts_ was drawn with
    std::unordered_map<std::string, CachedImage> imageTextures_;
    std::unordered_map<const Group*, CachedLayer> layers_;
    bool targetsSupported_ = false;
    bool drawingLayer_ = false;
    bool software_ = false;  // SDL's software renderer (offscreen, or a window without a GPU)  // a layer inside a layer is drawn as any group
};

}  // namespace quellon
